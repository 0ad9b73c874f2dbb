/*
 * Moves sample masses between the page and the samples, and keeps the unit's port display in step
 * with the chosen samples. A mass passes through m_sampleMasses, which the field edits and which
 * is copied to or from the sample on refresh and commit. Refresh and Commit let the base class
 * work first and then report every port to the wizard. Browse and New commit beforehand, because
 * they end in a refresh. The report destinations are edited apart from the rows, through an editor
 * that can be replaced.
 */
#include "runs/select/SelectSamplesSubEditor.h"

#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMNumericEditField.h"
#include "platform/window/Wnd.h"
#include "reportsys/output/ReportDest.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/ReportDestChoice.h"
#include "runs/select/SelectSampleState.h"
#include "runs/select/SelectStateView.h"
#include "runs/types/AnalysisWizardType.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"

namespace {

// One editor serves all sub-editors and is made on first use. While it is empty, the destination
// dialog is used.
CSelectSamplesSubEditor::TReportDestEditor& ReportDestEditor() {
    static CSelectSamplesSubEditor::TReportDestEditor editor;
    return editor;
}

std::shared_ptr<CAnalysisSamplesData> SamplesOf(CSelectSampleState* state) {
    return state ? std::shared_ptr<CAnalysisSamplesData>(state->GetWizardType().GetSamplesData()) : nullptr;
}

} // namespace

CSelectSamplesSubEditor::CSelectSamplesSubEditor(CSelectStateView* view, CSelectSampleState* state,
                                                 UINT portCount)
    : CHgPoroSelectSamplesSubEditor(view, SamplesOf(state)), m_portCount(portCount), m_state(state),
      m_view(view), m_sampleMasses(portCount), m_sampleMassFields(portCount, nullptr) {
    CWnd* wnd = view ? view->GetWnd() : nullptr;
    // The button is optional: a form without this control gets no field and no subscription.
    if (wnd && wnd->GetDlgItem(kReportDestButton)) {
        auto* button = new CMMButtonField(kReportDestButton);
        if (AddField(button))
            button->Subscribe(this, &CSelectSamplesSubEditor::OnReportDestButton, FIELD_EVENT_CLICK,
                              kReportDestButton, kReportDestButton);
    }
}

CSelectSamplesSubEditor::~CSelectSamplesSubEditor() = default;

void CSelectSamplesSubEditor::Refresh() {
    CHgPoroSelectSamplesSubEditor::Refresh();
    ShowSamplesOnPorts();
}

void CSelectSamplesSubEditor::Commit() {
    CHgPoroSelectSamplesSubEditor::Commit();
    CommitExtras();
    // The masses entered on the page reach the panels with the samples.
    ShowSamplesOnPorts();
}

void CSelectSamplesSubEditor::KeepChoices() {
    for (UINT i = 0; i < GetSlotCount(); ++i) {
        // A row whose sample is open in its window has nothing of its own: the window's edits
        // stay as they are.
        if (!GetSamples()->GetSample(i) || IsRowBusy(i))
            continue;
        // Unlike Commit, this loop calls neither CommitExtras nor ShowSamplesOnPorts; it writes
        // only the row and its slot.
        CommitRow(i);
        CommitSlot(i);
    }
}

void CSelectSamplesSubEditor::AddSampleMassField(UINT port) {
    // Port 2, for example, uses control 262 with label 1034 and units 1038.
    const int id = kSampleMass + static_cast<int>(port);
    if (port >= m_portCount || !m_view || !m_view->GetDlgItem(id))
        return;
    // The field keeps the address of its element in m_sampleMasses. The vector gets its full size
    // in the constructor and must not be resized afterwards, or these addresses would dangle.
    auto* field =
        new CMMNumericEditField<double>(id, &m_sampleMasses[port], kSampleMassLabel + static_cast<int>(port),
                                        kSampleMassUnits + static_cast<int>(port));
    if (!AddField(field))
        return;
    field->Disable();
    // Stored only once the field was accepted. A port without a field stays null, which the other
    // mass methods test for.
    m_sampleMassFields[port] = field;
}

