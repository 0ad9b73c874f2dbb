// File selection: the file selector and its form, the multi-file selector, the file dialog and
// its filter, folder fields and browse combos.

#include "forms/files/ComboAddBrowseCtrl.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerShell.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/MMFileFilter.h"
#include "platform/window/MdiFrameWnd.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kBrowseTextId = 2840;
constexpr UINT kOpenFileCaptionId = 2849;
constexpr UINT kOpenKindCaptionId = 2848;
constexpr UINT kSelectorPromptId = 2430;
constexpr int kBrowseRecordKind = 4;
constexpr WORD kDisplayNameAttribute = 4;
constexpr UINT kFileAndDescriptionId = 5181;
constexpr char16_t kBullet = u'\u2022';

// The captions that name a document kind in the singular, by file-type descriptor; other types
// are named by their descriptor's title.
struct SBrowseCaption {
    int descriptorId;
    UINT captionId;
};
constexpr SBrowseCaption kBrowseCaptions[] = {
    {1, 1613}, {2, 2842}, {4, 2843}, {6, 2844}, {11, 2845}, {40, 2846}, {15, 2847}, {20, 2847},
};

// Both characters must be there: a bullet alone, or one followed directly by a letter, is ordinary
// text and keeps its bullet. The length is tested first so that neither GetAt reads past the end.
bool HasMarker(const CStr& text) {
    return text.GetLength() >= 2 && text.GetAt(0) == kBullet && text.GetAt(1) == u' ';
}

// Null when the main window is no MDI frame, when no child is active, or when the active child is
// not a CContainer. A dynamic_cast of null gives null, so callers have just the one result to
// test.
CCoordSubset* ActiveEditorDocument() {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    auto* container = frame ? dynamic_cast<CContainer*>(frame->MDIGetActive()) : nullptr;
    return container ? container->GetDataObject() : nullptr;
}

// The file is open as a document made in memory, which no save has written yet.
bool IsMadeInMemory(const CFileManager& catalogue, const CFileSpec& file) {
    // All four conditions are needed: a file that is not listed as open, or whose entry holds no
    // valid file object, counts as one on the disk, and BrowseDescription then reads it through
    // the catalogue.
    const FileData* open = catalogue.GetOpenFiles().FindBySpec(file);
    return open && open->file && open->file->IsValid() && !open->file->IsOpen();
}

} // namespace

// The table is asked first, then the descriptor's title, then the general caption. Descriptors 15
// and 20 share caption 2847, so the table need not be one to one.
CStr BrowseCaption(const CStr& mask) {
    const FileDescriptor& descriptor = FindFileDescriptor(CFileSpec(mask));
    for (const SBrowseCaption& caption : kBrowseCaptions) {
        if (caption.descriptorId == descriptor.id)
            return CStr(caption.captionId);
    }
    // Descriptor 0 takes the general caption even if it has a title.
    if (descriptor.id == 0 || descriptor.GetTitle().IsEmpty())
        return CStr(kOpenFileCaptionId);
    return CStr(FormatFromResource(kOpenKindCaptionId) % descriptor.GetTitle().ToWide());
}

// For A.SMP, the descriptions "a.smp" and "a" both give just the file name, since case is ignored;
// "Blood" gives the file name and the description, joined by the resource format.
CStr FileEntryText(const CFileSpec& file, const CStr& description) {
    const CStr fileName = file.GetFileName();
    // A description says nothing more when it is the file's own name, or only the mark that stands
    // for a sample's number (a method's identification template).
    const bool saysMore = !description.IsEmpty() && description.CompareNoCase(fileName) != 0 &&
                          description.CompareNoCase(file.GetName()) != 0 && description != CStr(u"$");
    if (!saysMore)
        return fileName;
    return CStr(FormatFromResource(kFileAndDescriptionId) % fileName % description);
}

// Empty without a catalogue, and callers then show the file name alone. A file on the disk is read
// again at each call, so a loop that already has the descriptions should use the NamesFile
// overload that takes one.
CStr BrowseDescription(const CFileSpec& file) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    // A document made in memory and not saved yet has nothing on the disk to read: what it will be
    // described as is kept by the frame until its first save. Nothing of its folder is looked at
    // (on a share, each look is a call answered late).
    if (IsMadeInMemory(*catalogue, file)) {
        IContainerShell* shell = GetContainerShell();
        return shell ? shell->GetPendingAttribute(file.GetPath(), kDisplayNameAttribute) : CStr();
    }
    // The file may have been written since the catalogue read it: that one file is read again.
    RefreshCatalogueFile(file);
    return catalogue->GetFileAttribute(file, kDisplayNameAttribute);
}

CStr BrowseDisplayName(const CFileSpec& file) {
    return FileEntryText(file, BrowseDescription(file));
}

bool NamesFile(const CStr& name, const CFileSpec& file) {
    // The empty test comes first, so that an empty name costs no catalogue read.
    return !name.IsEmpty() && NamesFile(name, file, BrowseDescription(file));
}

