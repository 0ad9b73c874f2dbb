#pragma once
// Identifiers of the texts of the report settings (res/sample.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsReportOptionsDescription = 1898;
