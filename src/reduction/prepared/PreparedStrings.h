/*
 * Numbers the string resources that the prepared data turn into text: failure and warning messages
 * first, then captions for table columns and axes. CT2PreparedData loads the messages by these
 * numbers, choosing one from its warning code or from the counters it kept while reducing. Several
 * of the messages are templates that take one argument, so a text and the call that fills it must
 * change together.
 */
#pragma once
// Identifiers of the texts of the prepared data (res/prepared.rc).
#include "platform/runtime/WinTypes.h"

// Shown for warning code 2, and loaded as it stands; kIdsPreparedNoTable, for code 1, is a
// template that takes the display path of the sample file.
inline constexpr UINT kIdsPreparedNoPoints = 1929;
inline constexpr UINT kIdsPreparedNoTable = 19648;
inline constexpr UINT kIdsPreparedSourceNotReduced = 19649;
inline constexpr UINT kIdsPreparedWarning4 = 19650;
inline constexpr UINT kIdsPreparedNoIntervals = 19652;
inline constexpr UINT kIdsPreparedWarning6 = 19656;
inline constexpr UINT kIdsPreparedIntervalsReversed = 19657;
inline constexpr UINT kIdsPreparedIntervalsShort = 19659;
// Template with one argument, the number of points left out for a pressure that is not positive.
inline constexpr UINT kIdsPreparedNonPositivePoints = 19653;
// This text and the Kept variant below each take one pressure, already formatted with its units;
// m_correctionDecreasesKept decides between them.
inline constexpr UINT kIdsPreparedCorrectionExceeds = 19654;
inline constexpr UINT kIdsPreparedCorrectionExceedsKept = 19660;

// Captions of the prepared columns and axes.
inline constexpr UINT kIdsColumnPressure = 19295;
inline constexpr UINT kIdsColumnIntrusion = 20021;
inline constexpr UINT kIdsColumnExtrusion = 20022;
inline constexpr UINT kIdsColumnDifferential = 20023;
inline constexpr UINT kIdsColumnLogDifferential = 20024;
inline constexpr UINT kIdsColumnIncremental = 20025;
inline constexpr UINT kIdsColumnPoreSize = 20027;
inline constexpr UINT kIdsColumnArea = 20028;
inline constexpr UINT kIdsColumnCumulative = 20029;
inline constexpr UINT kIdsColumnOfTotal = 20030;
inline constexpr UINT kIdsColumnMinutes = 20035;
inline constexpr UINT kIdsColumnPercent = 3101;
inline constexpr UINT kIdsColumnIncrementalPercent = 19324;
inline constexpr UINT kIdsColumnReferencePercent = 19327;
inline constexpr UINT kIdsColumnReferenceVolume = 19329;
inline constexpr UINT kIdsColumnReferenceArea = 19331;
inline constexpr UINT kIdsColumnSpecLimitPercent = 19333;
inline constexpr UINT kIdsColumnSpecLimitVolume = 19335;
inline constexpr UINT kIdsColumnSpecLimitArea = 19337;
inline constexpr UINT kIdsColumnVoidRemaining = 19339;
inline constexpr UINT kIdsColumnVoidFilled = 19341;
inline constexpr UINT kIdsColumnParticleDiameter = 19343;
inline constexpr UINT kIdsColumnParticleRadius = 20243;
inline constexpr UINT kIdsColumnDensity = 19345;
inline constexpr UINT kIdsColumnNumberPercent = 19347;
inline constexpr UINT kIdsColumnIncrementalNumberPercent = 19349;
inline constexpr UINT kIdsAxisPoreSize = 19939;
inline constexpr UINT kIdsAxisParticleSize = 19941;
