/*
 * Gives the summary's texts fixed numbers in the string resources. Code builds a CStr from such a
 * number, passes it to FormatFromResource when values have to be filled in, or posts it as a
 * message to the operator. A number changed here without its resource shows a different text. Some
 * constants are the first of a run to which a statistic's number is added, so the order of those
 * resources matters as well.
 */
#pragma once
// String and message identifiers of the summary section of a service test's report, its variables
// and its formula sub-reports.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsSummaryTitle = 2667;
// Posted by the variable editor when OK is refused for an empty name; the next one is for a name
// with a blank.
inline constexpr UINT kIdsSummaryNameEmpty = 2668;
inline constexpr UINT kIdsSummaryNameBlank = 2669;
inline constexpr UINT kIdsSummaryFormulaErrors = 2670;
inline constexpr UINT kIdsSummaryWithinLimits = 2671;
inline constexpr UINT kIdsSummaryLimitBroken = 2672;
inline constexpr UINT kIdsSummaryWarningBroken = 2673;
inline constexpr UINT kIdsSummaryShownRow = 2674;
inline constexpr UINT kIdsSummaryValue = 2675;
inline constexpr UINT kIdsSummaryLabelEmpty = 2676;
inline constexpr UINT kIdsSummaryTitleEmpty = 2678;
inline constexpr UINT kIdsSummaryFormulaRow = 2684;
inline constexpr UINT kIdsSummaryNotFormed = 2685;
inline constexpr UINT kIdsSummaryFormulaFailed = 2686;
inline constexpr UINT kIdsSummarySubReportRow = 2688;
inline constexpr UINT kIdsSummaryUnitsRow = 2689;
inline constexpr UINT kIdsSummaryDecimalsRow = 2690;
inline constexpr UINT kIdsSummaryFormulaErrorRow = 2691;
inline constexpr UINT kIdsSummaryNotListed = 2692;
inline constexpr UINT kIdsSummaryRecordingRow = 2693;
inline constexpr UINT kIdsSummaryLabelRow = 2694;
inline constexpr UINT kIdsSummaryNameRow = 2695;
inline constexpr UINT kIdsSummaryXRangeRow = 2696;
inline constexpr UINT kIdsSummaryStatisticRow = 2697;
inline constexpr UINT kIdsSummaryRangeFormat = 2698;

// Texts the statistics items and the data sections share.
inline constexpr UINT kIdsSummaryLabelListRow = 2096;
inline constexpr UINT kIdsSummaryEnabledRow = 2098;
inline constexpr UINT kIdsSummaryMinutes = 1452;
inline constexpr UINT kIdsSummaryLimits = 1485;
inline constexpr UINT kIdsSummaryWarningLimits = 1486;
// The formats for both limits are filled with the lower limit, the upper limit and the units, in
// that order; those for a single limit take the limit and the units.
inline constexpr UINT kIdsSummaryValueBoth = 1489;
inline constexpr UINT kIdsSummaryValueUpper = 1490;
inline constexpr UINT kIdsSummaryValueLower = 1491;
inline constexpr UINT kIdsSummaryWarningBoth = 1492;
inline constexpr UINT kIdsSummaryWarningLower = 1493;
inline constexpr UINT kIdsSummaryWarningUpper = 1494;
inline constexpr UINT kIdsSummaryListBoth = 1540;
inline constexpr UINT kIdsSummaryListLower = 1541;
inline constexpr UINT kIdsSummaryListUpper = 1542;
inline constexpr UINT kIdsSummaryVariableRow = 2110;
// Base of a run: statistics 0 to 5 use 2111 to 2116.
inline constexpr UINT kIdsSummaryStat1DFirst = 2111;
// Statistic 6 has a format of its own, filled with the window in minutes.
inline constexpr UINT kIdsSummaryLargestChange = 2117;
inline constexpr UINT kIdsSummaryXRow = 2121;
inline constexpr UINT kIdsSummaryYRow = 2122;
// Base of the two-variable statistics; statistic 2, for example, is 2125.
inline constexpr UINT kIdsSummaryStat2DFirst = 2123;
inline constexpr UINT kIdsSummaryStat1DRow = 2153;
inline constexpr UINT kIdsSummaryStat2DRow = 2154;
inline constexpr UINT kIdsSummaryRecordTime = 2156;
inline constexpr UINT kIdsSummaryElapsedTime = 2157;
inline constexpr UINT kIdsSummaryRecordingEmpty = 2210;
// 2204 holds the sample documents' unreadable-file message: a missing recording has a text of
// its own, the one the data section shows.
inline constexpr UINT kIdsSummaryRecordingMissing = 7611;
