/*
 * Keeps sample, tare and gross mass consistent while they are edited. The fields write straight
 * into the CSampleMass object; their commit events come back to the handlers here, which recompute
 * the dependent mass and then redraw what shows it. The radio pair chooses whether the sample mass
 * or the tare and gross pair can be edited. Refresh does the same for the whole group after the
 * masses were changed from outside. The masses must outlive this editor.
 */
#include "sample/info/MassFieldsSubEditor.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"
#include "sample/info/SampleMass.h"

namespace {
constexpr UINT kIdsNoValidSampleMass = 1822;
} // namespace

// A tare or gross mass field that refuses a value whose difference with the other part is no valid
// sample mass; the refused value never reaches the stored masses.
class CMassFieldsSubEditor::CMassPartField : public CMMNumericEditField<double> {
public:
    CMassPartField(int controlId, DSampleMass* value, CMassFieldsSubEditor* editor, bool isTare)
        : CMMNumericEditField<double>(controlId, value), m_editor(editor), m_isTare(isTare) {}

    // Runs the base checks first, so the difference is judged only for a value that is valid by
    // itself. With tare 10 stored and gross 9 typed, the difference is -1 and is refused if the
    // sample mass minimum is above that.
    int Validate() override {
        const int code = CMMNumericEditField<double>::Validate();
        if (code != FIELD_ERROR_NONE)
            return code;
        double typed = 0;
        if (ParseValue(typed) != FIELD_ERROR_NONE)
            return code;
        const CSampleMass& masses = *m_editor->m_masses;
        // With a directly entered sample mass the difference does not matter, so the base result
        // stands.
        if (masses.massType != CSampleMass::MASS_FROM_TARE_AND_GROSS)
            return code;
        // The stored masses still hold the old value of the field being edited. The typed number
        // therefore stands in for this field's own part, and only the other part comes from
        // storage.
        const double tare = m_isTare ? typed : masses.tareMass.GetValue();
        const double gross = m_isTare ? masses.grossMass.GetValue() : typed;
        double sample = 0;
        return m_editor->SampleMassFrom(tare, gross, sample) ? code : kNoValidSampleMass;
    }
    void LoadErrorText(int code) override {
        if (code == kNoValidSampleMass) {
            m_errorText = CStr(kIdsNoValidSampleMass);
            return;
        }
        CMMNumericEditField<double>::LoadErrorText(code);
    }

private:
    CMassFieldsSubEditor* m_editor;
    bool m_isTare;
};

CMassFieldsSubEditor::CMassFieldsSubEditor(CMMBaseView* owner, CSampleMass* masses, const SControls& controls)
    : CSubEditor(owner), m_masses(masses), m_copyValue(masses->sampleMass) {
    // The radio field works on a WORD, not on the enum: 0 is an entered mass, 1 is tare and gross.
    // OnTypeClicked carries the choice back to the masses.
    m_massType = static_cast<WORD>(masses->massType == CSampleMass::MASS_FROM_TARE_AND_GROSS ? 1 : 0);
    // The radio comes first because the mass fields below attach their enable rules to m_radio.
    // Without a radio they get no such rule.
    if (controls.firstRadio != 0 && HasControl(controls.firstRadio)) {
        auto* radio = new CMMRadioField(controls.firstRadio, controls.firstRadio + 1, &m_massType);
        if (AddField(radio)) {
            m_radio = radio;
            radio->Subscribe(this, &CMassFieldsSubEditor::OnTypeClicked, FIELD_EVENT_CLICK,
                             static_cast<DWORD>(controls.firstRadio),
                             static_cast<DWORD>(controls.firstRadio));
        }
    }
    if (controls.sampleMass != 0 && HasControl(controls.sampleMass)) {
        auto* field = new CMMNumericEditField<double>(controls.sampleMass, &masses->sampleMass);
        if (AddField(field)) {
            m_sampleMass = field;
            field->Subscribe(this, &CMassFieldsSubEditor::OnSampleMassCommitted, FIELD_EVENT_COMMITTED, 0, 0);
            // The first radio button enables the sample mass, the second one the tare and gross
            // fields.
            if (m_radio)
                static_cast<CMMRadioField*>(m_radio)->EnableWhenSelected(field, controls.firstRadio);
        }
    }
    if (controls.tareMass != 0 && HasControl(controls.tareMass)) {
        auto* field = new CMassPartField(controls.tareMass, &masses->tareMass, this, true);
        if (AddField(field)) {
            m_tare = field;
            field->Subscribe(this, &CMassFieldsSubEditor::OnPartCommitted, FIELD_EVENT_COMMITTED, 0, 0);
            if (m_radio)
                static_cast<CMMRadioField*>(m_radio)->EnableWhenSelected(field, controls.firstRadio + 1);
        }
    }
    if (controls.grossMass != 0 && HasControl(controls.grossMass)) {
        auto* field = new CMassPartField(controls.grossMass, &masses->grossMass, this, false);
        if (AddField(field)) {
            m_gross = field;
            field->Subscribe(this, &CMassFieldsSubEditor::OnPartCommitted, FIELD_EVENT_COMMITTED, 0, 0);
            if (m_radio)
                static_cast<CMMRadioField*>(m_radio)->EnableWhenSelected(field, controls.firstRadio + 1);
        }
    }
    if (controls.massCopy != 0 && HasControl(controls.massCopy)) {
        auto* field = new CMMNumericEditField<double>(controls.massCopy, &m_copyValue);
        if (AddField(field)) {
            m_copy = field;
            // The copy is bound to m_copyValue and is only a display, so it must not mark the
            // owner as changed.
            field->StopMarkingOwner();
        }
    }
    if (controls.density != 0 && HasControl(controls.density)) {
        auto* field = new CMMNumericEditField<double>(controls.density, &masses->density);
        if (AddField(field)) {
            m_density = field;
            field->Subscribe(this, &CMassFieldsSubEditor::OnDensityCommitted, FIELD_EVENT_COMMITTED, 0, 0);
        }
    }
}

