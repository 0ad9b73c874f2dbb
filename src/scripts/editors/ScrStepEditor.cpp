/*
 * Gives step editors their shared life cycle: a snapshot of the step on construction, restored if
 * the dialog is cancelled and dropped on destruction. Derived constructors add fields bound to the
 * step's members, and clicks on radio or check fields lead to UpdateEnables. Numbers take a detour
 * through formatted values held in m_numbers and are copied to their targets on OK.
 */
#include "scripts/editors/ScrStepEditor.h"

#include "core/data/DataContainer.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMTextEditField.h"

CScrStepEditor::CScrStepEditor(CWnd* parent, UINT templateId, CDataContainer& step, bool okLocked,
                               const CStr& caption)
    : CMessageFormDlg(parent, templateId, okLocked), m_step(step) {
    // Must precede the binding of fields, since radio, check and text fields work on the step
    // itself.
    m_step.PushSnapshot();
    if (!caption.IsEmpty())
        SetTitle(caption);
}

CScrStepEditor::~CScrStepEditor() {
    m_step.PopSnapshot();
}

bool CScrStepEditor::Run() {
    if (RunModal())
        return true;
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    OnCancelled();
    return false;
}

BOOL CScrStepEditor::OnInitDialog() {
    const BOOL result = CMessageFormDlg::OnInitDialog();
    // Sets the initial enabling; later calls come from OnChoice.
    UpdateEnables();
    return result;
}

bool CScrStepEditor::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    // The numbers are stored before Accept, so it judges the new values. If it refuses, the dialog
    // stays open and a later cancel still restores the snapshot.
    for (const SNumber& number : m_numbers)
        *number.target = number.value->GetValue();
    return Accept();
}

CMMNumericEditField<double>* CScrStepEditor::AddNumberField(int controlId,
                                                            std::unique_ptr<TFormattedNumeric<double>> value,
                                                            double& target, int labelId, int unitsLabelId) {
    auto* field = new CMMNumericEditField<double>(controlId, value.get(), labelId, unitsLabelId);
    // m_numbers takes ownership of the value the field points to. Growth of the vector moves the
    // owning pointer, not the value, so the field's pointer stays valid.
    m_numbers.push_back(SNumber{std::move(value), &target});
    return AddField(field) ? field : nullptr;
}

CMMRadioField* CScrStepEditor::AddRadio(int firstId, int lastId, unsigned short& value) {
    auto* field = new CMMRadioField(firstId, lastId, &value);
    if (!AddField(field))
        return nullptr;
    field->Subscribe(this, &CScrStepEditor::OnChoice, FIELD_EVENT_CLICK, 0, 0);
    return field;
}

CMMCheckField* CScrStepEditor::AddCheck(int controlId, short& value) {
    auto* field = new CMMCheckField(controlId, &value);
    if (!AddField(field))
        return nullptr;
    field->Subscribe(this, &CScrStepEditor::OnChoice, FIELD_EVENT_CLICK, 0, 0);
    return field;
}

CMMTextEditField* CScrStepEditor::AddText(int controlId, CStr& text, DWORD filter) {
    auto* field = new CMMTextEditField(controlId, &text, 0, filter, 0, 0);
    return AddField(field) ? field : nullptr;
}

// Accepts null, so callers can pass a lookup result unchecked.
void CScrStepEditor::EnableField(CMMField* field, bool enable) {
    if (field)
        field->Enable(enable);
}

INT CScrStepEditor::OnChoice(zEvent* /*event*/) {
    UpdateEnables();
    return 0;
}
