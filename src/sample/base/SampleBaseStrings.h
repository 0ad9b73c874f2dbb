#pragma once
// Identifiers of the texts of the sample-file base (res/sample.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsSampleInUseFull = 2060;
inline constexpr UINT kIdsSampleInUseEdit = 2064;
