#pragma once
// An enable rule over a check box and a radio group together: the target may be used while the
// box is ticked (and itself enabled) and the group stands on one value. The destination forms use
// it so that the copies follow "report on, to the printer" and the file fields "report on, to a
// file"; it is registered on both fields, so a change of either re-evaluates it.
#include "forms/fields/EnableRule.h"

class CMMCheckField;
class CMMRadioField;

struct SEnableTwoCond : NMMActionField::SEnableIf {
    SEnableTwoCond(CMMCheckField* check, CMMRadioField* radio, int value)
        : check(check), radio(radio), value(value) {}

    // 0 (enable) or 1 (disable).
    int Evaluate() const override;

    CMMCheckField* check;
    CMMRadioField* radio;
    int value;
};
