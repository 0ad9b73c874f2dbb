/*
 * Supplies the building blocks of a model item's settings page. A derived page adds its checks,
 * pressure fields and range button, then calls Finish, which attaches them and shows their values.
 */
#include "hgreports/models/ModelItemEditor.h"

#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "link/DT2Pressure.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

CModelItemEditor::CModelItemEditor(UINT templateId, CT2Report* item, CContainer* container, Hub* hub,
                                   const CFileSpec& spec)
    : CMMIEditor(templateId, container, item, hub, spec), m_item(item) {
    AttachDataObject();
}

void CModelItemEditor::AddCheck(int controlId, WORD* flag) {
    // WORD and short are both 16 bits wide, so the cast changes only the signedness through which
    // the field sees the flag.
    AddField(new CMMCheckField(controlId, reinterpret_cast<short*>(flag)));
}

void CModelItemEditor::AddPressure(int controlId, DT2Pressure* value, int unitsLabelId) {
    AddField(new CMMNumericEditField<double>(controlId, value, 0, unitsLabelId));
}

void CModelItemEditor::AddRangeButton() {
    auto* button = new CMMButtonField(IDC_MODEL_PRESSURE_RANGE);
    // The click is subscribed only once the page has accepted the button.
    if (AddField(button))
        button->Subscribe(this, &CModelItemEditor::OnPressureRange, FIELD_EVENT_CLICK,
                          IDC_MODEL_PRESSURE_RANGE, IDC_MODEL_PRESSURE_RANGE);
}

void CModelItemEditor::Finish() {
    AttachFields();
    RefreshAll();
    // Comes last so that filling the fields does not leave the page marked as modified.
    SetModified(false);
}

void CModelItemEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // Runs after the base refresh, so the read-only state is applied again on top of whatever that
    // refresh did to the fields.
    KeepReadOnly(*this);
}

INT CModelItemEditor::OnPressureRange(zEvent* /*event*/) {
    if (m_item)
        m_item->EditPressureRange(this);
    return 1;
}
