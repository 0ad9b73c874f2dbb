#pragma once
// The system's mouse-wheel setting: how many lines one notch of the wheel scrolls.
#include "platform/runtime/WinTypes.h"

namespace NPlatform {

// The setting that asks for one page per notch instead of a number of lines.
inline constexpr UINT kWheelPageScroll = 0xFFFFFFFFu;

// The lines one notch scrolls, or kWheelPageScroll; 0 when the system has no setting.
UINT GetWheelScrollLines();
// Replaces the system's value for the whole program (the settings dialog of a desktop would);
// ResetWheelScrollLines returns to the system's own.
void SetWheelScrollLines(UINT lines);
void ResetWheelScrollLines();

} // namespace NPlatform
