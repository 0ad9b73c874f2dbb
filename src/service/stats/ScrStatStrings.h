#pragma once
// String identifiers of the statistics items of a service test's report.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsStatMinutesUnits = 1452;
inline constexpr UINT kIdsStatYes = 1480;
inline constexpr UINT kIdsStatNo = 1481;
inline constexpr UINT kIdsStatDecimalsPart = 1483;
inline constexpr UINT kIdsStatLabelPart = 1484;
inline constexpr UINT kIdsStatLimitsRow = 1485;
inline constexpr UINT kIdsStatWarningLimitsRow = 1486;
inline constexpr UINT kIdsStatFirstLevelBroken = 1487;
inline constexpr UINT kIdsStatWithinLimits = 1488;
inline constexpr UINT kIdsStatFirstBoth = 1489;
inline constexpr UINT kIdsStatFirstUpper = 1490;
inline constexpr UINT kIdsStatFirstLower = 1491;
inline constexpr UINT kIdsStatSecondBoth = 1492;
inline constexpr UINT kIdsStatSecondLower = 1493;
inline constexpr UINT kIdsStatSecondUpper = 1494;
inline constexpr UINT kIdsStatComment = 1495;
inline constexpr UINT kIdsStatLimitsBoth = 1540;
inline constexpr UINT kIdsStatLimitsLower = 1541;
inline constexpr UINT kIdsStatLimitsUpper = 1542;
inline constexpr UINT kIdsStatTitleRow = 2096;
inline constexpr UINT kIdsStat1DListing = 2109;
inline constexpr UINT kIdsStat1DVariableRow = 2110;
// 2111 + i: the default label of statistic i (0 to 5); 2117 the largest change with its minutes.
inline constexpr UINT kIdsStat1DFirstLabel = 2111;
inline constexpr UINT kIdsStat1DLargestChange = 2117;
inline constexpr UINT kIdsStat2DListing = 2120;
inline constexpr UINT kIdsStat2DXRow = 2121;
inline constexpr UINT kIdsStat2DYRow = 2122;
// 2123 + n: the default label of quantity n.
inline constexpr UINT kIdsStat2DFirstLabel = 2123;
inline constexpr UINT kIdsStat2DTooFewBandPoints = 2140;
inline constexpr UINT kIdsStat1DTitle = 2153;
inline constexpr UINT kIdsStat2DTitle = 2154;
inline constexpr UINT kIdsStatRecordTime = 2156;
inline constexpr UINT kIdsStatElapsed = 2157;
inline constexpr UINT kIdsStatNotRecorded = 2211;
inline constexpr UINT kIdsStat2DAgainst = 2215;
inline constexpr UINT kIdsStat2DTimeRange = 2216;
inline constexpr UINT kIdsStat2DElapsedRange = 2217;
inline constexpr UINT kIdsStat2DFrom = 2218;
inline constexpr UINT kIdsStat2DTo = 2219;
inline constexpr UINT kIdsStatNoFit = 2220;
inline constexpr UINT kIdsStatSecondLevelBroken = 2673;
inline constexpr UINT kIdsStatLargestChangeChoice = 2700;
// Own text: a value that is not a finite number is never judged.
inline constexpr UINT kIdsStatCannotEvaluate = 7640;
