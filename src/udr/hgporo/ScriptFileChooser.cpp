/*
 * Lets the operator pick script files and reports how reading them went. ChooseScriptFiles runs
 * the selector and hands the chosen paths to ReadScriptFiles; ReportScriptFileBatch then turns the
 * batch into messages and tells the caller whether its files may be used.
 */
#include "udr/hgporo/ScriptFileChooser.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "udr/hgporo/UDRTypeIds.h"

namespace {

// The system file dialog's record, and the scripts folder's selector information.
constexpr int kScriptFileRecord = 1;
constexpr int kScriptSelectorInfo = 16;
constexpr UINT kIdsScriptFileDescription = 2433;
constexpr int kPyDescriptor = 31;
constexpr int kPywDescriptor = 32;

} // namespace

SScriptFileBatch ChooseScriptFiles(UINT captionId, int maxFiles, CWnd* parent) {
    SScriptFileBatch cancelled;
    cancelled.code = kScriptFilesCancelled;
    const FileTypeRecord* base = FindFileTypeRecord(kScriptFileRecord);
    if (base == nullptr)
        return cancelled;
    // The record is copied so that the title and flags of this call do not alter the one in the
    // table.
    FileTypeRecord record = *base;
    record.title = CStr(captionId);
    record.multiSelect = maxFiles > 1 ? 1 : 0;
    record.mustExist = 1;
    CFileSubsystem* files = GetFileSubsystem();
    // Null only when there is no file subsystem; the start path then gets no folder here.
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kScriptSelectorInfo) : nullptr;
    CFileSpec start;
    if (info)
        start.SetFolder(info->GetFolder());
    start.SetFileName(CStr(u"*.PY"));
    CFileSelector selector(record, start.GetPath(), info, 0, CStr(kIdsScriptFileDescription), parent);
    selector.AddFileTypes({kPyDescriptor, kPywDescriptor}, CStr(IDS_UDR_SCRIPT_FILES_TITLE));
    if (!selector.Run())
        return cancelled;
    return ReadScriptFiles(selector.GetChosenPaths(), maxFiles);
}

bool ReportScriptFileBatch(const SScriptFileBatch& batch, HWND parent) {
    const CStr message = ScriptFileMessage(batch.code, batch.codeFile);
    if (!message.IsEmpty())
        PostUserMessage(message, parent);
    // A refusal ends here, so unreadable files are not listed after it. A true answer does not
    // promise any files: every chosen one may have been unreadable.
    if (!batch.MayAdd())
        return false;
    for (const CStr& file : batch.unreadable)
        PostUserMessage(ScriptFileUnreadableMessage(file), parent);
    return true;
}
