#pragma once
// The hardware calibration window of a unit: its command offset in the unit's block, placement
// key, caption and icon, as the service windows' table gives theirs.
#include "instrument/windows/UnitWindowDesc.h"

namespace NCalibrationWindows {

inline constexpr SUnitWindowDesc kHardwareCalibration{35, 0, u"InstCalWindow", 30531, 2004, 0};

} // namespace NCalibrationWindows
