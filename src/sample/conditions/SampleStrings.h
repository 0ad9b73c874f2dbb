/*
 * Gives names to the string-table numbers that the conditions code passes to CStr, to the report
 * table builders and to FormatFromResource. Some names stand for the first of a run of consecutive
 * numbers, and code reaches the rest by adding an offset, so a run must stay unbroken and in
 * order. Renumbering a text here means renumbering it in the resource script as well.
 */
#pragma once
// Identifiers of the analysis conditions' texts (res/sample.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsDefaultCondDescription = 2628;
inline constexpr UINT kIdsCondDescription = 3322;
inline constexpr UINT kIdsEquilAltMethod = 19110;
inline constexpr UINT kIdsEquilInterval = 19111;
inline constexpr UINT kIdsEquilRate = 19112;
inline constexpr UINT kIdsFillPressure = 19122;
inline constexpr UINT kIdsLowPressureTitle = 19127;
inline constexpr UINT kIdsHighPressureTitle = 19129;
inline constexpr UINT kIdsLPMaxIntVol = 19213;
inline constexpr UINT kIdsExtraInterval = 20120;
inline constexpr UINT kIdsMercuryTitle = 20121;
inline constexpr UINT kIdsDensitySource0 = 20122; // 20123 the table
inline constexpr UINT kIdsAdvancingAngle = 20124;
inline constexpr UINT kIdsRecedingAngle = 20125;
inline constexpr UINT kIdsSurfaceTension = 20126;
inline constexpr UINT kIdsDensitySource = 20127;
inline constexpr UINT kIdsDensity = 20128;
inline constexpr UINT kIdsLinearCompress = 20129;
inline constexpr UINT kIdsQuadraticCompress = 20130;
inline constexpr UINT kIdsDensityTemperatureHead = 20131;
inline constexpr UINT kIdsDensityHead = 20132;
// Offsets 0 to 5 follow the value columns of the pressure table from left to right. Offset 1 is
// used as plain text; the other five are formats that take the column's unit label.
inline constexpr UINT kIdsTableIncrementHead = 20133; // to 20138
inline constexpr UINT kIdsPressureTableTitle = 20139;
inline constexpr UINT kIdsAltMethodText0 = 20141; // 20142 the second method
inline constexpr UINT kIdsEvacTitle = 20144;
inline constexpr UINT kIdsEvacChoice = 20145;
inline constexpr UINT kIdsEvacChoiceText0 = 20146; // to 20148
inline constexpr UINT kIdsEvacRate = 20149;
inline constexpr UINT kIdsEvacGauge = 20150;
inline constexpr UINT kIdsEvacGaugeText0 = 20151; // to 20153
inline constexpr UINT kIdsEvacFastCrossover = 20154;
inline constexpr UINT kIdsEvacTarget = 20155;
inline constexpr UINT kIdsEvacTime = 20156;
inline constexpr UINT kIdsReverberiTitle = 20231;
// Both size captions are formats: the lower-cased word for diameter or radius is put into them.
inline constexpr UINT kIdsReverberiMinSize = 20232;
inline constexpr UINT kIdsReverberiMaxSize = 20233;
inline constexpr UINT kIdsReverberiFirstCount = 20234;
inline constexpr UINT kIdsReverberiSecondCount = 20235;
inline constexpr UINT kIdsReverberiMode = 20236;
inline constexpr UINT kIdsDensityTableTitle = 20244;
inline constexpr UINT kIdsRefineSkipped = 20245;
inline constexpr UINT kIdsPoreDiameter = 1048;
inline constexpr UINT kIdsPoreRadius = 1050;
inline constexpr UINT kIdsNo = 1481;
