/*
 * Picks the form and the row editor from the wizard's kind and controls when the operator may go
 * on. The view takes the template from here first and later asks for its sub-editor. On button 1
 * the open sample editors are closed and saved, then the form is committed, and only then does the
 * wizard take over. That button is enabled only while the view has no errors and at least one
 * sample is loaded.
 */
#include "runs/select/SelectSampleState.h"

#include "forms/wizard/WizzardView.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "runs/select/HPSelectSamplesSubEditor.h"
#include "runs/select/LPSelectSamplesSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "runs/types/AnalysisWizardType.h"

namespace {

constexpr UINT kLPAnalysisTemplate = 30020;
constexpr UINT kHPAnalysisTemplate = 30021;
constexpr UINT kLPReferenceTemplate = 30052;
constexpr UINT kHPReferenceTemplate = 30053;

} // namespace

CSelectSampleState::CSelectSampleState(CAnalysisWizard& wizard)
    : CSelectStateBase(&wizard), m_wizard(wizard) {}

CSelectSampleState::~CSelectSampleState() {
    // The view's window can outlive the state (it is deleted on the loop's next turn, and the
    // wizard, with this state, may go first when the unit goes).
    if (m_view)
        m_view->ForgetState();
}

UINT CSelectSampleState::TemplateForKind(int kind) {
    // A kind outside 1 to 3 gets the low-pressure analysis form, but CreateSubEditor makes rows
    // for it only when it is 0.
    switch (kind) {
    case 1:
        return kLPReferenceTemplate;
    case 2:
        return kHPAnalysisTemplate;
    case 3:
        return kHPReferenceTemplate;
    default:
        return kLPAnalysisTemplate;
    }
}

UINT CSelectSampleState::GetTemplateId() const {
    return TemplateForKind(m_wizard.GetKind());
}

int CSelectSampleState::GetModelCode() const {
    return m_wizard.GetType().GetUnit().ModelCode();
}

void CSelectSampleState::OnButton1() {
    if (m_view) {
        if (auto* rows = dynamic_cast<CAnalysisSamplesSubEditor*>(m_view->GetSubEditor())) {
            // An editor window that refuses to close keeps the selection where it is.
            if (!rows->CloseEditorsAndSave())
                return;
            // The rows take up the samples as the closed editors left them before Commit writes
            // from the rows.
            rows->Refresh();
        }
        m_view->Commit();
    }
    m_wizard.OnButton1();
}

void CSelectSampleState::OnButton3() {
    m_wizard.OnButton3();
}

void CSelectSampleState::OnErrorsChanged(bool hasErrors) {
    // Counted afresh at each call, so an empty selection keeps button 1 off even on a page without
    // errors.
    const bool anySample = m_wizard.GetType().GetSamplesData()->CountLoadedSamples() != 0;
    m_wizard.SetButtonEnabled(1, !hasErrors && anySample ? 1 : 0);
}

CSubEditor* CSelectSampleState::CreateSubEditor(CSelectStateView* view) {
    if (!view)
        return nullptr;
    const int kind = m_wizard.GetKind();
    CSelectSamplesSubEditor* editor = nullptr;
    if (kind == 0 || kind == 1)
        editor = new CLPSelectSamplesSubEditor(view, this);
    else if (kind == 2 || kind == 3)
        editor = new CHPSelectSamplesSubEditor(view, this);
    if (!editor)
        return nullptr;
    // The editor settles its port count when it is constructed, so it has to exist before the
    // layout. The kind also picks the layout: 3, for instance, hides controls 1074 to 1077 as
    // well.
    view->LayOut(kind, editor->GetPortCount());
    return editor;
}

void CSelectSampleState::KeepChoices(CSelectStateView& view) {
    if (auto* editor = dynamic_cast<CSelectSamplesSubEditor*>(view.GetSubEditor()))
        editor->KeepChoices();
}

CAnalysisWizard::TSelectStateFactory MakeSelectSampleStateFactory() {
    // The state keeps a reference to the wizard, so the wizard has to outlive it.
    return [](CAnalysisWizard& wizard) -> std::unique_ptr<CWizzardState> {
        return std::make_unique<CSelectSampleState>(wizard);
    };
}
