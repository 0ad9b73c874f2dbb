#include "forms/files/DirSelectEditField.h"

#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/MMBaseView.h"

namespace {

constexpr int kFolderKind = 13;
constexpr int kMissingFolderError = 8;
constexpr UINT kIdsFolderNeeded = 1956;

} // namespace

CMMDirSelectEditField::CMMDirSelectEditField(int controlId, CStr* boundFolder)
    : CMMEditField(controlId), m_boundFolder(boundFolder) {}

bool CMMDirSelectEditField::Attach(CMMBaseView* view) {
    if (GetSafeHwnd())
        return true;
    if (!CMMEditField::Attach(view))
        return false;
    Refresh();
    return true;
}

void CMMDirSelectEditField::Enable(bool enable) {
    CMMEditField::Enable(enable);
    if (!GetSafeHwnd())
        return;
    SetDirty(true);
    ApplyValidation();
}

int CMMDirSelectEditField::Validate() {
    if (GetSafeHwnd() && !IsEnabled())
        return FIELD_ERROR_NONE;
    CFileSpec spec;
    try {
        spec.SetFolder(GetText());
        if (!GetText().IsEmpty() && spec.DriveExists() && spec.FolderExists())
            return FIELD_ERROR_NONE;
    } catch (...) {
    }
    return kMissingFolderError;
}

void CMMDirSelectEditField::LoadErrorText(int code) {
    // The form's own words for this error speak of a conflict; a red folder field needs a folder.
    if (code == kMissingFolderError) {
        m_errorText = CStr(kIdsFolderNeeded);
        return;
    }
    CMMEditField::LoadErrorText(code);
}

void CMMDirSelectEditField::ApplyValidation() {
    Revalidate();
    if (GetSafeHwnd())
        Invalidate();
}

void CMMDirSelectEditField::Refresh() {
    // The folder is shown with this system's separators, as the operator types it; both forms
    // name the same folder when the text is read back.
    if (GetSafeHwnd() && m_boundFolder)
        WriteWindowText(CFileSpec(*m_boundFolder).GetDisplayPath());
    ApplyValidation();
}

void CMMDirSelectEditField::WriteWindowText(const CStr& text) {
    const BYTE saved = m_notify;
    m_notify = 0;
    SetText(text);
    m_notify = saved;
}

void CMMDirSelectEditField::SetFolderText(const CStr& text) {
    if (!m_boundFolder)
        return;
    CFileSpec spec;
    spec.SetFolder(text);
    // Folder identity keeps its case here: "Data" and "DATA" are two folders.
    if (*m_boundFolder == spec.GetFolder() || *m_boundFolder == text)
        return;
    *m_boundFolder = text;
    WriteWindowText(text);
    SetDirty(true);
    ApplyValidation();
}

int CMMDirSelectEditField::CommitChange() {
    if (Validate() == FIELD_ERROR_NONE)
        SetFolderText(GetText());
    return CMMField::CommitChange();
}

void CMMDirSelectEditField::OnAfterUpdate() {
    ApplyValidation();
    const BYTE saved = m_notify;
    m_notify = 0;
    SetFolderText(GetText());
    m_notify = saved;
    if (m_owner && !HasError())
        Fire(static_cast<CMMField*>(this), FIELD_EVENT_COMMITTED, static_cast<DWORD>(m_controlId));
}

void CMMDirSelectEditField::OnBrowse() {
    const FileTypeRecord* record = FindFileTypeRecord(kFolderKind);
    if (!record || !m_boundFolder)
        return;
    CFileSpec start;
    start.SetFolder(*m_boundFolder);
    start.SetFileName(CStr(u"*.*"));
    CFileSelector selector(*record, start.GetPath(), nullptr, 0, CStr(), nullptr);
    if (!selector.Run())
        return;
    WriteWindowText(selector.GetSelectedPath());
    OnAfterUpdate();
}
