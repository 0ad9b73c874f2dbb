#pragma once
// Resource identifiers of the sample-log and options items (texts in res/modelitems-b.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT IDS_SAMPLE_LOG_NAME = 19161;
inline constexpr UINT IDS_OPTIONS_REPORT_NAME = 19191;
