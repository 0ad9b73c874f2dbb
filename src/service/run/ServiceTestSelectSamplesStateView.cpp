/*
 * Shows the test choice and passes what the operator does to the select state, which holds the
 * choice and the rules. On the user-diagnostics page a new combo selection goes to the state,
 * whose returned facts fill the controls; on the service page a sub-editor handles the test's row
 * and a button opens the report destination. Operator text flows from the edit field into the
 * state's shared text, and from there into the test. Whatever changes the choice or the field
 * errors ends in UpdateNext, which alone weighs both for the Next button.
 */
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FolderAttrCache.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/dest/ReportDestDlg.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "service/run/ServiceTemplateComboField.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesState.h"
#include "service/run/ServiceTestSlotSubEditor.h"
#include "service/run/ServiceTestWizard.h"

#include <string>

namespace {

// The template combo, telling the page when another template is chosen.
class CTemplateCombo : public CServiceTemplateComboField {
public:
    CTemplateCombo(CStr* path, const CStr& mask, CServiceTestSelectSamplesStateView& page)
        : CServiceTemplateComboField(CServiceTestSelectSamplesStateView::kTemplateCombo, path, mask, false),
          m_page(page) {}
    // The page is told after the base has dealt with the change, because it reads the selection
    // back from the combo.
    bool OnSelectionChanged() override {
        const bool result = CFileSelectComboField::OnSelectionChanged();
        m_page.OnTemplateSelected();
        return result;
    }

private:
    CServiceTestSelectSamplesStateView& m_page;
};

// A free function because the base class needs the page number before any member of the view
// exists. Without a state it gives 0.
UINT PageOf(const CServiceTestSelectSamplesState* state) {
    if (!state)
        return 0;
    return state->IsUserDiagnostics() ? CServiceTestSelectSamplesStateView::kUserDiagPage
                                      : CServiceTestSelectSamplesStateView::kServicePage;
}

} // namespace

CServiceTestSelectSamplesStateView::CServiceTestSelectSamplesStateView(CServiceTestSelectSamplesState* state,
                                                                       CWizzardView* host)
    : CMMFormView(host ? host->GetFrame() : nullptr, PageOf(state), CRect(), true), m_state(state),
      m_samples(state ? state->GetSamples() : nullptr), m_pageId(PageOf(state)) {
    // Without a state or a window the view stays unregistered and has no fields; CreateView sees
    // the missing handle and deletes it.
    if (!m_state || !GetSafeHwnd())
        return;
    m_state->SetView(this);
    if (m_pageId == kServicePage) {
        m_samplesEditor = new CServiceTestSlotSubEditor(this, m_samples);
        auto* button = new CMMButtonField(kDestButton);
        if (AddField(button))
            button->Subscribe(this, &CServiceTestSelectSamplesStateView::OnDestButton, FIELD_EVENT_CLICK,
                              kDestButton, kDestButton);
    } else {
        // The combo keeps a reference to this page and calls it on each selection, so it must not
        // be used after the page is gone.
        m_templateCombo = new CTemplateCombo(&m_templatePath, m_samples->GetTestMask(), *this);
        AddField(m_templateCombo);
        m_newNameField = new CMMStaticField(kNewNameStatic);
        AddField(m_newNameField);
        // The operator field is added when the dialog has its control; later uses of
        // m_operatorField therefore test for null.
        if (GetDlgItem(kOperatorEdit)) {
            m_operatorField = new CMMTextEditField(
                kOperatorEdit, &CServiceTestSelectSamplesState::OperatorText(), kOperatorLimit);
            AddField(m_operatorField);
        }
        // The page's check box is the report switch the end of the run reads.
        auto* dest = new CReportDestSubEditor(this, &m_state->GetWizard().GetReportDest());
        dest->AddReportSwitch();
    }
    // Runs after the fields of either page have been added, and before the combo's selection is
    // touched below.
    AttachFields();
    // Both controls show values stored in the test or template, so they are disabled against
    // typing. An id the page lacks is skipped.
    for (int id : {kNoteEdit, kTestValueEdit})
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(FALSE);
    if (m_templateCombo) {
        // The operator chooses: no template is taken before that.
        if (m_templateCombo->GetCount() > 0)
            m_templateCombo->SetCurSel(-1);
        OnTemplateSelected();
    }
    // Needed even after OnTemplateSelected, since ShowTemplate returns before its own UpdateNext
    // when no template is chosen, and the service page does not go through it at all.
    UpdateNext();
}

