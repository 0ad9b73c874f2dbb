/*
 * Answers 0 only for a ticked, enabled box with the group on value; a missing field gives 1.
 */
#include "reportsys/gui/dest/EnableTwoCond.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMRadioField.h"

int SEnableTwoCond::Evaluate() const {
    if (!check || !radio || !check->IsChecked() || !check->IsEnabled())
        return 1;
    return radio->GetData()->Get() == value ? 0 : 1;
}
