/*
 * Maps the toolkit's slider actions to scroll codes; the vertical names serve horizontal bars too,
 * since SB_LINEDOWN and SB_LINERIGHT share a value.
 */
#include "platform/controls/SliderAction.h"

#include "platform/controls/CommonConst.h"

#include <QAbstractSlider>

namespace NPlatform {

WORD SliderActionScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    // SliderMove lands here, as does SliderNoAction, which CScrollBarClass filters out beforehand.
    default:
        return SB_THUMBTRACK;
    }
}

} // namespace NPlatform
