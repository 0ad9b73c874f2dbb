/*
 * Carries the calibration form's values and flags between the sub-editor made here and the wizard.
 * The sub-editor is reached through the hosted view, so each use first checks that it exists.
 * Buttons 0 and 1 write the form into the calibration data before the wizard's handler runs.
 * Whether they are enabled depends on two things together: the error state the view reports and
 * the flags the form sets.
 */
#include "runs/select/SelectPenCalState.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "forms/wizard/WizzardView.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"

namespace {

// The mercury of the default sample's conditions; the defaults without a default sample.
std::shared_ptr<CMercuryProperties> DefaultMercury() {
    // Each link of this chain may be missing, and a gap anywhere leads to the built-in defaults.
    // The properties found are copied, so the state does not follow later changes to the default
    // sample.
    const CFileSubsystem* files = GetFileSubsystem();
    const auto* sample = files ? dynamic_cast<const CT2DefaultSample*>(files->GetDefaultObject(0)) : nullptr;
    const CT2AnalysisCond* conditions = sample ? sample->GetAnalysisCond() : nullptr;
    if (conditions && conditions->m_mercury)
        return std::make_shared<CMercuryProperties>(*conditions->m_mercury);
    return std::make_shared<CMercuryProperties>();
}

} // namespace

CSelectPenCalState::CSelectPenCalState(CPenCalWizard& wizard, BYTE mode)
    : CSelectStateBase(&wizard), m_wizard(wizard), m_mode(mode), m_data(wizard.GetPenCalData()),
      m_mercury(DefaultMercury()) {}

CSelectPenCalState::~CSelectPenCalState() {
    // The view's window can outlive the state (it is deleted on the loop's next turn).
    if (m_view)
        m_view->ForgetState();
}

UINT CSelectPenCalState::GetPortCount() const {
    return m_wizard.GetPortCount();
}

CSelectPenCalSubEditor* CSelectPenCalState::GetSubEditor() const {
    return m_view ? dynamic_cast<CSelectPenCalSubEditor*>(m_view->GetSubEditor()) : nullptr;
}

void CSelectPenCalState::CommitForm() {
    if (CSelectPenCalSubEditor* editor = GetSubEditor())
        editor->Commit();
}

void CSelectPenCalState::OnButton1() {
    CommitForm();
    m_wizard.OnButton1();
}

void CSelectPenCalState::OnButton0() {
    CommitForm();
    m_wizard.OnButton0();
}

void CSelectPenCalState::OnButton3() {
    // Before the first pass nothing is asked. After it, any answer but yes keeps the page open.
    if (m_data->m_passes != 0 && !AskUserYesNoId(kIdsLeaveQuestion).IsYes())
        return;
    m_wizard.OnButton3();
}

void CSelectPenCalState::OnViewMade() {
    // The fields are attached now: the form shows its values and flags.
    if (CSelectPenCalSubEditor* editor = GetSubEditor())
        editor->Recompute();
}

void CSelectPenCalState::OnErrorsChanged(bool hasErrors) {
    // An error overrides the flag: with flag 1 and an error the button gets 0, and with flag 1 and
    // no error it gets 1.
    m_wizard.SetButtonEnabled(0, !hasErrors && m_button0 ? 1 : 0);
    m_wizard.SetButtonEnabled(1, !hasErrors && m_button1 ? 1 : 0);
}

void CSelectPenCalState::UpdateWizardButtons() {
    // With a view the call comes back to OnErrorsChanged with the view's own error state. Without
    // one, the flags alone decide.
    if (m_view)
        m_view->UpdateErrorState();
    else
        OnErrorsChanged(false);
}

void CSelectPenCalState::KeepChoices(CSelectStateView& view) {
    if (auto* editor = dynamic_cast<CSelectPenCalSubEditor*>(view.GetSubEditor()))
        m_keptForm = editor->KeepValues();
}

CSubEditor* CSelectPenCalState::CreateSubEditor(CSelectStateView* view) {
    if (!view)
        return nullptr;
    auto* editor = new CSelectPenCalSubEditor(view, this, m_mode);
    // Layout 4 is the calibration form's. The Recompute below runs before the view has attached
    // its fields, so OnViewMade repeats it once they can show the result.
    view->LayOut(4, GetPortCount());
    editor->Recompute();
    return editor;
}
