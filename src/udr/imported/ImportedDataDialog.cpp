/*
 * Lets the operator import text files into a sample's pore data list and delete sets from it. An
 * import goes from the file selector through ImportImportedPoreDataFile, which converts the text
 * and has the parser fill the list; a deletion works from the selected rows. Both end in
 * RefreshList, which rebuilds the rows from the list and then sets the buttons. The dialog holds
 * only a reference to the list, so the list must outlive it.
 */
#include "udr/imported/ImportedDataDialog.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/lists/MMListBoxField.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"
#include "udr/imported/ImportedPoreDataParser.h"
#include "udr/imported/ImportedPoreDataSetList.h"
#include "udr/imported/ImportedStrings.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

// Keys both the file type record and the selector information, from which OnImport takes the
// starting folder.
constexpr int kImportFileRecord = 1;

} // namespace

bool ImportImportedPoreDataFile(const CStr& path, CImportedPoreDataSetList& list, HWND parent) {
    const CFileSpec spec(path);
    const std::string local = spec.GetLocalPath();
    // The messages name the file as this system writes it, not in its stored form.
    const CStr shown = local.empty() ? spec.GetDisplayPath() : CStr(NPlatform::Utf8ToUtf16(local));
    int openError = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(local, false, openError);
    if (!file) {
        PostFileErrorMessage(openError, shown);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(*file)), std::istreambuf_iterator<char>());
    // The whole file is read and converted to UTF-8 before parsing, so the parser works on one
    // encoding.
    std::istringstream text(ImportedTextToUtf8(bytes), std::ios::binary);
    CStr message;
    CImportedPoreDataParser().ImportDataSets(text, list, message, shown);
    if (!message.IsEmpty())
        PostUserMessage(message, parent);
    // Tells that the file was opened, not that sets were added; what the parser has to say reaches
    // the operator through the message.
    return true;
}

CImportedDataDialog::CImportedDataDialog(CWnd* parent, CImportedPoreDataSetList& list)
    : CMMFormDialog(parent, kTemplate), m_list(list) {
    m_listField = new CMMListBoxField(ID_LIST);
    if (!AddField(m_listField)) {
        m_listField = nullptr;
        // Without the list the buttons are not created either, and their pointers stay null.
        return;
    }
    m_listField->Subscribe(this, &CImportedDataDialog::OnSelectionChanged, LIST_EVENT_SELECTION, 0, 0);
    m_importField = new CMMButtonField(ID_IMPORT);
    if (AddField(m_importField))
        m_importField->Subscribe(this, &CImportedDataDialog::OnImportClicked, FIELD_EVENT_CLICK, 0, 0);
    else
        m_importField = nullptr;
    m_deleteField = new CMMButtonField(ID_DELETE);
    if (AddField(m_deleteField))
        m_deleteField->Subscribe(this, &CImportedDataDialog::OnDeleteClicked, FIELD_EVENT_CLICK, 0, 0);
    else
        m_deleteField = nullptr;
}

BOOL CImportedDataDialog::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    RefreshList();
    return result;
}

void CImportedDataDialog::RefreshList() {
    // The rows need the list's window control, so a call before it exists does nothing.
    if (!m_listField || !m_listField->GetControl())
        return;
    m_listField->ResetContent();
    // The set's position is stored as item data, and OnDelete reads it back to know what to
    // remove.
    for (std::size_t i = 0; i < m_list.GetCount(); ++i)
        m_listField->AddItem(m_list.At(i).GetName(), static_cast<DWORD>(i), false);
    if (m_list.GetCount() > 0)
        m_listField->SetSel(0, true);
    // Comes after the selection is made, since the delete button depends on it; an empty list
    // leaves nothing selected and the button disabled.
    UpdateButtons();
}

void CImportedDataDialog::UpdateButtons() {
    if (m_importField)
        m_importField->Enable(!m_list.IsFull());
    if (m_deleteField && m_listField)
        m_deleteField->Enable(!m_listField->GetSelectedIndices().empty());
}

void CImportedDataDialog::OnImport() {
    const FileTypeRecord* base = FindFileTypeRecord(kImportFileRecord);
    if (base == nullptr)
        return;
    // A copy is changed, so the title and flags set here do not alter the shared record.
    FileTypeRecord record = *base;
    record.title = CStr(kIdsImportFileTitle);
    record.multiSelect = 0;
    record.mustExist = 1;
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kImportFileRecord) : nullptr;
    CFileSpec start;
    if (info)
        start.SetFolder(info->GetFolder());
    start.SetFileName(CStr(u"*.TXT"));
    CFileSelector selector(record, start.GetPath(), info, 0, CStr(), this);
    selector.AddFileTypeByMask(CStr(u"*.TXT"));
    if (!selector.Run())
        return;
    ImportImportedPoreDataFile(selector.GetSelectedPath(), m_list, GetSafeHwnd());
    // Done whatever the import returned, so the rows and buttons match the list in either case.
    RefreshList();
}

void CImportedDataDialog::OnDelete() {
    if (!m_listField)
        return;
    std::vector<int> selected = m_listField->GetSelectedIndices();
    // From the last, so that the indexes still to go stay where they are.
    std::sort(selected.rbegin(), selected.rend());
    for (const int index : selected) {
        // The rows are not rebuilt until the loop ends, so their item data still holds the old
        // positions. With rows 1 and 3 selected, set 3 goes first and position 1 is still right
        // for the second removal.
        if (index >= 0)
            m_list.RemoveAt(m_listField->GetItemData(index));
    }
    RefreshList();
}

INT CImportedDataDialog::OnImportClicked(zEvent* /*event*/) {
    OnImport();
    return 1;
}

INT CImportedDataDialog::OnDeleteClicked(zEvent* /*event*/) {
    OnDelete();
    return 1;
}

INT CImportedDataDialog::OnSelectionChanged(zEvent* /*event*/) {
    // Selecting or clearing rows changes whether there is anything to delete, so the buttons are
    // set again.
    UpdateButtons();
    return 0;
}
