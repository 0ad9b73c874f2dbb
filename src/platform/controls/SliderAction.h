#pragma once
// Internal to src/platform/: the scroll code (SB_*) a scroll bar or a trackbar reports for what the
// toolkit's slider just did, so both send their parents the same notifications.
#include "platform/runtime/WinTypes.h"

namespace NPlatform {

// action: a QAbstractSlider::SliderAction.
WORD SliderActionScrollCode(int action);

} // namespace NPlatform
