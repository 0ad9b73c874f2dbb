#pragma once
// The service windows of a unit: evacuating the low-pressure side, generating a pressure on
// either side, the low-pressure servo calibration, and the two mass-initialisation monitors. Each row gives
// the command offset in the unit's block, the placement key, the caption and the icon, as the analysis
// windows' table does.
#include "instrument/windows/UnitWindowDesc.h"

namespace NServiceWindows {

inline constexpr UINT kIcon = 3052;

inline constexpr SUnitWindowDesc kEvacuateLP{32, 0, u"EvacLPWindow", 30161, kIcon, 0};
inline constexpr SUnitWindowDesc kGenerateLP{33, 0, u"GenLPWindow", 30534, kIcon, 0};
inline constexpr SUnitWindowDesc kGenerateHP{34, 0, u"GenHPWindow", 30160, kIcon, 0};
inline constexpr SUnitWindowDesc kLPMassInit{37, 0, u"LPMassInitWindow", 30162, kIcon, 0};
inline constexpr SUnitWindowDesc kHPMassInit{38, 0, u"HPMassInitWindow", 30163, kIcon, 0};
// The calibration windows carry their own icon.
inline constexpr UINT kCalibrationIcon = 2004;
inline constexpr SUnitWindowDesc kCalLPServo{36, 0, u"CalLPServoWindow", 30532, kCalibrationIcon, 0};

// Texts of the service windows.
inline constexpr UINT kIdsStart = 2030;
inline constexpr UINT kIdsStop = 2027;
inline constexpr UINT kIdsScriptNotSent = 30277;

} // namespace NServiceWindows
