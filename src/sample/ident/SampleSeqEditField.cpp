/*
 * Edits the sequence number in its written form, bound to the control's display text. Validate
 * adds the digit count to the base checks, and CommitChange passes accepted text to the control,
 * which derives the number and mask from it.
 */
#include "sample/ident/SampleSeqEditField.h"

#include "sample/ident/NewSampleIDControl.h"

namespace {
constexpr UINT kIdsTooFewDigits = 1811;
} // namespace

CSampleSeqEditField::CSampleSeqEditField(int controlId, NewSampleIDControl* control)
    : CMMTextEditField(controlId, &control->EditDisplayText(), kLimit), m_control(control) {}

int CSampleSeqEditField::Validate() {
    const int code = CMMTextEditField::Validate();
    if (code != FIELD_ERROR_NONE)
        return code;
    return NewSampleIDControl::CheckSequenceText(GetText());
}

void CSampleSeqEditField::LoadErrorText(int code) {
    if (code == kSequenceTooFewDigits) {
        m_errorText = CStr(kIdsTooFewDigits);
        return;
    }
    CMMTextEditField::LoadErrorText(code);
}

int CSampleSeqEditField::CommitChange() {
    const CStr text = GetText();
    if (NewSampleIDControl::CheckSequenceText(text) != kSampleIDOk)
        return 0;
    if (!CMMTextEditField::CommitChange())
        return 0;
    // The base class was given only the display text; the number and mask change here.
    m_control->CommitSequenceText(text);
    return 1;
}

void CSampleSeqEditField::Refresh() {
    m_control->RefreshDisplayText();
    CMMTextEditField::Refresh();
}
