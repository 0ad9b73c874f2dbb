#pragma once
// String ids of the report system's texts (the resource module holds the words).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsReportYes = 1480;
inline constexpr UINT kIdsReportNo = 1481;
// Stands for every row label of a summary table made without labels.
inline constexpr UINT kIdsReportHiddenLabel = 1926;
inline constexpr UINT kIdsReportsSelected = 3067;
// The header's texts: the note's lead, the instrument line, the two counts, the page text (one number,
// then page of pages), the label of a value row without one, the title when there is no title.
inline constexpr UINT kIdsHeaderNote = 1829;
inline constexpr UINT kIdsHeaderInstrumentLine = 2542;
inline constexpr UINT kIdsHeaderCount1 = 2543;
inline constexpr UINT kIdsHeaderCount2 = 2544;
inline constexpr UINT kIdsHeaderPage = 2545;
inline constexpr UINT kIdsHeaderPageOf = 2546;
inline constexpr UINT kIdsHeaderNoTitle = 3068;
inline constexpr UINT kIdsHeaderValueLabel = 3076;
// The name a new user parameter carries.
inline constexpr UINT kIdsUserParameterName = 1677;
