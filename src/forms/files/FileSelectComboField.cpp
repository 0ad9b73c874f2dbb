#include "forms/files/FileSelectComboField.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FolderAttrCache.h"
#include "forms/files/FileTypeTable.h"

namespace {

constexpr WORD kKindAttribute = 2;

} // namespace

CFileSelectComboField::CFileSelectComboField(int controlId, CFileSelectorInfo* fileType, CStr* boundName,
                                             const CStr& mask, const CStr& noneText, bool showCurrentName,
                                             const CStr& requiredKind)
    : CComboAddBrowseCtrl(controlId, boundName, fileType, mask), m_showCurrentName(showCurrentName ? 1 : 0),
      m_requiredKind(requiredKind), m_noneEntry(1), m_noneText(noneText) {}

CFileSelectComboField::CFileSelectComboField(int controlId, CFileSelectorInfo* fileType, CStr* boundName,
                                             const CStr& mask, bool showCurrentName, const CStr& requiredKind)
    : CComboAddBrowseCtrl(controlId, boundName, fileType, mask), m_showCurrentName(showCurrentName ? 1 : 0),
      m_requiredKind(requiredKind), m_noneEntry(0) {}

void CFileSelectComboField::SetNameAndRefill(const CStr& name) {
    if (m_boundName)
        *m_boundName = name;
    Refill(true);
}

void CFileSelectComboField::Refresh() {
    Refill(true);
}

void CFileSelectComboField::OnDropDown() {
    m_listOpening = true;
    Refill(true);
    m_listOpening = false;
}

void CFileSelectComboField::AddBrowseItem() {
    Refill(false);
}

bool CFileSelectComboField::GetBrowseSelection(CFileSpec& file) {
    return GetSelectedFile(file, false);
}

void CFileSelectComboField::Refill(bool force) {
    if (!FoldersChanged() && !force)
        return;
    ResetContent();
    m_paths.clear();
    if (m_noneEntry) {
        AddItem(m_noneText, kNoFile, false);
        m_paths.emplace_back();
    }
    const CStr boundPath = BoundPath();
    m_currentNameItem = -1;
    if (m_showCurrentName && m_boundName && !m_boundName->IsEmpty()) {
        if (!m_bindsPath) {
            m_currentNameItem = AddItem(*m_boundName, kNoFile, true);
            m_paths.emplace_back();
        } else {
            // The document's file leads under its name, as the file itself.
            const CFileSpec current(boundPath);
            m_paths.push_back(current.GetPath());
            AddItem(BrowseDisplayName(current), static_cast<DWORD>(m_paths.size() - 1), true);
        }
    }
    FillFiles();
    CComboAddBrowseCtrl::AddBrowseItem();
}

// A file type's document kind names where its files are gathered only through a library of the
// system, and this system has none: the files are those of the combo's own file-type folder. (The
// document kind is no directory kind: taken as one, the penetrometer files were looked for in the
// service templates' folder, so the combos listed only files chosen or made through them.)
CStr CFileSelectComboField::FilesFolder() const {
    return m_fileType ? m_fileType->GetFolder() : CStr();
}

void CFileSelectComboField::AddFile(const CFileSpec& file, const CStr& text, bool select) {
    // The document's own file, listed first already under the current name, is not listed twice.
    const CStr bound = BoundPath();
    const bool isBound = !bound.IsEmpty() && CFileSpec(bound) == file;
    if (isBound && m_showCurrentName && m_bindsPath && IndexOfPath(bound) >= 0)
        return;
    if (TakeAsCurrentEntry(file, text))
        return;
    m_paths.push_back(file.GetPath());
    const int item = AddItem(text, static_cast<DWORD>(m_paths.size() - 1), select);
    // A document that names its file selects that file, whatever its display name.
    if (isBound)
        SelectIndex(item, true);
}

bool CFileSelectComboField::TakeAsCurrentEntry(const CFileSpec& file, const CStr& text) {
    if (m_bindsPath || m_currentNameItem < 0 || !m_boundName || text != *m_boundName ||
        GetItemData(m_currentNameItem) != kNoFile)
        return false;
    // The name the document keeps is this file's entry: the entry leading the list becomes the
    // file's, rather than the same text standing twice. (A name that is only a file's description,
    // as a part keeps it, may be that of several files and names none of them.)
    m_paths.push_back(file.GetPath());
    SetItemData(m_currentNameItem, static_cast<DWORD>(m_paths.size() - 1));
    return true;
}

void CFileSelectComboField::FillFiles() {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return;
    CFileSpec folder;
    folder.SetFolder(FilesFolder());
    std::vector<CatalogRecord> records;
    catalogue->CollectFileData(folder, records, {}, {},
                               m_listOpening ? EWalkQuestion::MayAsk : EWalkQuestion::Quiet);
    const CFileSpec pattern(CStr(u"*", CFileSpec(m_mask).GetExtension()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        CFileSpec file;
        file.SetFolder(records[i].folder.IsEmpty() ? folder.GetFolder() : records[i].folder);
        file.SetFileName(records[i].fileName);
        if (!m_requiredKind.IsEmpty() && catalogue->GetFileAttribute(file, kKindAttribute) != m_requiredKind)
            continue;
        if (!file.MatchesPattern(pattern) || !AcceptFile(file))
            continue;
        const CStr text = FileEntryText(file, records[i].description);
        const bool select = i == 0 && (!m_boundName || m_boundName->IsEmpty());
        AddFile(file, text, select);
    }
}