CServiceTestSelectSamplesStateView::~CServiceTestSelectSamplesStateView() {
    // Null when the state went first: its destructor has called ForgetState, and there is nobody
    // left to tell.
    if (m_state)
        m_state->ForgetView(this);
}

void CServiceTestSelectSamplesStateView::SetStaticText(int id, const CStr& text) {
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(std::u16string_view(text.Value()));
}

CFileSpec CServiceTestSelectSamplesStateView::GetComboTemplate() const {
    CFileSpec file;
    // A failed query returns a fresh empty spec, so nothing the call may have put into file
    // reaches the caller.
    if (!m_templateCombo || !m_templateCombo->GetSelectedFile(file, false))
        return CFileSpec();
    return file;
}

void CServiceTestSelectSamplesStateView::OnTemplateSelected() {
    if (!m_state || !m_templateCombo)
        return;
    ShowTemplate(GetComboTemplate());
}

void CServiceTestSelectSamplesStateView::ShowTemplate(const CFileSpec& chosen) {
    // An empty choice changes nothing: the controls keep their texts and the state keeps its
    // template.
    if (!m_state || chosen.IsNull() || chosen.GetName().IsEmpty())
        return;
    // Must precede the Refresh below, as this call puts the template's operator into the shared
    // text that the field displays.
    const CServiceTestSelectSamplesState::STemplateFacts facts = m_state->OnTemplateSelected(chosen);
    if (m_operatorField)
        m_operatorField->Refresh();
    SetStaticText(kNoteEdit, facts.note);
    CStr value;
    value = std::to_string(facts.testValue);
    SetStaticText(kTestValueEdit, value);
    SetStaticText(kConfirmStatic, facts.confirmation);
    // The name was worked out inside OnTemplateSelected above. It is a proposal: Next searches
    // again, so the file created may be called something else.
    if (!m_state->GetNewTestFile().IsNull())
        SetStaticText(kNewNameStatic, m_state->GetNewTestFile().GetFileName());
    // The state has just enabled Next unconditionally; this takes that back if a field is in
    // error.
    UpdateNext();
}

void CServiceTestSelectSamplesStateView::CommitOperatorText() {
    if (m_samplesEditor)
        m_samplesEditor->Refresh();
    // The field's pending input goes into the shared text first, because the state copies that
    // text into the test in the last step. The other way round the test would get the previous
    // text.
    if (m_operatorField)
        m_operatorField->CommitChange();
    if (m_state)
        m_state->CommitOperatorText();
}

void CServiceTestSelectSamplesStateView::UpdateNext() {
    // The conditional covers the whole && expression: 1 with no field errors and a choice made,
    // otherwise 0.
    if (m_state)
        m_state->SetButtonEnabled(1, !HasErrors() && m_state->CanGoOn() ? 1 : 0);
}

void CServiceTestSelectSamplesStateView::EditDestination() {
    if (!m_state)
        return;
    // A reference, so that the assignment after OK changes the wizard's own destination, which its
    // record stores.
    CReportDest& wizardDest = m_state->GetWizard().GetReportDest();
    // The dialog edits a copy: a cancelled dialog leaves the destination as it was.
    CReportDest copy(wizardDest);
    CReportDestDlg dialog(AfxGetMainWnd(), &copy, true, false);
    if (dialog.DoModal() == IDOK)
        wizardDest = copy;
}

INT CServiceTestSelectSamplesStateView::OnDestButton(zEvent* /*event*/) {
    EditDestination();
    return 1;
}

void CServiceTestSelectSamplesStateView::RefreshAll() {
    if (m_samplesEditor)
        m_samplesEditor->Refresh();
    // The rows and fields are refreshed before UpdateNext, so the button is judged on what the
    // page now shows.
    CMMFormView::RefreshAll();
    UpdateNext();
}

void CServiceTestSelectSamplesStateView::OnFieldError(CMMField* field) {
    // The base handles the error before UpdateNext asks HasErrors; the same order holds when an
    // error is cleared.
    CMMFormView::OnFieldError(field);
    UpdateNext();
}

void CServiceTestSelectSamplesStateView::OnFieldErrorCleared(CMMField* field) {
    CMMFormView::OnFieldErrorCleared(field);
    UpdateNext();
}
