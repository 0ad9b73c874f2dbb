#pragma once
// Identifiers of the texts of the sample report header (res/hgreports.rc; 1480, 1481 and 2544 are
// the report system's).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsHeaderYes = 1480;
inline constexpr UINT kIdsHeaderNo = 1481;
inline constexpr UINT kIdsHeaderPort = 2544;
inline constexpr UINT kIdsHeaderHighPort = 2547;
inline constexpr UINT kIdsHeaderProgramSuffix = 2557;
inline constexpr UINT kIdsHeaderLowPressureEnd = 19630;
inline constexpr UINT kIdsHeaderSampleMass = 19631;
inline constexpr UINT kIdsHeaderHighPressureEnd = 19632;
inline constexpr UINT kIdsHeaderPenetrometerType = 19633;
inline constexpr UINT kIdsHeaderReportTime = 19634;
inline constexpr UINT kIdsHeaderOption = 19637;
inline constexpr UINT kIdsHeaderPressure = 19638;
inline constexpr UINT kIdsHeaderPressureFormat = 19639;
inline constexpr UINT kIdsHeaderStemUsed = 19640;
inline constexpr UINT kIdsHeaderMercury1 = 19641;
inline constexpr UINT kIdsHeaderMercury2 = 19642;
inline constexpr UINT kIdsHeaderTemperature = 19643;
inline constexpr UINT kIdsHeaderAssemblyMass = 19644;
inline constexpr UINT kIdsHeaderPenetrometer = 19645;
inline constexpr UINT kIdsHeaderPenetrometerValue1 = 19646;
inline constexpr UINT kIdsHeaderPenetrometerValue2 = 19647;
// Blank run, calculated, none; the next id of each adds the compressibility correction.
inline constexpr UINT kIdsHeaderBlankRun = 19926;
inline constexpr UINT kIdsHeaderBlankCalculated = 19928;
inline constexpr UINT kIdsHeaderBlankNone = 19930;
