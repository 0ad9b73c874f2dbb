#pragma once
// String resources of imported pore data.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsImportReportHead = 3111; // %1% the text's source
inline constexpr UINT kIdsImportSetAdded = 3112;   // %1% set number
inline constexpr UINT kIdsImportSetFailed = 3113;  // %1% set number, %2% reason
inline constexpr UINT kIdsImportBadHeader = 3114;
inline constexpr UINT kIdsImportSizeOrder = 3115;
inline constexpr UINT kIdsImportTruncated = 3116;
inline constexpr UINT kIdsImportNoDirection = 3117;
inline constexpr UINT kIdsImportSetLimit = 3118; // %1% the limit
inline constexpr UINT kIdsImportListFull = 3121;
inline constexpr UINT kIdsImportNoText = 3130;
inline constexpr UINT kIdsImportTooFewPairs = 3131;
inline constexpr UINT kIdsClipboardSourceName = 3066;
inline constexpr UINT kIdsImportFileTitle = 1613;