// With A.SMP described as "Blood", both the combined entry text and "Blood" name the file, but
// "A.SMP" alone does not. The bare file name matches when the description is empty or adds nothing
// to it.
bool NamesFile(const CStr& name, const CFileSpec& file, const CStr& description) {
    if (name.IsEmpty())
        return false;
    // Names kept before the lists named their files: the description alone, else the file name.
    const CStr earlier = description.IsEmpty() ? file.GetFileName() : description;
    return name == FileEntryText(file, description) || name == earlier;
}

std::vector<int> BrowseAttributeGroups(const CStr& mask) {
    if (mask.CompareNoCase(CStr(u"*.ADP")) == 0)
        return {};
    const CCoordSubset* document = ActiveEditorDocument();
    // Without an active document the type is taken as 0, which ends in the default case.
    switch (document ? document->GetSubsetType() : 0) {
    case 300:
        return {1, 5};
    case 501:
        return {2, 5};
    case 901:
        return {2, 1};
    default:
        return {};
    }
}

// Writes exactly the two characters that HasMarker looks for and GetItemText cuts off; the three
// must change together.
CStr BrowseEntryText(const CStr& browseText) {
    CStr text;
    text += kBullet;
    text += u' ';
    text += browseText;
    return text;
}

// The bound text and the file type are kept as plain pointers and used by later browses, so both
// must outlive the combo. The folder's time starts at 0, so the first FoldersChanged reports a
// change for any folder with a nonzero write time.
CComboAddBrowseCtrl::CComboAddBrowseCtrl(int controlId, CStr* boundName, CFileSelectorInfo* fileType,
                                         const CStr& mask)
    : CMMComboBoxField(controlId), m_boundName(boundName), m_browseText(kBrowseTextId), m_mask(mask),
      m_fileType(fileType), m_strategy(std::make_shared<CComboBrowseCreate>()) {
    if (m_fileType)
        m_folderTimes[m_fileType->GetFolder()] = 0;
}

// Null puts the default strategy back, because RunBrowseAction calls the strategy without testing
// it.
void CComboAddBrowseCtrl::SetCreationStrategy(std::shared_ptr<CComboBrowseCreate> strategy) {
    m_strategy = strategy ? std::move(strategy) : std::make_shared<CComboBrowseCreate>();
}

bool CComboAddBrowseCtrl::Attach(CMMBaseView* view) {
    if (!CMMComboBoxField::Attach(view))
        return false;
    // Read after the base class has attached the control: this is the entry a cancelled browse
    // returns to.
    m_previousSelection = GetCurSel();
    return true;
}

BOOL CComboAddBrowseCtrl::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const bool picked = msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE;
    // Stays -1 for every other message, which then goes straight to the base class.
    const int selection = picked ? GetCurSel() : -1;
    if (selection < 0 || GetItemText(selection) != m_browseText)
        return CMMComboBoxField::OnChildNotify(msg, wParam, lParam, result);
    // After a successful browse the new file is already selected, so the base class handles the
    // notification for that file and not for the browse entry.
    if (RunBrowseAction())
        return CMMComboBoxField::OnChildNotify(msg, wParam, lParam, result);
    // Nothing was chosen: the field goes on as if the list had never been touched.
    m_selection = GetCurSel();
    return FALSE;
}

void CComboAddBrowseCtrl::OnEditChanged() {
    if (!m_boundName)
        return;
    // The low two style bits hold the combo's type: 1 is simple, 2 drop-down with an edit box, 3
    // list only. Only type 2 stores the typed text; the others, and a field without a window,
    // store an empty text.
    const bool editable = GetSafeHwnd() && (GetStyle() & 0x3) == CBS_DROPDOWN;
    *m_boundName = editable ? CStr(GetWindowText()) : CStr();
}

// Comparisons with m_browseText rely on this: the browse entry is recognised whether it was added
// with the marker or without it.
CStr CComboAddBrowseCtrl::GetItemText(int index) {
    CStr text = CMMComboBoxField::GetItemText(index);
    return HasMarker(text) ? text.Mid(2, text.GetLength() - 2) : text;
}

// The browse result is not needed here, because the selection is read again afterwards. After a
// cancelled browse the earlier entry is stored once more, and the result is false if that entry
// names no file.
bool CComboAddBrowseCtrl::OnSelectionChanged() {
    RunBrowseAction();
    StoreSelection();
    return GetItemData(GetCurSel()) != kNoFile;
}

// No selection, or an entry that names no file, leaves the bound values as they were.
void CComboAddBrowseCtrl::StoreSelection() {
    const int selection = GetCurSel();
    if (selection < 0)
        return;
    const DWORD index = GetItemData(selection);
    if (index == kNoFile || index >= m_paths.size())
        return;
    BindChoice(m_paths[index], GetItemText(selection));
}

void CComboAddBrowseCtrl::BindChoice(const CStr& path, const CStr& name) {
    if (m_boundName)
        *m_boundName = m_bindsPath ? path : name;
    if (m_boundFile)
        *m_boundFile = path;
}

// A text bound to the display name is never returned, since it cannot be compared as a path.
CStr CComboAddBrowseCtrl::BoundPath() const {
    if (m_boundFile && !m_boundFile->IsEmpty())
        return *m_boundFile;
    if (m_bindsPath && m_boundName)
        return *m_boundName;
    return CStr();
}