CMassFieldsSubEditor::~CMassFieldsSubEditor() = default;

// False as well while the owner has no window, in which case the constructor adds no fields.
bool CMassFieldsSubEditor::HasControl(int id) const {
    CWnd* wnd = GetOwner() ? GetOwner()->GetWnd() : nullptr;
    return wnd && wnd->GetSafeHwnd() && wnd->GetDlgItem(id) != nullptr;
}

bool CMassFieldsSubEditor::SampleMassFrom(double tare, double gross, double& sampleMass) const {
    const double value = gross - tare;
    const TFormatter<double>& limits = m_masses->sampleMass.GetFormatter();
    // Written as a negated range test so that a NaN difference is refused too. On refusal
    // sampleMass keeps the caller's value.
    if (!(value >= limits.GetMinimum() && value <= limits.GetMaximum()))
        return false;
    sampleMass = value;
    return true;
}

void CMassFieldsSubEditor::RefreshField(CMMField* field) {
    if (!field)
        return;
    // The handlers refresh fields while an event may still be in progress. The firing state is
    // cleared for the refresh and then put back, so the interrupted event finds it as it was.
    const BYTE firing = field->firing;
    field->firing = 0;
    field->Refresh();
    field->firing = firing;
}

void CMassFieldsSubEditor::SyncDisplay() {
    const CStr mass = m_masses->sampleMass.FormatForEdit();
    const CStr density = m_masses->density.FormatForEdit();
    // Compares the formatted texts, not the numbers: a change too small to alter either text
    // redraws nothing and leaves the copy's value alone.
    if (mass == m_shownMass && density == m_shownDensity)
        return;
    m_shownMass = mass;
    m_shownDensity = density;
    RefreshField(m_sampleMass);
    m_copyValue.SetValue(m_masses->sampleMass.GetValue());
    RefreshField(m_copy);
}

// An entered sample mass moves the gross mass and keeps the tare: sample 0.5 with tare 10 gives
// gross 10.5.
INT CMassFieldsSubEditor::OnSampleMassCommitted(zEvent* /*event*/) {
    m_masses->grossMass.SetValue(m_masses->sampleMass.GetValue() + m_masses->tareMass.GetValue());
    RefreshField(m_gross);
    SyncDisplay();
    return 0;
}

INT CMassFieldsSubEditor::OnPartCommitted(zEvent* /*event*/) {
    double sample = 0;
    // Checked again because Validate skips the difference while the mass is entered directly. An
    // invalid pair leaves the sample mass unchanged.
    if (SampleMassFrom(m_masses->tareMass.GetValue(), m_masses->grossMass.GetValue(), sample))
        m_masses->sampleMass.SetValue(sample);
    SyncDisplay();
    return 0;
}

INT CMassFieldsSubEditor::OnDensityCommitted(zEvent* /*event*/) {
    SyncDisplay();
    return 0;
}

// Only the kind of entry changes here; no mass is recomputed.
INT CMassFieldsSubEditor::OnTypeClicked(zEvent* /*event*/) {
    m_masses->massType = m_massType == 1 ? CSampleMass::MASS_FROM_TARE_AND_GROSS : CSampleMass::MASS_ENTERED;
    return 0;
}

// All values are set before the loop, since the fields read them when they refresh. The shown
// texts are recorded as well, so the next SyncDisplay compares against what is now on screen.
void CMassFieldsSubEditor::Refresh() {
    m_massType = static_cast<WORD>(m_masses->massType == CSampleMass::MASS_FROM_TARE_AND_GROSS ? 1 : 0);
    m_masses->grossMass.SetValue(m_masses->sampleMass.GetValue() + m_masses->tareMass.GetValue());
    m_copyValue.SetValue(m_masses->sampleMass.GetValue());
    m_shownMass = m_masses->sampleMass.FormatForEdit();
    m_shownDensity = m_masses->density.FormatForEdit();
    for (CMMField* field : GetFields())
        RefreshField(field);
    // Disabled after every refresh, which keeps the copy read-only.
    if (m_copy)
        m_copy->Enable(false);
}

void CMassFieldsSubEditor::CommitDirtyFields() {
    for (CMMField* field : GetFields()) {
        // A field with an error is skipped and stays dirty, so its refused value is not stored.
        if (field->IsDirty() && !field->HasError())
            field->CommitChange();
    }
}

// Leaves out the radio pair and the copy; fields that were never created are null and skipped.
void CMassFieldsSubEditor::EnableFields(bool enable) {
    for (CMMField* field : {static_cast<CMMField*>(m_sampleMass), static_cast<CMMField*>(m_tare),
                            static_cast<CMMField*>(m_gross), static_cast<CMMField*>(m_density)}) {
        if (field)
            field->Enable(enable);
    }
}

void CMassFieldsSubEditor::ShowFields(bool show) {
    for (CMMField* field : {static_cast<CMMField*>(m_sampleMass), static_cast<CMMField*>(m_tare),
                            static_cast<CMMField*>(m_gross), static_cast<CMMField*>(m_density)}) {
        if (field)
            field->Show(show);
    }
}
