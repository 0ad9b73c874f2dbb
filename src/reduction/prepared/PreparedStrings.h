#pragma once
// Identifiers of the texts of the prepared data (res/prepared.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsPreparedNoPoints = 1929;
inline constexpr UINT kIdsPreparedNoTable = 19648;
inline constexpr UINT kIdsPreparedSourceNotReduced = 19649;
inline constexpr UINT kIdsPreparedWarning4 = 19650;
inline constexpr UINT kIdsPreparedNoIntervals = 19652;
inline constexpr UINT kIdsPreparedWarning6 = 19656;
inline constexpr UINT kIdsPreparedIntervalsReversed = 19657;
inline constexpr UINT kIdsPreparedIntervalsShort = 19659;
