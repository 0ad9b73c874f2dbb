#include "forms/files/DirSelectEditField.h"

#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/MMBaseView.h"

#include <chrono>

namespace {

constexpr int kFolderKind = 13;
constexpr int kMissingFolderError = 8;
// The folder's file system has not answered whether it is there.
constexpr int kSilentFolderError = 9;
constexpr UINT kIdsFolderNeeded = 1956;
// How long the field waits for the answer before it says the folder does not answer: a folder of
// this machine answers well within it.
constexpr std::chrono::milliseconds kFolderGrace{100};
// How often a held question is looked at.
constexpr UINT kAnswerTickMs = 100;
constexpr UINT_PTR kAnswerTimer = 0x4D44;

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
    } catch (...) {
        return kMissingFolderError;
    }
    const std::string folder = spec.GetLocalFolder();
    if (GetText().IsEmpty() || !spec.DriveExists() || folder.empty())
        return kMissingFolderError;
    switch (AskFolder(folder)) {
    case NPlatform::EFolderAnswer::kFolder:
        return FIELD_ERROR_NONE;
    case NPlatform::EFolderAnswer::kNoFolder:
        return kMissingFolderError;
    case NPlatform::EFolderAnswer::kNoAnswer:
        break;
    }
    return kSilentFolderError;
}

NPlatform::EFolderAnswer CMMDirSelectEditField::AskFolder(const std::string& folder) {
    // The folder asked last: a question still held is not asked again (a share that does not
    // answer holds one thread, however often the field checks itself), and a folder found there
    // stays found while the field shows it; a folder found missing is asked again, as it may have
    // been made since.
    if (m_probe && m_probeFolder == folder) {
        const NPlatform::EFolderAnswer answer = m_probe->AnswerNow(folder);
        if (answer != NPlatform::EFolderAnswer::kNoFolder)
            return answer;
    }
    m_probe = std::make_unique<NPlatform::CFolderProbe>(kFolderGrace);
    m_probeFolder = folder;
    const NPlatform::EFolderAnswer answer = m_probe->Answer(folder);
    if (answer == NPlatform::EFolderAnswer::kNoAnswer)
        WatchForAnswer();
    return answer;
}

void CMMDirSelectEditField::WatchForAnswer() {
    if (m_watching || !GetSafeHwnd())
        return;
    m_watching = SetTimer(kAnswerTimer, kAnswerTickMs) != 0;
}

void CMMDirSelectEditField::OnAnswerTick() {
    if (m_probe && m_probe->AnswerNow(m_probeFolder) == NPlatform::EFolderAnswer::kNoAnswer)
        return;
    KillTimer(kAnswerTimer);
    m_watching = false;
    ApplyValidation();
    // A folder typed and left while its file system was silent is taken now, as leaving the field
    // would have taken it.
    if (m_owner && IsDirty() && !HasError() && CWnd::GetFocus() != this) {
        CommitChange();
        Fire(static_cast<CMMField*>(this), FIELD_EVENT_COMMITTED, static_cast<DWORD>(m_controlId));
    }
}

LRESULT CMMDirSelectEditField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kAnswerTimer) {
        OnAnswerTick();
        return 0;
    }
    return CMMEditField::WindowProc(msg, wParam, lParam);
}

void CMMDirSelectEditField::LoadErrorText(int code) {
    // The form's own words for this error speak of a conflict; a red folder field needs a folder.
    if (code == kMissingFolderError) {
        m_errorText = CStr(kIdsFolderNeeded);
        return;
    }
    if (code == kSilentFolderError) {
        m_errorText = CStr(u"This folder does not answer.");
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
