/*
 * Ties each table entry to a path text, a Browse button and a Clear button. A click carries its
 * control id, and the handlers subtract the base id to find the row. Browse and ClearRow write
 * straight into the table's entry and store the shortened path in m_pathTexts; ShowPath then puts
 * it on the form and marks the owner modified. m_rows and m_pathTexts share the row index, so both
 * must be filled in step.
 */
#include "sample/report/editors/RefFileTableSubEditor.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/MMBaseView.h"
#include "sample/report/RefDataFile.h"

namespace {

// The sample-file question of the file dialogs, and the selector information of sample files.
constexpr int kSampleFileRecord = 3;
constexpr int kSampleSelectorInfo = 1;

} // namespace

CRefFileTableSubEditor::CRefFileTableSubEditor(CMMBaseView* view, const TRefDataFileTable& table,
                                               int selectorOptions)
    : CSubEditor(view), m_browseBaseId(table.GetIds().browseButtonBaseId),
      m_clearBaseId(table.GetIds().clearButtonBaseId), m_pathBaseId(table.GetIds().pathTextBaseId),
      m_selectorCaptionId(table.GetIds().selectorCaptionId), m_readOnly(table.GetIds().readOnly != 0),
      m_selectorOptions(selectorOptions) {}

bool CRefFileTableSubEditor::AddRow(CSpecAndID* row) {
    // The count before adding is the new row's index: the third row gets index 2 and, with a
    // Browse base of 100, button id 102.
    const int index = GetRowCount();
    if (!row || index >= kMaxRows)
        return false;
    m_rows.Add(row);
    m_pathTexts[static_cast<std::size_t>(index)] = row->spec.GetCompactPath(kPathChars);
    auto* path = new CMMStaticField(m_pathBaseId + index);
    if (AddField(path))
        path->SetText(m_pathTexts[static_cast<std::size_t>(index)]);
    auto* browse = new CMMButtonField(m_browseBaseId + index);
    auto* clear = new CMMButtonField(m_clearBaseId + index);
    const auto browseId = static_cast<DWORD>(m_browseBaseId + index);
    const auto clearId = static_cast<DWORD>(m_clearBaseId + index);
    if (AddField(browse))
        browse->Subscribe(this, &CRefFileTableSubEditor::OnBrowse, FIELD_EVENT_CLICK, browseId, browseId);
    if (AddField(clear))
        clear->Subscribe(this, &CRefFileTableSubEditor::OnClear, FIELD_EVENT_CLICK, clearId, clearId);
    if (m_readOnly) {
        browse->Enable(false);
        clear->Enable(false);
    }
    return true;
}

void CRefFileTableSubEditor::Refresh() {
    // The texts come from m_pathTexts, not from the entries, so code that changes an entry must
    // update its text there too.
    for (int row = 0; row < GetRowCount(); ++row)
        if (CMMField* path = FindField(m_pathBaseId + row))
            path->SetText(m_pathTexts[static_cast<std::size_t>(row)]);
}

bool CRefFileTableSubEditor::Browse(int row) {
    // A row outside the table gives null, which ends the call before a dialog is shown.
    CSpecAndID* target = row >= 0 && row < GetRowCount() ? m_rows[static_cast<WORD>(row)] : nullptr;
    const FileTypeRecord* shared = FindFileTypeRecord(kSampleFileRecord);
    if (!target || !shared)
        return false;
    // The record is looked up in a shared table, so the caption is set on a copy and other file
    // dialogs keep theirs.
    FileTypeRecord record = *shared;
    record.title = CStr(static_cast<UINT>(m_selectorCaptionId));
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelector selector(record, CStr(), files ? &files->FindSelectorInfo(kSampleSelectorInfo) : nullptr,
                           m_selectorOptions, CStr(), GetOwner() ? GetOwner()->GetWnd() : nullptr);
    // A cancelled dialog or an empty choice leaves the entry, its text and the modified state
    // untouched.
    if (!selector.Run() || selector.GetChosenPaths().empty())
        return false;
    target->spec = CFileSpec(selector.GetChosenPaths().front());
    target->id = selector.GetDescription();
    m_pathTexts[static_cast<std::size_t>(row)] = target->spec.GetCompactPath(kPathChars);
    ShowPath(row);
    return true;
}

void CRefFileTableSubEditor::ClearRow(int row) {
    CSpecAndID* target = row >= 0 && row < GetRowCount() ? m_rows[static_cast<WORD>(row)] : nullptr;
    if (!target)
        return;
    target->spec = CFileSpec();
    target->id = CStr();
    m_pathTexts[static_cast<std::size_t>(row)] = CStr();
    ShowPath(row);
}

void CRefFileTableSubEditor::ShowPath(int row) {
    // The new text replaces whatever was judged before, so the field is set back to valid with no
    // error.
    if (CMMField* path = FindField(m_pathBaseId + row)) {
        path->SetText(m_pathTexts[static_cast<std::size_t>(row)]);
        path->SetValid(true, FIELD_ERROR_NONE, true);
    }
    // Done even when the path field is missing, because the entry itself has already changed.
    if (GetOwner())
        GetOwner()->SetModified(true);
}

INT CRefFileTableSubEditor::OnBrowse(zEvent* event) {
    // With a base of 100, a click on control 103 gives row 3. Browse checks the range itself.
    Browse(static_cast<int>(event->id) - m_browseBaseId);
    return 1;
}

INT CRefFileTableSubEditor::OnClear(zEvent* event) {
    ClearRow(static_cast<int>(event->id) - m_clearBaseId);
    return 1;
}
