/*
 * Supplies the building blocks from which the service-test forms are put together. Some functions
 * add fields bound directly to the sample information, others turn the reported status into field
 * modes, and the rest deal with files: variant masks, the selector dialog and the combo that
 * imports a part. The prefix field works on a text of its own, filled from the record on refresh
 * and written back on commit. Forms add their fields first and then apply the status.
 */
#include "service/editors/ScrEditorParts.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "forms/editors/MMIEditor.h"
#include "forms/editors/SubEditor.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/info/SampleStatusMode.h"
#include "sample/measured/editors/PartFileCombo.h"
#include "service/document/ScrSampleInfo.h"
#include "service/document/ScrSegmentSubset.h"
#include "service/editors/ScrPartImport.h"

namespace {

enum EScrIdentControl : int {
    kScrText1 = 1012,
    kScrLabel1 = 1000,
    kScrText2 = 1043,
    kScrLabel2 = 1031,
    kScrPrefix = 504,
    kScrHiddenA = 1066,
    kScrHiddenB = 1056,
};

bool ScrFormHasControl(CMMIEditor& editor, int id) {
    CWnd* window = editor.GetWnd();
    return window && window->GetDlgItem(id);
}

} // namespace

CScrPrefixField::CScrPrefixField(int controlId, CScrSampleInfo* info, int limit)
    : CMMTextEditField(controlId, &prefixText, limit), m_info(info) {}

void CScrPrefixField::Refresh() {
    // Without a record the field keeps the text it has.
    if (m_info)
        prefixText = m_info->GetShortCode();
    CMMTextEditField::Refresh();
}

int CScrPrefixField::CommitChange() {
    const int result = CMMTextEditField::CommitChange();
    // Runs after the base commit, which has to accept the input first. A text equal to the
    // record's is not written, so committing an untouched field leaves the record alone.
    if (result && m_info && !(prefixText == m_info->GetShortCode()))
        m_info->SetFileNamePrefix(prefixText);
    return result;
}

bool NScrEditorParts::ApplyStatus(CMMIEditor& editor, unsigned short& status) {
    WORD answered = 0;
    const bool known = QuerySampleStatus(editor, answered);
    // An unanswered query counts as status 0, which also makes the step list read-only below.
    status = known ? answered : 0;
    ApplySampleMode(editor, status);
    // All three must hold: a status was reported, it is the no-data one, and the window is not
    // read-only.
    return known && status == kStatusNoData && !IsInReadOnlyWindow(editor);
}

void NScrEditorParts::AddIdentFields(CMMIEditor& editor, CScrSampleInfo& info, int prefixLimit,
                                     unsigned short prefixMask) {
    editor.AddField(new CMMTextEditField(kScrText1, &info.EditIdentText(1), 51));
    editor.AddField(new CMMStaticField(kScrLabel1));
    editor.AddField(new CMMTextEditField(kScrText2, &info.EditIdentText(2), 41));
    editor.AddField(new CMMStaticField(kScrLabel2));
    // Not every form has the prefix control, so the field is made only where the control exists.
    if (ScrFormHasControl(editor, kScrPrefix)) {
        auto* prefix = new CScrPrefixField(kScrPrefix, &info, prefixLimit);
        // A mask of 0 leaves the prefix without a mode mask.
        if (editor.AddField(prefix) && prefixMask != 0)
            editor.AddModeField(prefix, prefixMask);
    }
    for (int hidden : {kScrHiddenA, kScrHiddenB}) {
        if (ScrFormHasControl(editor, hidden))
            editor.ShowControl(hidden, false);
    }
}

void NScrEditorParts::ShowIdentLabels(CMMIEditor& editor, const CScrSampleInfo& info) {
    // The cast gives null both for a missing field and for one of another type; the caption is
    // then skipped.
    if (auto* label = dynamic_cast<CMMStaticField*>(editor.FindField(kScrLabel1)))
        label->SetText(info.GetCaption(1));
    if (auto* label = dynamic_cast<CMMStaticField*>(editor.FindField(kScrLabel2)))
        label->SetText(info.GetCaption(2));
}

CStr NScrEditorParts::VariantMask(const char16_t* base, int variant) {
    // Only variant 1 changes the mask: "*.SRO" becomes "*.SRO-067", and any other variant keeps
    // the base.
    CStr mask(base);
    if (variant == 1)
        mask += CStr(u"-067");
    return mask;
}

bool NScrEditorParts::ChooseFile(CWnd* parent, int record, unsigned title, unsigned caption,
                                 const std::vector<CStr>& masks, CFileSpec& chosen) {
    const FileTypeRecord* shared = FindFileTypeRecord(record);
    if (!shared || masks.empty())
        return false;
    // The record belongs to a shared table, so the changes for this one dialog go into a copy.
    FileTypeRecord copy = *shared;
    copy.title = CStr(title);
    copy.okLabel = CStr(caption);
    copy.mask = masks.front();
    copy.multiSelect = 0;
    // What is read must be there; a name to save under need not.
    constexpr int kFirstScrSaveRecord = 15;
    // Record 4, used for importing, requires an existing file; record 16, used for saving, keeps
    // the setting from the table.
    if (record < kFirstScrSaveRecord)
        copy.mustExist = 1;
    // Tests live in the service-test folder, whichever record the selector takes.
    constexpr int kServiceTestFolder = 3;
    CFileSubsystem* files = GetFileSubsystem();
    // Null without a file subsystem; the selector then starts with no folder set.
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kServiceTestFolder) : nullptr;
    CFileSpec start;
    if (info)
        start.SetFolder(info->GetFolder());
    start.SetFileName(masks.front());
    CFileSelector selector(copy, start.GetPath(), info, 0, CStr(), parent);
    for (const CStr& mask : masks)
        selector.AddFileTypeByMask(mask);
    // Cancelling returns before chosen is assigned, so the caller's value stays untouched.
    if (!selector.Run())
        return false;
    chosen = CFileSpec(selector.GetSelectedPath());
    return !chosen.IsNull();
}

void NScrEditorParts::ShowWriteFailed(CWnd* parent) {
    constexpr unsigned kIdsWriteFailed = 2062;
    PostUserMessageId(kIdsWriteFailed, parent ? parent->GetSafeHwnd() : nullptr);
}

CPartFileCombo* NScrEditorParts::AddPartFileCombo(CSubEditor& owner, CMMIEditor& editor,
                                                  CScrSegmentSubset& part, int controlId,
                                                  const char16_t* baseMask) {
    // The service-test folder of the file subsystem's selectors.
    constexpr int kScrTestFilesSelector = 3;
    // The callbacks keep these pointers, not copies, so the part and the editor must outlive the
    // combo.
    CScrSegmentSubset* shown = &part;
    CMMIEditor* host = &editor;
    auto* combo = new CPartFileCombo(
        controlId, kScrTestFilesSelector, VariantMask(baseMask, part.GetVariant()),
        [shown] { return shown->GetText(); },
        [host, shown](const CFileSpec& spec) { return ImportScrPart(*host, *shown, spec); });
    // The mode mask is set only for a combo the form accepted.
    if (!owner.AddField(combo))
        return nullptr;
    editor.AddModeField(combo, kNameMask);
    return combo;
}