// Browsing comes first, so that a selected browse entry has been replaced by a file before the
// selection is read. After a cancel that returns to an entry without a file, the result is false.
bool CComboAddBrowseCtrl::GetBrowseSelection(CFileSpec& file) {
    RunBrowseAction();
    return GetSelectedFile(file, false);
}

void CComboAddBrowseCtrl::AddBrowseItem() {
    AddItem(BrowseEntryText(m_browseText), kNoFile, false);
    if (GetSafeHwnd())
        m_previousSelection = GetCurSel();
}

int CComboAddBrowseCtrl::IndexOfPath(const CStr& path) const {
    // Runs from the end, so that of two equal paths the one added last is found. With three paths
    // i takes the values 2, 1 and 0; an empty list never enters the loop.
    for (std::size_t i = m_paths.size(); i-- > 0;) {
        if (!path.IsEmpty() && CFileSpec(m_paths[i]) == CFileSpec(path))
            return static_cast<int>(i);
    }
    return -1;
}

// On false, file is left untouched.
bool CComboAddBrowseCtrl::GetSelectedFile(CFileSpec& file, bool lookUp) {
    DWORD index = GetItemData(GetCurSel());
    if (index == kNoFile) {
        if (!lookUp)
            return false;
        int found = IndexOfPath(BoundPath());
        // Runs only when the path search found nothing and the text holds a display name. The last
        // listed match wins, and each comparison may read that file's description again.
        for (std::size_t i = m_paths.size(); found < 0 && !m_bindsPath && i-- > 0;) {
            if (m_boundName && !m_paths[i].IsEmpty() && NamesFile(*m_boundName, CFileSpec(m_paths[i])))
                found = static_cast<int>(i);
        }
        if (found < 0)
            return false;
        index = static_cast<DWORD>(found);
    }
    if (index >= m_paths.size())
        return false;
    file = CFileSpec(m_paths[index]);
    return true;
}

// False means either that another entry is selected or that no file was added; callers that need
// to know which must look at the selection.
bool CComboAddBrowseCtrl::RunBrowseAction() {
    const int selection = GetCurSel();
    if (selection < 0 || GetItemText(selection) != m_browseText) {
        m_previousSelection = GetCurSel();
        return false;
    }
    const FileTypeRecord* shared = FindFileTypeRecord(kBrowseRecordKind);
    if (!shared)
        return false;
    // A copy, so that this dialog's caption and flags do not reach other users of the shared
    // record.
    FileTypeRecord record = *shared;
    record.title = BrowseCaption(m_mask);
    record.okLabel = CStr(kSelectorPromptId);
    record.multiSelect = 0;
    // Only a strategy that can create documents lets the user name a file that does not exist.
    record.mustExist = m_strategy->CanCreate() ? 0 : 1;
    CFileSpec start;
    start.SetFolder(m_fileType ? m_fileType->GetFolder() : CStr());
    // For the mask "*.SMP" the selector starts at the file type's folder followed by "*.SMP".
    start.SetFileName(CStr(u"*", CFileSpec(m_mask).GetExtension()));
    CStr chosen;
    {
        CFileSelector selector(record, start.GetPath(), m_fileType, 0, CStr(), nullptr);
        selector.AddFileTypeByMask(m_mask);
        if (!selector.Run()) {
            SelectIndex(m_previousSelection, true);
            m_previousSelection = GetCurSel();
            return false;
        }
        chosen = selector.GetSelectedPath();
    }
    // The browse entry is taken out and added again after the new file, which keeps it last. If
    // something else is last, nothing is removed.
    const int last = static_cast<int>(GetCount()) - 1;
    if (last >= 0 && GetItemText(last) == m_browseText)
        DeleteString(static_cast<UINT>(last));
    const CFileSpec file(chosen);
    // Comes before the display name is read, because that name includes the file's description.
    if (!file.FileExists() && m_strategy->CanCreate())
        m_strategy->Create(file);
    const CStr name = BrowseDisplayName(file);
    m_paths.push_back(file.GetPath());
    // The item carries this position: with three paths listed, the new file gets 3. Paths are only
    // appended here, so the numbers held by earlier items stay valid.
    const int pathIndex = static_cast<int>(m_paths.size()) - 1;
    const int item = AddItem(name, static_cast<DWORD>(pathIndex), true);
    AddItem(m_browseText, kNoFile, false);
    SetSel(item, true);
    BindChoice(file.GetPath(), name);
    m_previousSelection = GetCurSel();
    return true;
}

bool CComboAddBrowseCtrl::FoldersChanged() {
    bool changed = false;
    // The loop does not stop at the first difference: each folder's new time must be noted, or the
    // next call would report the same change again.
    for (auto& [folder, time] : m_folderTimes) {
        CFileSpec spec;
        spec.SetFolder(folder);
        const std::int64_t now = spec.GetFolderWriteTime();
        if (now != time) {
            time = now;
            changed = true;
        }
    }
    return changed;
}
