/*
 * Builds the rows of a high-pressure selection and moves their values between controls, members
 * and samples. The constructor settles the starting run mode, offset flag and pressure, binds
 * fields to the members that hold them, then refreshes the rows. RefreshRow copies a sample's
 * assembly mass into the row, and CommitSlot copies it back. The run-wide values leave by two
 * ways: CommitExtras stores them in the wizard type, KeepChoices only in the selection state. Both
 * call CommitRunChoices first, because the members lag behind the controls until then.
 */
#include "runs/select/HPSelectSamplesSubEditor.h"

#include "app/shell/T2FileSubsystem.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "platform/window/Wnd.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/SelectSampleState.h"
#include "runs/select/SelectStateView.h"
#include "runs/types/AnalysisWizardType.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"

namespace {

// The wizard kind whose run mode starts at 0 whatever the type or the kept choices say.
constexpr int kReferenceKind = 3;

// Without a state there are no ports, so the constructor's port loop makes no mass fields.
UINT HighPressurePorts(CSelectSampleState* state) {
    return state ? CAnalysisWizardType::PortCountFor(state->GetModelCode(), true) : 0;
}

// Null both for an empty slot and for a sample of another class, so callers need only one test.
std::shared_ptr<CT2Sample> T2SampleOf(const CAnalysisSamplesData& samples, UINT i) {
    return std::dynamic_pointer_cast<CT2Sample>(samples.GetSample(i));
}

bool HasControl(CSelectStateView* view, int id) {
    return view && view->GetSafeHwnd() && view->GetDlgItem(id) != nullptr;
}

} // namespace

// Later sources override earlier ones: member defaults, then wizard type and program settings,
// then the choices kept from an earlier showing.
CHPSelectSamplesSubEditor::CHPSelectSamplesSubEditor(CSelectStateView* view, CSelectSampleState* state)
    : CSelectSamplesSubEditor(view, state, HighPressurePorts(state)) {
    if (state) {
        // The reference run is always two samples; the analysis starts from the type's choice.
        m_runMode = state->GetWizard().GetKind() == kReferenceKind ? 0 : state->GetWizardType().GetRunMode();
    }
    // The option and the pressure start from the program settings, not from the wizard type.
    if (auto* files = dynamic_cast<CT2FileSubsystem*>(GetFileSubsystem())) {
        m_xdcrOffset = files->GetSetXdcrOffset() != 0 ? 1 : 0;
        m_atmosphericPressure.SetValue(files->GetAtmosphericPress().GetValue());
    }
    // A form shown again within the same selection shows what the operator chose on the last.
    if (state && state->GetKeptRunChoices()) {
        const CSelectSampleState::SRunChoices& kept = *state->GetKeptRunChoices();
        if (state->GetWizard().GetKind() != kReferenceKind)
            m_runMode = kept.runMode;
        m_xdcrOffset = kept.xdcrOffset;
        m_atmosphericPressure.SetValue(kept.atmosphericPressure);
    }
    // The check field edits a short, so the flag is mirrored here before the field is bound and
    // copied back in CommitRunChoices.
    m_xdcrOffsetCheck = static_cast<short>(m_xdcrOffset);

    const UINT ports = GetPortCount();
    // Sized once, before any field is made: the fields hold pointers to the elements, which a
    // later resize could leave dangling.
    m_assemblyMasses.resize(ports);
    m_massFields.assign(ports, nullptr);
    for (UINT k = 0; k < ports; ++k) {
        const int p = static_cast<int>(k);
        // Control ids run on by port: port 1 uses field 1041, label 1045 and units 1049. The
        // blocks lie four ids apart, so a fifth port would run into the labels.
        if (HasControl(view, kAssemblyMass + p)) {
            auto* mass = new CMMNumericEditField<double>(kAssemblyMass + p, &m_assemblyMasses[k],
                                                         kAssemblyMassLabel + p, kAssemblyMassUnits + p);
            if (AddField(mass))
                m_massFields[k] = mass;
        }
        AddSampleMassField(k);
        // The qualified call runs the base row's version and skips the overrides, so the mass
        // field has to be disabled separately.
        CAnalysisSamplesSubEditor::EnableRow(k, false, false);
        if (m_massFields[k])
            m_massFields[k]->Disable();
    }
    if (HasControl(view, kRunModeFirst)) {
        auto* radio = new CMMRadioField(kRunModeFirst, kRunModeLast, &m_runMode);
        if (AddField(radio))
            m_runModeField = radio;
    }
    // Placed after the type's and the kept run mode are read, so that it overrides both.
    if (ports < 2) {
        // One port cannot pair a sample with its blank run.
        m_runMode = 0;
        if (m_runModeField)
            m_runModeField->Hide();
        if (view)
            view->ShowControl(kRunModeGroup, false);
    }
    if (HasControl(view, kXdcrOffsetCheck)) {
        auto* check = new CMMCheckField(kXdcrOffsetCheck, &m_xdcrOffsetCheck);
        if (AddField(check))
            m_xdcrOffsetField = check;
    }
    if (HasControl(view, kAtmosphere)) {
        auto* pressure = new CMMNumericEditField<double>(kAtmosphere, &m_atmosphericPressure,
                                                         kAtmosphereLabel, kAtmosphereUnits);
        if (AddField(pressure))
            m_atmosphereField = pressure;
    }
    // Runs once the fields exist, so that the samples' values reach them; RefreshRow ignores the
    // mass part of a slot that has no port.
    for (UINT k = 0; k < GetSlotCount(); ++k)
        RefreshRow(k);
    ReevaluateView();
}

