#include "reportsys/model/RSGraphAxisData.h"

CRSGraphAxisData::CRSGraphAxisData(BYTE pos, DWORD axisId, const CStr& text)
    : position(pos), id(axisId), caption(text) {
    captionStyle.useDefault = 1;
    captionStyle.styleIndex = kCaptionStyleIndex;
    // Side axes read upwards on the left and downwards on the right.
    if (position == GRAPH_AXIS_LEFT)
        captionStyle.style.angle = 900;
    else if (position == GRAPH_AXIS_RIGHT)
        captionStyle.style.angle = 2700;
    else
        captionStyle.style.angle = 0;
    labelStyle.useDefault = 1;
    labelStyle.styleIndex = kLabelStyleIndex;
}

void CRSGraphAxisData::SaveRange() {
    storedAutoMinimum = autoMinimum;
    storedAutoMaximum = autoMaximum;
    storedMinimum = manualMinimum;
    storedMaximum = manualMaximum;
    storedValid = 1;
}

bool CRSGraphAxisData::RestoreRange() {
    if (!storedValid)
        return false;
    autoMinimum = storedAutoMinimum;
    autoMaximum = storedAutoMaximum;
    manualMinimum = storedMinimum;
    manualMaximum = storedMaximum;
    return storedAutoMaximum != 0;
}