void CSelectSamplesSubEditor::RefreshSampleMass(UINT port) {
    if (port >= m_portCount)
        return;
    // A sample that is not a CT2Sample counts as none here, so the port shows the default mass.
    const auto sample = std::dynamic_pointer_cast<CT2Sample>(GetSamples()->GetSample(port));
    const CT2SampleInfo* info = sample ? sample->GetT2SampleInfo() : nullptr;
    // The value is set even when the form has no field for the port, since GetSampleMass reads it
    // from here.
    m_sampleMasses[port].SetValue(info ? info->GetMasses().sampleMass.GetValue()
                                       : m_sampleMasses[port].GetFormatter().GetDefault());
    if (m_sampleMassFields[port])
        m_sampleMassFields[port]->Refresh();
}

void CSelectSamplesSubEditor::EnableSampleMass(UINT port, bool editable) {
    if (port < m_portCount && m_sampleMassFields[port])
        m_sampleMassFields[port]->Enable(editable);
}

void CSelectSamplesSubEditor::CommitSampleMass(UINT port) {
    if (port >= m_portCount)
        return;
    // The pending edit has to reach m_sampleMasses before the value is copied to the sample below;
    // the other way round, the sample would get the previous mass.
    if (m_sampleMassFields[port])
        m_sampleMassFields[port]->CommitChange();
    const auto sample = std::dynamic_pointer_cast<CT2Sample>(GetSamples()->GetSample(port));
    if (CT2SampleInfo* info = sample ? sample->GetT2SampleInfo() : nullptr)
        info->GetMasses().sampleMass.SetValue(m_sampleMasses[port].GetValue());
}

void CSelectSamplesSubEditor::ShowSamplesOnPorts() {
    if (!m_state)
        return;
    for (UINT port = 0; port < m_portCount; ++port) {
        const std::shared_ptr<CSampleBase> sample = GetSamples()->GetSample(port);
        // An empty port passes null, so a port whose sample was removed is reported too.
        m_state->GetWizard().ShowSampleOnPort(port, sample.get());
    }
}

void CSelectSamplesSubEditor::OnBrowseButton(UINT i) {
    // What was typed goes into the samples first, because the closing Refresh shows the rows from
    // the samples again and would drop uncommitted values.
    Commit();
    CHgPoroSelectSamplesSubEditor::OnBrowseButton(i);
    Refresh();
}

void CSelectSamplesSubEditor::OnNewButton(UINT i) {
    Commit();
    CHgPoroSelectSamplesSubEditor::OnNewButton(i);
    Refresh();
}

void CSelectSamplesSubEditor::OnClearButton(UINT i) {
    CHgPoroSelectSamplesSubEditor::OnClearButton(i);
    Refresh();
}

INT CSelectSamplesSubEditor::OnReportDestButton(zEvent* /*event*/) {
    EditReportDestinations();
    return 1;
}

void CSelectSamplesSubEditor::EditReportDestinations() {
    if (!m_state)
        return;
    CAnalysisWizardType& type = m_state->GetWizardType();
    // The dialog edits copies: a cancelled dialog leaves both destinations as they were.
    CReportDest first(type.GetReportDest1());
    CReportDest second(type.GetReportDest2());
    const TReportDestEditor& editor = ReportDestEditor();
    // Either editor works on the two copies in place, and its result alone decides whether they
    // are written back.
    const bool confirmed =
        editor ? editor(first, second) : RunReportDestChoice(first, second, kReportDestCaption);
    if (!confirmed)
        return;
    type.GetReportDest1() = first;
    type.GetReportDest2() = second;
}

CSelectSamplesSubEditor::TReportDestEditor
CSelectSamplesSubEditor::SetReportDestEditor(TReportDestEditor editor) {
    // The former editor is moved out and its place filled at once. Passing the returned value back
    // in restores it, and an empty one brings the dialog back.
    TReportDestEditor former = std::move(ReportDestEditor());
    ReportDestEditor() = std::move(editor);
    return former;
}