CHPSelectSamplesSubEditor::~CHPSelectSamplesSubEditor() = default;

void CHPSelectSamplesSubEditor::RefreshRow(UINT i) {
    CSelectSamplesSubEditor::RefreshRow(i);
    if (i >= m_massFields.size())
        return;
    const std::shared_ptr<CT2Sample> sample = T2SampleOf(*GetSamples(), i);
    const CT2SampleInfo* info = sample ? sample->GetT2SampleInfo() : nullptr;
    // A row without a usable sample shows the formatter's default, not the mass of the sample that
    // was there before.
    m_assemblyMasses[i].SetValue(info ? info->GetAssemblyMass().GetValue()
                                      : m_assemblyMasses[i].GetFormatter().GetDefault());
    if (m_massFields[i])
        m_massFields[i]->Refresh();
    RefreshSampleMass(i);
}

void CHPSelectSamplesSubEditor::EnableRow(UINT i, bool hasSample, bool busy) {
    CSelectSamplesSubEditor::EnableRow(i, hasSample, busy);
    if (i < m_massFields.size() && m_massFields[i])
        m_massFields[i]->Enable(hasSample && !busy);
    EnableSampleMass(i, hasSample && !busy);
}

// Slots are committed even when there is no state; only the run-wide values need one.
void CHPSelectSamplesSubEditor::CommitExtras() {
    for (UINT k = 0; k < GetSlotCount() && k < m_massFields.size(); ++k)
        CommitSlot(k);
    CSelectSampleState* state = GetState();
    if (!state)
        return;
    CommitRunChoices();
    CAnalysisWizardType& type = state->GetWizardType();
    type.GetRunMode() = m_runMode;
    type.GetOptionFlag() = m_xdcrOffset;
    type.GetAtmosphericPressure().SetValue(m_atmosphericPressure.GetValue());
}

// The field is committed first, since the sample is given the member's value and not the control's
// text.
void CHPSelectSamplesSubEditor::CommitSlot(UINT port) {
    if (port >= m_massFields.size())
        return;
    if (m_massFields[port])
        m_massFields[port]->CommitChange();
    const std::shared_ptr<CT2Sample> sample = T2SampleOf(*GetSamples(), port);
    if (CT2SampleInfo* info = sample ? sample->GetT2SampleInfo() : nullptr)
        info->GetAssemblyMass().SetValue(m_assemblyMasses[port].GetValue());
    CommitSampleMass(port);
}

void CHPSelectSamplesSubEditor::CommitRunChoices() {
    if (m_runModeField)
        m_runModeField->CommitChange();
    // Applied again after the radio is read, so a single port commits mode 0 whatever the radio
    // held.
    if (GetPortCount() < 2)
        m_runMode = 0;
    if (m_xdcrOffsetField)
        m_xdcrOffsetField->CommitChange();
    m_xdcrOffset = m_xdcrOffsetCheck != 0 ? 1 : 0;
    if (m_atmosphereField)
        m_atmosphereField->CommitChange();
}

void CHPSelectSamplesSubEditor::KeepChoices() {
    CSelectSamplesSubEditor::KeepChoices();
    CSelectSampleState* state = GetState();
    if (!state)
        return;
    // The choices stay with the selection, not the wizard type: only Start stores them there.
    CommitRunChoices();
    state->KeepRunChoices({m_runMode, m_xdcrOffset, m_atmosphericPressure.GetValue()});
}
