/*
 * Runs the sub-editors of one or two destinations and can undo what they wrote. Each constructor
 * copies its destinations before building editors that change them directly, so OK has nothing to
 * transfer and Cancel copies the saved state back.
 */
#include "reportsys/gui/dest/ReportDestDlg.h"

#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMSpinButtonField.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"

namespace {

// A copies value still waiting to be committed could otherwise be written into the destination
// after it was restored.
void DropPendingCommit(CReportDestSubEditor* editor) {
    if (editor && editor->GetCopiesField())
        editor->GetCopiesField()->CancelPendingCommit();
}

} // namespace

CReportDestDlg::CReportDestDlg(CWnd* parent, CReportDest* destination, bool switchForm, bool noName)
    : CMMFormDialog(parent, switchForm ? IDD_REPORT_DEST_SWITCH : IDD_REPORT_DEST_FILE), m_dest(destination) {
    if (!m_dest)
        return;
    // The copy comes first: building the sub-editor may already give the destination a folder.
    m_destCopy.CopyFrom(*m_dest);
    m_reportEditor = m_dest->CreateSubEditor(this);
    if (switchForm)
        m_reportEditor->AddReportSwitch();
    else
        m_reportEditor->SetupFileField(noName);
}

CReportDestDlg::CReportDestDlg(CWnd* parent, CReportDest* reportDestination, CReportDest* exportDestination)
    : CMMFormDialog(parent, IDD_REPORT_DEST_TWO), m_dest(reportDestination), m_second(exportDestination) {
    // Both copies are taken before either editor exists; if the two pointers named the same
    // destination, the second copy would otherwise contain changes made by the first editor.
    if (m_dest)
        m_destCopy.CopyFrom(*m_dest);
    if (m_second)
        m_secondCopy.CopyFrom(*m_second);
    if (m_dest) {
        m_reportEditor = m_dest->CreateSubEditor(this);
        m_reportEditor->AddReportSwitch();
    }
    if (m_second) {
        m_exportEditor = m_second->CreateExportSubEditor(this);
        m_exportEditor->AddExportSwitch();
    }
}

CReportDestDlg::CReportDestDlg(CWnd* parent, UINT templateId, CReportDest* exportDestination)
    : CMMFormDialog(parent, templateId), m_second(exportDestination) {
    if (!m_second)
        return;
    m_secondCopy.CopyFrom(*m_second);
    m_exportEditor = m_second->CreateExportSubEditor(this);
}

CReportDestDlg::~CReportDestDlg() = default;

CMMComboBoxTypedField<unsigned short>* CReportDestDlg::GetSelectionField() const {
    return m_exportEditor ? m_exportEditor->GetSelectionField() : nullptr;
}

bool CReportDestDlg::AttachFields() {
    const bool attached = CMMFormDialog::AttachFields();
    if (m_okField)
        m_okField->Enable(true);
    // The editors refresh only after the base class has attached the fields, so that their values
    // can reach the controls.
    if (m_reportEditor)
        m_reportEditor->Refresh();
    if (m_exportEditor)
        m_exportEditor->Refresh();
    return attached;
}

bool CReportDestDlg::CanCloseWithOK() {
    return !HasErrors() && CMMFormDialog::CanCloseWithOK();
}

void CReportDestDlg::OnCancel() {
    CMMFormDialog::OnCancel();
    // The base class may leave the dialog open, so the destinations are restored only once it
    // reports the cancel as done.
    if (IsCancelled())
        RestoreOnCancel();
}

void CReportDestDlg::RestoreOnCancel() {
    DropPendingCommit(m_reportEditor);
    DropPendingCommit(m_exportEditor);
    if (m_dest)
        m_dest->CopyFrom(m_destCopy);
    if (m_second)
        m_second->CopyFrom(m_secondCopy);
}

CExportDestDlg::CExportDestDlg(CWnd* parent, CReportDest* destination, bool noName)
    : CReportDestDlg(parent, IDD_EXPORT_DEST_FILE, destination) {
    // The editor is null when no destination was given. The base constructor leaves the file name
    // to this class because noName is known only here.
    if (m_exportEditor)
        m_exportEditor->SetupFileField(noName);
}

CMMComboBoxTypedField<unsigned short>* CExportDestDlg::GetSelectionField() const {
    return CReportDestDlg::GetSelectionField();
}

void CExportDestDlg::RestoreOnCancel() {
    CReportDestDlg::RestoreOnCancel();
}
