/*
 * Shows the stored reading as boxed text: GetText formats the double for editing, adds a blank and
 * the unit label, and Draw places the result at the control's position.
 */
#include "instrument/manual/MCCtrlTemperature.h"

#include "instrument/manual/MCCtrlLPPressure.h"
#include "instrument/manual/ManualDescriptors.h"

CMCCtrlTemperature::CMCCtrlTemperature(char letter) : CMCCtrlBitmap(0, 1, false, 0, 0, false, letter) {
    SetKeyed(true);
}

CStr CMCCtrlTemperature::GetText() const {
    DManualTemperature value;
    value.SetValue(m_temperature);
    CStr text = value.FormatForEdit();
    text += u' ';
    text += value.GetUnitsLabel();
    return text;
}

void CMCCtrlTemperature::Draw(CDC* dc) {
    NMCDrawing::ReadingBox(dc, GetPosition(), GetText());
}
