#pragma once
// String and message identifiers of the service-test documents.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsScrFileRefused = 2060;
inline constexpr UINT kIdsScrFileError = 2061;
inline constexpr UINT kIdsScrContentsTitle = 2070;
inline constexpr UINT kIdsScrCondTitle = 2071;
inline constexpr UINT kIdsScrCondName = 2072;
inline constexpr UINT kIdsScrOptTitle = 2073;
inline constexpr UINT kIdsScrOptName = 2074;
inline constexpr UINT kIdsScrContentsOf = 2092;
inline constexpr UINT kIdsScrRecordedTitle = 2160;
inline constexpr UINT kIdsScrStartTime = 2162;
inline constexpr UINT kIdsScrEndTime = 2163;
inline constexpr UINT kIdsScrReportTitle = 2202;
inline constexpr UINT kIdsScrUnreadable = 2204;
inline constexpr UINT kIdsScrHeaderStart = 2207;
inline constexpr UINT kIdsScrHeaderEnd = 2208;
inline constexpr UINT kIdsScrHeaderPrinted = 2209;
inline constexpr UINT kIdsScrNameWrapped = 2392;
inline constexpr UINT kIdsScrSummaryTitle = 2710;
inline constexpr UINT kIdsScrSummaryTable = 2711;
inline constexpr UINT kIdsScrAllPassed = 2712;
inline constexpr UINT kIdsScrPassed = 2713;
inline constexpr UINT kIdsScrFailed = 2714;
inline constexpr UINT kIdsScrWarned = 2715;
inline constexpr UINT kIdsScrFailedWarned = 2716;
inline constexpr UINT kIdsScrNotEvaluated = 2717;
inline constexpr UINT kIdsScrFileLabel = 3076;
// Own texts: the instrument row and the path row take ids of their own, since 2161 and 2183 hold
// other texts elsewhere.
inline constexpr UINT kIdsScrInstrumentRow = 7600;
inline constexpr UINT kIdsScrPathRow = 7601;
inline constexpr UINT kIdsScrBlockMalformed = 7602;
inline constexpr UINT kIdsScrBlockTableMismatch = 7603;
inline constexpr UINT kIdsScrRecordsDropped = 7604;
inline constexpr UINT kIdsScrNoFreeName = 7605;
// Own texts of a run that was stopped or lost records: the report header's row and the marks.
inline constexpr UINT kIdsScrRunRow = 7606;
inline constexpr UINT kIdsScrRunStopped = 7607;
inline constexpr UINT kIdsScrRunRecordsMissing = 7608;

// The report items of the data sections.
inline constexpr UINT kIdsSectionTitleRow = 2096;
inline constexpr UINT kIdsScrTableListing = 2099;
inline constexpr UINT kIdsScrColumnLabel = 2100;
inline constexpr UINT kIdsScrColumnNone = 2101;
inline constexpr UINT kIdsScrColumnRecordTime = 2102;
inline constexpr UINT kIdsScrTableTitle = 2150;
inline constexpr UINT kIdsScrChoiceNone = 2155;
inline constexpr UINT kIdsScrChoiceRecordTime = 2156;
inline constexpr UINT kIdsScrColumnElapsed = 2157;
inline constexpr UINT kIdsScrTableNoColumns = 2211;
inline constexpr UINT kIdsScrColumnTimeName = 2212;
inline constexpr UINT kIdsScrColumnElapsedName = 2213;
inline constexpr UINT kIdsScrColumnTimeUnits = 2214;
// Own text in front of the no-column text: 3109 holds the summary report's "calculation failed".
inline constexpr UINT kIdsScrTableNotMade = 7610;
inline constexpr UINT kIdsSectionDataSetRow = 2097;
inline constexpr UINT kIdsSectionEnabledRow = 2098;
inline constexpr UINT kIdsScrRecordingEmpty = 2210;
// Own text for a recording the script does not define: 2204 holds the sample documents' message.
inline constexpr UINT kIdsScrRecordingMissing = 7611;
inline constexpr UINT kIdsScrSlotLabel = 2107;
inline constexpr UINT kIdsScrHistogramListing = 2166;
inline constexpr UINT kIdsScrHistogramTitle = 2167;
inline constexpr UINT kIdsScrMinutes = 1128;
inline constexpr UINT kIdsScrGraphListing = 2103;
inline constexpr UINT kIdsScrShowPointsRow = 2104;
inline constexpr UINT kIdsScrShowLinesRow = 2105;
inline constexpr UINT kIdsScrXAxisRow = 2121;
inline constexpr UINT kIdsScrGraphTitle = 2151;
