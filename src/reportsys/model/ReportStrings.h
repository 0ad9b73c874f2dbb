#pragma once
// String ids of the report system's texts (the resource module holds the words).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsReportYes = 1480;
inline constexpr UINT kIdsReportNo = 1481;
// Stands for every row label of a summary table made without labels.
inline constexpr UINT kIdsReportHiddenLabel = 1926;
inline constexpr UINT kIdsReportsSelected = 3067;
