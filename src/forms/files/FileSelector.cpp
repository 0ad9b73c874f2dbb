/*
 * Lets the user choose files or a folder, either through a registered system dialog or through a
 * form with a list of catalogue records; Run decides by the record's kind. In the form, a change
 * of folder goes through RefreshCatalogue, which probes the folder, reads it into m_records and
 * ends in FillList, while a change of mask or status filter refills the rows from the records
 * already read. A folder that is slow to answer is followed by a timer, and m_folderLook or
 * m_folderListing stays set while it is pending. List rows hold raw pointers into m_records, so
 * rows must be removed or refilled whenever the records change. Both ways leave the chosen paths
 * in m_chosen.
 */
#include "forms/files/FileSelector.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/DirSelectEditField.h"
#include "forms/files/MMFileFilter.h"
#include "forms/files/QuietFileListing.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/runtime/FolderProbe.h"
#include "platform/window/FolderNamesLook.h"
#include "platform/window/WaitCursor.h"

#include <boost/format.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <thread>

namespace {

// Ids of string resources. Titles are loaded by constructing a CStr from the id, messages by
// FormatFromResource, which then receives a path or file name.
constexpr int kIdsAllFilesTitle = 1378;
constexpr int kIdsSeveralFiles = 1642;
constexpr int kIdsCatalogueRefused = 1398;
constexpr int kIdsCannotOpen = 1404;
constexpr int kIdsStatusOutsideMask = 1518;
constexpr int kIdsStatusUnsuitable = 1519;
constexpr int kIdsMustExist = 1504;
// Base of a run of six column titles. The offset belongs to the kind of column, not to its
// position, so 1636 + 4 heads the application column even when the status column before it is left
// out.
constexpr int kFirstColumnTitle = 1636;
// Attribute number of a file's status. Exclude conditions and direct reads of the attribute must
// use the same number to speak of the same value.
constexpr int kStatusAttribute = 3;
constexpr int kExtraAttribute = 9;
// Opens a file only far enough to read its attributes.
constexpr int kAttributesOnly = 512;
// AddFileType accepts ids from this one to the last, plus the PNG id below; other ids are ignored.
constexpr int kFirstDescriptorId = 1;
constexpr int kLastDescriptorId = 56;
// The PNG pictures, offered beside metafiles and bitmaps by the picture chooser.
constexpr int kPngDescriptorId = 58;
// The selector kind that chooses a folder, not files.
constexpr int kFolderKind = 13;
// How long the form waits for the folder's names before it shows itself without them: a folder of
// this machine answers well within it, and is listed as the form opens.
constexpr std::chrono::milliseconds kFolderGrace{100};
// How long a folder may stay silent before the list says that it does not answer.
constexpr std::chrono::milliseconds kSilentNoteAfter{1000};
// How often the form looks whether the folder has answered.
constexpr UINT kLookTickMs = 50;
// WindowProc compares timer messages with this id, so that ticks of other timers still reach the
// base class.
constexpr UINT_PTR kLookTimer = 0x4653;

// One dialog pointer serves all selectors. It is returned by reference so that the setter can
// exchange it, and nothing here deletes it, so whoever registers a dialog must keep it alive while
// it is set.
ISystemFileDialog*& SystemDialogSlot() {
    static ISystemFileDialog* dialog = nullptr;
    return dialog;
}

// May stay null: the form then gets no destination part, and a choice made through the system
// dialog is accepted without editing its destination.
IDestinationEditor*& DestinationEditorSlot() {
    static IDestinationEditor* editor = nullptr;
    return editor;
}

// While this is null, FileStatusText takes its names from the built-in table alone.
FileStatusNamer& StatusNamerSlot() {
    static FileStatusNamer namer = nullptr;
    return namer;
}

bool HasWildcardChars(const CStr& text) {
    return text.Find(u'*') >= 0 || text.Find(u'?') >= 0;
}

// A separator after the first character makes a typed name a path.
bool LooksLikePath(const CStr& text) {
    // The search starts at index 1, so "\plan" still counts as a name while "c:\plan" and "a/b"
    // count as paths.
    return text.Find(u'\\', 1) >= 0 || text.Find(u'/', 1) >= 0;
}

// Conditions carry their value as text, so status code 16 enters the exclude list as "16".
CStr DecimalText(int value) {
    CStr text;
    text = std::to_string(value);
    return text;
}

// Builds the three-way result from operator< alone; texts of which neither is less count as equal.
int CompareTexts(const CStr& a, const CStr& b) {
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    return 0;
}

// Compares rather than subtracts, because the difference of two file times need not fit an int.
template <class T> int CompareValues(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Title and mask must both match, ignoring case. The same mask under another title is a different
// entry.
bool FileFilterList::Contains(const CStr& title, const CStr& mask) const {
    return std::any_of(entries.begin(), entries.end(), [&](const FileFilterEntry& e) {
        return e.title.CompareNoCase(title) == 0 && e.mask.CompareNoCase(mask) == 0;
    });
}

// Returns false for a pair already listed, which leaves the list and its order as they were.
bool FileFilterList::Add(const CStr& title, const CStr& mask) {
    if (Contains(title, mask))
        return false;
    entries.push_back({title, mask});
    return true;
}

// Built at the first call, because the texts come from string resources, and shared from then on.
// Each row pairs a text id with a code, and the row order is the order in the status combo. Apart
// from 0, the "all" entry, each code is a single bit, which lets it be tested against a status
// mask.
const std::vector<FileStatusEntry>& FileStatusList() {
    static const std::vector<FileStatusEntry> list = [] {
        const int rows[][2] = {{1505, 0}, {1506, 1},  {1514, 16}, {1507, 2},
                               {1508, 4}, {1510, 32}, {1511, 64}, {1509, 8}};
        std::vector<FileStatusEntry> out;
        for (const auto& row : rows)
            out.push_back({CStr(static_cast<UINT>(row[0])), row[1]});
        return out;
    }();
    return list;
}

// Folds two high codes onto entries the table has: 256 is shown as 16 and 512 as 32. Other codes
// pass unchanged.
int MapStatusCode(int code) {
    if (code == 256)
        return 16;
    if (code == 512)
        return 32;
    return code;
}

// Turns a status attribute into readable text. " 256 " is trimmed, read as 256, mapped to 16 and
// named by the namer or the table. Text that is not wholly a number, such as "2x", comes back
// exactly as it was given.
CStr FileStatusText(const CStr& attribute) {
    CStr trimmed(attribute);
    trimmed.Trim();
    int status = 0;
    const std::string narrow = trimmed.GetNarrow();
    // from_chars stops at the first character it can't use without calling that an error, so the
    // end pointer has to be checked as well.
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), status);
    // Status 0 is the "all" entry of the filter, not a file's state.
    if (narrow.empty() || error != std::errc() || end != narrow.data() + narrow.size() || status == 0)
        return attribute;
    const int code = MapStatusCode(status);
    // The registered namer is asked first with the mapped code; an empty answer falls through to
    // the table.
    if (const FileStatusNamer namer = StatusNamerSlot()) {
        if (CStr name = namer(code); !name.IsEmpty())
            return name;
    }
    for (const FileStatusEntry& entry : FileStatusList()) {
        if (entry.code == code)
            return entry.text;
    }
    return attribute;
}

// Returns the namer that was set before, so that a caller can put it back later. The two setters
// below work the same way.
FileStatusNamer CFileSelector::SetFileStatusNamer(FileStatusNamer namer) {
    return std::exchange(StatusNamerSlot(), namer);
}

ISystemFileDialog* CFileSelector::SetSystemFileDialog(ISystemFileDialog* dialog) {
    return std::exchange(SystemDialogSlot(), dialog);
}

IDestinationEditor* CFileSelector::SetDestinationEditor(IDestinationEditor* editor) {
    return std::exchange(DestinationEditorSlot(), editor);
}

CFileSelector::CFileSelector(const FileTypeRecord& record, const CStr& initialPath, CFileSelectorInfo* info,
                             int statusMask, const CStr& description, CWnd* parent)
    : CFileSelector(record, static_cast<UINT>(record.templateId), initialPath, info, statusMask, description,
                    parent) {}

// Settles the folder first, then the mask, then the file name, since each depends on the one
// before. The record is kept by address and must outlive the selector. The fields come last
// because they are bound to the members filled here.
CFileSelector::CFileSelector(const FileTypeRecord& record, UINT templateId, const CStr& initialPath,
                             CFileSelectorInfo* info, int statusMask, const CStr& description, CWnd* parent)
    : CMMFormDialog(parent ? parent : AfxGetMainWnd(), templateId), m_record(&record), m_info(info),
      m_parentWnd(parent ? parent : AfxGetMainWnd()), m_description(description), m_statusMask(statusMask) {
    // The state to return to: OnCancelClose copies it back into the destination.
    m_destinationCopy.CopyFrom(m_destination);
    // The record's own mask is a placeholder entry. While isDefault is set, the first type added
    // explicitly replaces it.
    m_filters.entries.push_back({CStr(), record.mask});
    m_filters.isDefault = true;

    m_initialFile = CFileSpec(initialPath);
    // A start path without a folder takes the folder remembered in the info object. If the
    // remembered location is a system library file, its whole path is taken instead, as such a
    // file is itself treated as a folder below.
    if (m_initialFile.GetFolder().IsEmpty() && info && !info->GetFolder().IsEmpty()) {
        if (IsSystemLibraryFile(info->GetLocation()))
            m_initialFile.SetPath(info->GetLocation().GetPath());
        else
            m_initialFile.SetFolder(info->GetFolder());
    }
    // A bare name has no folder that could be missing: it simply starts in the program folder
    // instead of telling the user about a folder nobody named.
    if (m_initialFile.GetFolder().IsEmpty())
        m_initialFile.SetFolder(ProgramFolderText());
    else
        EnsureFolderIfAnswering(m_initialFile, 0, CStr());

    if (!record.title.IsEmpty())
        SetTitle(record.title);

    // For a system library file the path of the file is the folder to list, so its name is not
    // offered as the file to choose.
    const bool library = IsSystemLibraryFile(m_initialFile);
    m_folder = library ? m_initialFile.GetPath() : m_initialFile.GetFolder();
    m_folderText = m_folder;
    // The first rule that applies gives the mask: the extension of the start file behind a star,
    // then the record's mask, then "*.*" when there is no remembered file name, and last that
    // remembered name itself.
    if (!library && !m_initialFile.GetExtension().IsEmpty())
        m_mask = CStr(u"*", m_initialFile.GetExtension());
    else if (!record.mask.IsEmpty())
        m_mask = record.mask;
    else if (library || !info || info->GetLocation().GetFileName().IsEmpty())
        m_mask = u"*.*";
    else
        m_mask = info->GetLocation().GetFileName();
    m_filters.currentMask = m_mask;
    SetDefaultFileType();

    // Without a start file the name field shows the mask, so the form opens as a filter with
    // nothing chosen yet.
    if (library || m_initialFile.GetFileName().IsEmpty())
        m_fileName = m_mask;
    else
        m_fileName = m_initialFile.GetFileName();

    // Kinds 1 and 2 are asked through the system dialog, so they need no fields of the form.
    if (record.kind != 1 && record.kind != 2)
        CreateFields();
}

CFileSelector::~CFileSelector() = default;

// Swaps the bare mask for the title and mask of a known type, if one fits. isDefault is left set,
// so a type added later still replaces this entry.
void CFileSelector::SetDefaultFileType() {
    const FileDescriptor& descriptor = FindFileDescriptor(CFileSpec(m_mask));
    if (descriptor.id == 0)
        return;
    m_filters.entries.clear();
    m_filters.entries.push_back({descriptor.GetTitle(), descriptor.mask});
}

// Creates the fields the record asks for and binds them to members, so a commit writes straight
// into m_fileName, m_folderText or m_description. After changing such a member in code, call
// Refresh on its field, or the form goes on showing the old text.
void CFileSelector::CreateFields() {
    auto* ok = new CMMButtonField(IDC_FSEL_OK);
    if (!m_record->okLabel.IsEmpty())
        ok->SetText(m_record->okLabel);
    AddField(ok);
    m_okButton = ok;
    m_okField = ok;

    if (m_record->hasNameField) {
        m_nameField = new CMMTextEditField(IDC_FSEL_NAME, &m_fileName, 0, 0x10200, 0, 0);
        m_nameField->Subscribe(this, &CFileSelector::OnNameEvent, FIELD_EVENT_COMMITTED, 0, 0);
        AddField(m_nameField);
    }
    if (m_record->hasChoiceCombo) {
        m_choiceValue = -1;
        m_choiceField = new CMMComboBoxTypedField<int>(IDC_FSEL_CHOICE, &m_choiceValue);
        AddField(m_choiceField);
        m_choiceLabel = new CMMStaticField(IDC_FSEL_CHOICE_LABEL);
        AddField(m_choiceLabel);
    }
    if (m_record->hasStatusFilter)
        CreateStatusField();
    if (m_record->hasDescriptionField) {
        m_descriptionField = new CMMTextEditField(IDC_FSEL_DESCRIPTION, &m_description, 51, 0x10020, 0, 0);
        AddField(m_descriptionField);
        m_descriptionLabel = new CMMStaticField(IDC_FSEL_DESCRIPTION_LABEL);
        AddField(m_descriptionLabel);
    }
    if (m_record->hasFolderField) {
        auto* folder = new CMMDirSelectEditField(IDC_FSEL_FOLDER, &m_folderText);
        folder->Subscribe(this, &CFileSelector::OnFolderEvent, FIELD_EVENT_COMMITTED, 0, 0);
        // The pointers are stored only once AddField has accepted the field; the browse button is
        // subscribed under the same condition.
        if (AddField(folder)) {
            m_folderField = folder;
            m_folderDirField = folder;
        }
        auto* browse = new CMMButtonField(IDC_FSEL_FOLDER_BROWSE);
        if (AddField(browse))
            browse->Subscribe(this, &CFileSelector::OnFolderBrowseEvent, FIELD_EVENT_CLICK, 0, 0);
    }
    m_fileNameCopy = m_fileName;
    m_descriptionCopy = m_description;
    m_maskCopy = m_mask;

    m_list = new CMMListCtrlField(IDC_FSEL_LIST, m_record->multiSelect != 0, &CFileSelector::CompareRecords);
    m_list->Subscribe(this, &CFileSelector::OnListSelectEvent, 3, 0, 0);
    m_list->Subscribe(this, &CFileSelector::OnListDoubleClickEvent, 5, 0, 0);
    // The order the user left last time, or the first column ascending without an info object.
    // CanCloseWithOK writes the current order back.
    m_sortColumn = m_info ? m_info->GetSortColumn() : 0;
    m_sortAscending = m_info ? m_info->GetSortAscending() != 0 : true;
    AddField(m_list);

    if (m_record->hasDestination)
        AddDestinationSubEditor();
}

// The destination receives the record's mask as its file name even when no editor is registered;
// just the editing part of the form depends on one.
void CFileSelector::AddDestinationSubEditor() {
    m_destination.SetFileName(m_record->destinationMask);
    IDestinationEditor* editor = DestinationEditorSlot();
    if (!editor)
        return;
    const bool exportKind = m_record->kind == 9;
    // Kind 9 chooses what is exported through its own choice combo when it has one.
    if (exportKind && m_record->hasChoiceCombo)
        return;
    editor->AddSubEditor(*this, m_destination, exportKind);
}

void CFileSelector::CreateStatusField() {
    m_statusField = new CMMComboBoxTypedField<int>(IDC_FSEL_STATUS, &m_statusValue);
    m_statusField->Subscribe(this, &CFileSelector::OnStatusEvent, 3, 0, 0);
    AddField(m_statusField);
    FillStatusCombo();
}

// Splits the status codes by m_statusMask: those that pass go into the combo, the others become
// exclude conditions, so their files are not listed at all. With mask 3, codes 1 and 2 are offered
// and 4, 8, 16, 32 and 64 are excluded. Mask 0 lets all codes pass. The "all" entry appears only
// if some code passes.
void CFileSelector::FillStatusCombo() {
    auto passes = [&](int code) { return m_statusMask == 0 || (code & m_statusMask) != 0; };
    const std::vector<FileStatusEntry>& list = FileStatusList();
    const auto n = std::count_if(list.begin(), list.end(),
                                 [&](const FileStatusEntry& e) { return e.code != 0 && passes(e.code); });
    for (const FileStatusEntry& entry : list) {
        if (entry.code == 0) {
            if (n > 0)
                m_statusField->AddItem(entry.text, 0, true);
            continue;
        }
        if (passes(entry.code))
            m_statusField->AddItem(entry.text, static_cast<DWORD>(entry.code), n == 0);
        else
            m_exclude.emplace_back(kStatusAttribute, DecimalText(entry.code), 0);
    }
}

// The event handlers merely forward, so that the methods behind them can also be called directly,
// as AttachFields and OnOK do.
INT CFileSelector::OnNameEvent(zEvent* /*event*/) {
    OnNameChanged();
    return 0;
}

INT CFileSelector::OnFolderEvent(zEvent* /*event*/) {
    OnFolderChanged();
    return 0;
}

INT CFileSelector::OnFolderBrowseEvent(zEvent* /*event*/) {
    // A chosen folder comes back as a commit of the folder field, which moves the list.
    if (m_folderDirField)
        m_folderDirField->OnBrowse();
    return 0;
}

INT CFileSelector::OnStatusEvent(zEvent* /*event*/) {
    OnStatusFilterChanged();
    return 0;
}

INT CFileSelector::OnListSelectEvent(zEvent* /*event*/) {
    OnListSelectionChanged();
    return 0;
}

INT CFileSelector::OnListDoubleClickEvent(zEvent* /*event*/) {
    OnListDoubleClicked();
    return 0;
}

// --- file types and conditions ---------------------------------------------------------------------

void CFileSelector::AddFileType(int descriptorId) {
    if ((descriptorId < kFirstDescriptorId || descriptorId > kLastDescriptorId) &&
        descriptorId != kPngDescriptorId)
        return;
    // Id 0 marks a descriptor that was not found.
    const FileDescriptor& descriptor = FindFileDescriptorById(descriptorId);
    if (descriptor.id == 0)
        return;
    // The placeholder goes only after the id has proved usable, so an ignored id leaves the
    // default filter standing.
    if (m_filters.isDefault) {
        m_filters.entries.clear();
        m_filters.isDefault = false;
    }
    m_filters.Add(descriptor.GetTitle(), descriptor.mask);
}

// A mask no descriptor knows gives id 0, which AddFileType turns away by its range check.
void CFileSelector::AddFileTypeByMask(const CStr& mask) {
    const FileDescriptor& descriptor = FindFileDescriptor(CFileSpec(mask));
    AddFileType(descriptor.id);
}

// The single types have to be added first, because the combined entry is put together from what
// the list already holds.
void CFileSelector::AddFileTypes(const std::vector<int>& ids, const CStr& combinedTitle) {
    if (m_filters.isDefault) {
        m_filters.entries.clear();
        m_filters.isDefault = false;
    }
    for (int id : ids)
        AddFileType(id);
    AddCombinedFileType(combinedTitle);
}

// Joins the masks of the single types into one entry at the front: "*.a" and "*.b" give "*.a;
// *.b". The separator "; " is also how a combined entry is recognised, here and in
// SelectGroupForType, so it must stay the same everywhere. With fewer than two single types there
// is nothing to combine.
void CFileSelector::AddCombinedFileType(const CStr& title) {
    // Only the single types count: a combined entry already listed must not be folded in again.
    CStr masks;
    int singles = 0;
    for (const FileFilterEntry& entry : m_filters.entries) {
        if (entry.mask.Find(u"; ") >= 0)
            continue;
        masks.AppendWithSeparator(entry.mask, CStr(u"; "));
        ++singles;
    }
    if (singles < 2)
        return;
    if (m_filters.Contains(title, masks))
        return;
    m_filters.entries.insert(m_filters.entries.begin(), FileFilterEntry{title, masks});
}

// Add this after the other types. Its mask has no "; ", so a later AddCombinedFileType would fold
// it in, and on a default list a later AddFileType would clear it away, as isDefault is not reset
// here.
void CFileSelector::AddAllFilesFilter() {
    m_filters.Add(CStr(static_cast<UINT>(kIdsAllFilesTitle)), CStr(u"*.*"));
}

// Copies the catalogue's include entries of one category to the end of the given list. Category 0
// and an absent catalogue leave the list unchanged, so the catalogue must exist by the time this
// is called.
void CFileSelector::AddAppCategoryConditions(std::vector<CAppNameEntry>& list, int category) {
    const CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue || category == 0)
        return;
    for (const CAppNameEntry& entry : catalogue->GetIncludeList()) {
        if (entry.category == category)
            list.push_back(entry);
    }
}

void CFileSelector::ExcludeAppCategory(int category) {
    AddAppCategoryConditions(m_exclude, category);
}

// Name conditions carry 0 in the place where status conditions carry kStatusAttribute. They take
// effect the next time the folder is listed.
void CFileSelector::ExcludeAppName(const CStr& name) {
    m_exclude.emplace_back(0, name, 0);
}

void CFileSelector::IncludeAppName(const CStr& name) {
    m_include.emplace_back(0, name, 0);
}

// Lets OK take all readable rows without a selection. Records that allow one file ignore the call,
// and OnListSelectionChanged switches the mode off again.
void CFileSelector::SetAllItemsMode() {
    if (m_record->multiSelect)
        m_allItemsMode = 1;
}

// Returns a reference, hence the static empty text for the case that nothing was chosen. A
// reference to a chosen path holds until m_chosen next changes.
const CStr& CFileSelector::GetSelectedPath() const {
    static const CStr empty;
    return m_chosen.empty() ? empty : m_chosen.front();
}

// --- the own form ------------------------------------------------------------------------------------

bool CFileSelector::AttachFields() {
    // The base class goes first: columns can be inserted only once the list has its control.
    const bool attached = CMMFormDialog::AttachFields();
    if (m_list && m_list->GetControl()) {
        m_list->InsertColumnChars(0, CStr(static_cast<UINT>(kFirstColumnTitle)), 13);
        m_list->InsertColumnChars(1, CStr(static_cast<UINT>(kFirstColumnTitle + 1)), 25);
        m_list->InsertColumnChars(2, CStr(static_cast<UINT>(kFirstColumnTitle + 2)), 15);
        // Optional columns close up: without a status field the application column sits at
        // position 3. AddListRow counts in the same way, and the two must be changed together, or
        // texts land under the wrong title.
        int column = 3;
        if (m_statusField)
            m_list->InsertColumnChars(column++, CStr(static_cast<UINT>(kFirstColumnTitle + 3)), 8);
        if (m_record->showsApplicationColumn)
            m_list->InsertColumnChars(column++, CStr(static_cast<UINT>(kFirstColumnTitle + 4)), 10);
        if (m_record->showsExtraColumn)
            m_list->InsertColumnChars(column, CStr(static_cast<UINT>(kFirstColumnTitle + 5)), 25);
    }
    // The filter is set before the folder is read, because FillList already consults
    // m_statusValue.
    if (m_statusField)
        SelectStatusFilter();
    RefreshCatalogue();
    // With a concrete start file its row may now be selected; this brings the name field and the
    // OK button into line with it.
    if (!m_initialFile.HasWildcards())
        OnListSelectionChanged();
    if (m_statusField && m_statusField->GetCurSel() > 0)
        OnStatusFilterChanged();
    if (!m_nameField && m_list && m_list->GetControl())
        m_list->SetFocus();
    // The dialog template can hold the choice controls although the record has no choice; they are
    // hidden then.
    if (!m_choiceField) {
        for (int id : {IDC_FSEL_CHOICE, IDC_FSEL_TEMPLATE_ITEM}) {
            if (CWnd* item = GetDlgItem(id))
                item->ShowWindow(SW_HIDE);
        }
    }
    return attached;
}

// Restores the remembered status filter. A status no longer offered falls back to "all": with only
// codes 1 and 2 in the combo, a remembered 8 ends as value 0.
void CFileSelector::SelectStatusFilter() {
    const int wanted = m_info ? m_info->GetStatusFilter() : 0;
    const int count = m_statusField->GetCount();
    int lastAll = -1;
    for (int i = 0; i < count; ++i) {
        const int value = static_cast<int>(m_statusField->GetItemData(i));
        if (value == wanted) {
            m_statusField->SelectIndex(i, true);
            m_statusValue = value;
            return;
        }
        if (value == 0)
            lastAll = i;
    }
    if (lastAll >= 0)
        m_statusField->SelectIndex(lastAll, true);
    m_statusValue = 0;
}

// The rows go before the records, since each row points to a record.
void CFileSelector::DropCatalogue() {
    if (m_list && m_list->GetControl())
        m_list->DeleteAllItems();
    m_records.clear();
}

// Starts over for m_folder. A look that is still pending is dropped first, or its late answer
// would fill the list with the wrong folder. Then the folder gets a short wait; if it answers,
// StartListing reads it, otherwise the timer takes over and OnLookTick continues. CollectRecords
// is the direct way, used when there is no local folder name, window or catalogue.
void CFileSelector::RefreshCatalogue() {
    StopLooking();
    m_records.clear();
    // Asked through the system dialog, the selector shows no list of its own: its folder is not
    // listed (the dialog lists it on threads of its own), which on a share would hold the program
    // for as long as the share likes.
    if (!m_list || !m_list->GetControl())
        return;
    m_list->DeleteAllItems();
    CFileSpec spec;
    spec.SetFolder(m_folder);
    const std::string folder = spec.GetLocalFolder();
    // The folder is listed on a thread once it has answered a look on a thread of its own, which a
    // share that does not answer holds instead.
    if (!folder.empty() && GetSafeHwnd() && GetFileCatalogue()) {
        m_folderLook = std::make_unique<NPlatform::CFolderNamesLook>(folder);
        m_lookStart = std::chrono::steady_clock::now();
        // Polls in steps of a millisecond, so a quick folder costs little more than its own answer
        // time.
        while (m_folderLook->AnswerNow() == NPlatform::CFolderNamesLook::EAnswer::kNoAnswer &&
               std::chrono::steady_clock::now() - m_lookStart < kFolderGrace)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Still silent after the grace period: m_folderLook stays set for the timer, and
        // CanCloseWithOK refuses to close meanwhile. FillList shows the list empty for now.
        if (m_folderLook->AnswerNow() == NPlatform::CFolderNamesLook::EAnswer::kNoAnswer) {
            SetTimer(kLookTimer, kLookTickMs);
            FillList();
            return;
        }
        // Any answer leads on to the listing. The look is dropped first, because a set
        // m_folderLook means that the folder is still pending.
        m_folderLook.reset();
        StartListing();
        return;
    }
    CollectRecords();
}

// Reads the names and files on a thread and waits with a grace period of its own, so together with
// the look the form may be held for about 200 ms before the timer takes over.
void CFileSelector::StartListing() {
    CFileSpec spec;
    spec.SetFolder(m_folder);
    m_folderListing = std::make_unique<CFolderListingRead>(spec);
    const auto start = std::chrono::steady_clock::now();
    while (!m_folderListing->IsDone() && std::chrono::steady_clock::now() - start < kFolderGrace)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_folderListing->IsDone()) {
        TakeListing();
        return;
    }
    // Set before FillList, which shows the note in place of files while it isn't empty.
    // StopLooking clears it.
    m_folderNote = CStr(u"Reading the folder\u2026");
    SetTimer(kLookTimer, kLookTickMs);
    FillList();
}

void CFileSelector::TakeListing() {
    // The result is taken out first, because StopLooking destroys the listing that holds it.
    SFolderListing found = m_folderListing->Take();
    StopLooking();
    m_records.clear();
    CFileSpec spec;
    spec.SetFolder(m_folder);
    // The include and exclude conditions are applied here, to the finished listing. Without a
    // catalogue just the unreadable files remain to be shown.
    if (CFileManager* catalogue = GetFileCatalogue()) {
        // The catalogue keeps what was read, so that its next walk of the folder need not read it.
        if (!found.read.empty())
            catalogue->TakeListingReads(spec, std::move(found.read));
        CFolderAttrCache::ListEntries(std::move(found.documents), m_include, m_exclude,
                                      catalogue->GetIncludeList(), m_records);
    }
    // The files that could not be read are listed greyed, with the reason, so that a damaged
    // document does not just vanish from its folder.
    m_records.insert(m_records.end(), found.unreadable.begin(), found.unreadable.end());
    CFileManager* catalogue = GetFileCatalogue();
    // StatusOfRecord joins this folder with the file name to find the file again, so each record
    // has to carry it.
    for (CatalogRecord& record : m_records) {
        record.folder = spec.GetFolder();
        if (catalogue && !record.problem.IsEmpty())
            catalogue->LogListingProblem(record);
    }
    ShowRecords();
}

// Lists the folder on the calling thread and ends in ShowRecords like the threaded way. Without a
// catalogue the list is simply empty.
void CFileSelector::CollectRecords() {
    m_records.clear();
    if (CFileManager* catalogue = GetFileCatalogue()) {
        // A slow share is listed however long it takes, under the busy cursor.
        const NPlatform::CWaitCursor busy;
        CFileSpec spec;
        spec.SetFolder(m_folder);
        catalogue->CollectFileData(spec, m_records, m_include, m_exclude);
        // The files the catalogue could not read are listed greyed, with the reason, so that a
        // damaged document does not just vanish from its folder.
        std::vector<CatalogRecord> unreadable;
        catalogue->CollectUnreadable(spec, unreadable);
        m_records.insert(m_records.end(), unreadable.begin(), unreadable.end());
    }
    ShowRecords();
}

void CFileSelector::ShowRecords() {
    if (m_statusField) {
        const std::vector<FileStatusEntry>& list = FileStatusList();
        for (CatalogRecord& record : m_records) {
            // Both sides are mapped, so a record with status 256 finds the text of entry 16. A
            // status the table lacks gives an empty cell.
            const auto it = std::find_if(list.begin(), list.end(), [&](const FileStatusEntry& e) {
                return MapStatusCode(e.code) == MapStatusCode(record.status);
            });
            // A file that could not be read has no status to name.
            record.selectorText = it == list.end() || !record.problem.IsEmpty() ? CStr() : it->text;
        }
    }
    if (m_list && m_list->GetControl())
        FillList();
}

void CFileSelector::StopLooking() {
    // Must be tested before the pointers are reset, as they tell whether a timer may be running.
    // Calling this with nothing pending does no harm.
    if ((m_folderLook || m_folderListing) && GetSafeHwnd())
        KillTimer(kLookTimer);
    m_folderLook.reset();
    m_folderListing.reset();
    m_folderNote.Empty();
}

// Carries on where the grace periods ended. The listing is tested first because it is the later
// stage; a look that has answered is turned into a listing here.
void CFileSelector::OnLookTick() {
    if (m_folderListing) {
        if (m_folderListing->IsDone())
            TakeListing();
        return;
    }
    // A tick already queued can still arrive after KillTimer; with nothing pending it just makes
    // sure the timer is off.
    if (!m_folderLook) {
        KillTimer(kLookTimer);
        return;
    }
    // StopLooking ends this timer and clears the note; StartListing sets the timer again if the
    // reading takes longer than its grace period.
    if (m_folderLook->AnswerNow() != NPlatform::CFolderNamesLook::EAnswer::kNoAnswer) {
        StopLooking();
        StartListing();
        return;
    }
    // The empty note makes this happen once per look. The looking itself goes on, so a folder that
    // answers late is still listed.
    if (m_folderNote.IsEmpty() && std::chrono::steady_clock::now() - m_lookStart >= kSilentNoteAfter) {
        m_folderNote = CStr(u"This folder does not answer.");
        FillList();
    }
}

LRESULT CFileSelector::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kLookTimer) {
        OnLookTick();
        return 0;
    }
    return CMMFormDialog::WindowProc(msg, wParam, lParam);
}

// Only a definite "no folder" counts as missing. A folder silent for 100 ms passes, and
// RefreshCatalogue then waits for it without holding the form. A path without a local folder name
// counts as missing.
bool CFileSelector::FolderIsMissing(const CFileSpec& spec) {
    const std::string folder = spec.GetLocalFolder();
    if (folder.empty())
        return true;
    NPlatform::CFolderProbe probe(kFolderGrace);
    return probe.Answer(folder) == NPlatform::EFolderAnswer::kNoFolder;
}

// Moves the list to another folder. An empty folder returns true and changes nothing; a missing
// drive or folder returns false before anything is touched. A root has no directory part and is
// not probed beyond its drive.
bool CFileSelector::ChangeFolder(const CFileSpec& spec) {
    if (spec.GetFolder().IsEmpty())
        return true;
    if (!spec.DriveExists())
        return false;
    if (!spec.GetDirectory().IsEmpty() && FolderIsMissing(spec))
        return false;
    // The folder already shown is not read again. A caller that needs new rows for it has to call
    // FillList itself, as OnNameChanged does.
    if (spec.GetFolder() == m_folder)
        return false;
    // m_folder is the folder listed, m_folderText the text being edited; a successful move brings
    // them together.
    m_folder = spec.GetFolder();
    m_folderText = m_folder;
    if (m_folderField)
        m_folderField->Refresh();
    RefreshCatalogue();
    return true;
}

// With a mask below 256 the record's own status is enough. For a larger mask, such as 512, the
// status attribute is fetched from the catalogue and interpreted together with the record's
// application name.
int CFileSelector::StatusOfRecord(const CatalogRecord& record) const {
    if (m_statusMask < 256)
        return record.status;
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return record.status;
    const CFileSpec file(CStr(record.folder, record.fileName));
    return ParseAttributeInt(record.appName, catalogue->GetFileAttribute(file, kStatusAttribute));
}

bool CFileSelector::IsCandidate(const CatalogRecord& record) const {
    // An unreadable file has no status to filter by; its greyed row says why it cannot be used.
    if (!m_statusField || !record.problem.IsEmpty())
        return true;
    const int s = record.status;
    // An equal status passes at once and filter 0 passes all but 128. Otherwise one common bit is
    // enough: filter 2 accepts status 3, as 2 & 3 is 2, and refuses status 1.
    const int v = m_statusValue;
    // 128 marks a record the catalogue could not fill from its file.
    if (s != 128 && (v == 0 || s == v))
        return true;
    return s != 128 && (v & StatusOfRecord(record)) != 0;
}

// Rebuilds the rows from m_records without reading the folder, so it is the cheap step after a
// change of mask or filter. m_records must not grow or shrink while these rows exist, as they hold
// addresses of its elements.
void CFileSelector::FillList() {
    if (!m_list || !m_list->GetControl())
        return;
    m_list->DeleteAllItems();
    if (!m_folderNote.IsEmpty()) {
        // One greyed row says it where a file's problem shows, with no file behind it: choosing it
        // says it again.
        m_noteRecord = CatalogRecord();
        m_noteRecord.problem = m_folderNote;
        const int row = m_list->InsertItem(0, u"");
        if (row >= 0) {
            m_list->SetItemText(row, 1, m_folderNote.c_str());
            m_list->SetItemData(row, reinterpret_cast<DWORD_PTR>(&m_noteRecord));
            // LVIS_CUT gives the greyed look. LVIS_SELECTED stands only in the mask, which clears
            // the selection of this row.
            m_list->SetItemState(row, LVIS_CUT, LVIS_SELECTED | LVIS_CUT);
        }
        UpdateOkButton();
        return;
    }
    const CFileSpec pattern(m_mask);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        CatalogRecord& record = m_records[i];
        if (!IsCandidate(record))
            continue;
        if (CFileSpec(record.fileName).MatchesPattern(pattern))
            AddListRow(record, static_cast<int>(i));
    }
    // Sorting waits until all rows are in. It reorders the rows alone; m_records keeps its order.
    SortList();
    UpdateOkButton();
}

void CFileSelector::AddListRow(CatalogRecord& record, int /*index*/) {
    const int row = m_list->InsertItem(m_list->GetItemCount(), record.fileName.c_str());
    if (row < 0)
        return;
    // An unreadable file shows its problem in the description column.
    const bool unreadable = !record.problem.IsEmpty();
    m_list->SetItemText(row, 1, (unreadable ? record.problem : record.description).c_str());
    CDateTime when(static_cast<std::time_t>(record.lastWriteTime));
    m_list->SetItemText(row, 2, CStr(CStr(when.FormatDate(), u" "), when.FormatTime()).c_str());
    // The same counting as in AttachFields: each optional column moves the next one along.
    int column = 3;
    if (m_statusField)
        m_list->SetItemText(row, column++, record.selectorText.c_str());
    if (m_record->showsApplicationColumn) {
        const CFileManager* catalogue = GetFileCatalogue();
        const CStr application = catalogue ? catalogue->GetAppDisplayName(record.appName) : record.appName;
        m_list->SetItemText(row, column++, application.c_str());
    }
    if (m_record->showsExtraColumn)
        m_list->SetItemText(row, column, record.identification.c_str());
    // The row named in the name field is selected again and scrolled into view, so a refill keeps
    // the user's choice if the file is still listed.
    record.selectorFlag = record.fileName == m_fileName ? 1 : 0;
    if (record.selectorFlag)
        m_list->EnsureVisible(row, FALSE);
    // Sorting and RowRecord get back to the record through this address.
    m_list->SetItemData(row, reinterpret_cast<DWORD_PTR>(&record));
    m_list->SetItemState(row, (record.selectorFlag ? LVIS_SELECTED : 0) | (unreadable ? LVIS_CUT : 0),
                         LVIS_SELECTED | LVIS_CUT);
}

// Once the list has a sort column of its own, that one counts; a negative value means it has none,
// and the remembered column applies.
int CFileSelector::CurrentSortColumn() const {
    return m_list && m_list->GetSortColumn() >= 0 ? m_list->GetSortColumn() : m_sortColumn;
}

bool CFileSelector::CurrentSortAscending() const {
    return m_list && m_list->GetSortColumn() >= 0 ? m_list->GetSortFlag() : m_sortAscending;
}

void CFileSelector::SortList() {
    if (!m_list || !m_list->GetControl())
        return;
    // The list sorts by its own column and direction once it has them; the code below serves the
    // remembered order until then.
    if (m_list->GetSortColumn() >= 0) {
        m_list->ApplySort();
        return;
    }
    const int column = m_sortColumn;
    // Column and direction travel in one number. The added 1 lets column 0 carry a sign too:
    // ascending is 1, descending is -1.
    const LPARAM p = m_sortAscending ? column + 1 : -(column + 1);
    m_list->SortItems(&CFileSelector::CompareRecords, static_cast<DWORD_PTR>(p));
}

// Callback for the list, with row data as the first two arguments. p is the column plus 1,
// negative for descending, so -3 puts the newest file first. Rows without a record and unknown
// columns compare as equal.
int CFileSelector::CompareRecords(LPARAM first, LPARAM second, LPARAM p) {
    const auto* a = reinterpret_cast<const CatalogRecord*>(first);
    const auto* b = reinterpret_cast<const CatalogRecord*>(second);
    if (!a || !b)
        return 0;
    int result = 0;
    switch (p < 0 ? -p : p) {
    case 1:
        result = CompareTexts(a->fileName, b->fileName);
        break;
    case 2:
        result = CompareTexts(a->description, b->description);
        break;
    case 3:
        result = CompareValues(a->lastWriteTime, b->lastWriteTime);
        break;
    case 4:
        result = CompareValues(a->status, b->status);
        break;
    case 5:
        result = CompareTexts(a->appName, b->appName);
        break;
    case 6:
        result = CompareTexts(a->identification, b->identification);
        break;
    default:
        return 0;
    }
    return p < 0 ? -result : result;
}

// Needs an existing list. The pointer leads into m_records or to m_noteRecord and holds until the
// list is next refilled.
CatalogRecord* CFileSelector::RowRecord(int row) const {
    return reinterpret_cast<CatalogRecord*>(m_list->GetItemData(row));
}

CStr CFileSelector::RowProblem(int row) const {
    const CatalogRecord* record = RowRecord(row);
    return record ? record->problem : CStr();
}

// Goes through the whole selection instead of stopping at the first bad row, so the user learns of
// each unreadable file in one go.
bool CFileSelector::SelectionIsUsable() const {
    bool usable = true;
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        const CStr problem = RowProblem(row);
        if (problem.IsEmpty())
            continue;
        PostUserMessage(problem);
        usable = false;
    }
    return usable;
}

void CFileSelector::OnListSelectionChanged() {
    m_allItemsMode = 0;
    if (m_list && m_list->GetControl() && m_list->GetSelectedCount() > 0) {
        // One selected row puts its name in the field. With several the field shows the mask, and
        // it is the wildcard in that name which later makes CanCloseWithOK take the selected rows
        // instead of a typed name.
        if (m_list->GetSelectedCount() == 1) {
            const int row = m_list->GetNextItem(-1, LVNI_SELECTED);
            // The note's row names no file.
            if (RowRecord(row) != &m_noteRecord)
                m_fileName = CStr(m_list->GetItemText(row, 0));
        } else {
            m_fileName = m_mask;
        }
        if (m_nameField)
            m_nameField->Refresh();
    }
    UpdateOkButton();
}

// A double click on a selected row confirms the form just as the OK button does; without a
// selection it counts as a change of selection.
void CFileSelector::OnListDoubleClicked() {
    if (m_list && m_list->GetControl() && m_list->GetSelectedCount() > 0) {
        OnOK();
        return;
    }
    OnListSelectionChanged();
}

// Refills the rows first, then remembers the filter for the next time, provided an entry is
// selected.
void CFileSelector::OnStatusFilterChanged() {
    FillList();
    if (m_info && m_statusField) {
        const int index = m_statusField->GetCurSel();
        if (index >= 0)
            m_info->SetStatusFilter(static_cast<int>(m_statusField->GetItemData(index)));
    }
}

// Moves to the folder in m_folderText. The field is refreshed first because OnNameChanged sets
// that text in code.
void CFileSelector::OnFolderChanged() {
    if (m_folderField)
        m_folderField->Refresh();
    CFileSpec spec;
    spec.SetFolder(m_folderText);
    ChangeFolder(spec);
}

// Looks at the rows shown, not at m_records, so a file hidden by the mask or the status filter
// counts as not listed.
bool CFileSelector::ListHasFileName(const CStr& name) const {
    if (!m_list || !m_list->GetControl())
        return false;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (CStr(m_list->GetItemText(row, 0)) == name)
            return true;
    }
    return false;
}

bool CFileSelector::NameHasWildcards() const {
    return HasWildcardChars(m_fileName);
}

// Applies what was typed in the name field. "d:\work\*.txt" is split: the list moves to d:\work,
// the field keeps "*.txt", and that becomes the new mask. A plain name leaves the mask alone.
void CFileSelector::OnNameChanged() {
    if (LooksLikePath(m_fileName)) {
        const CFileSpec typed(m_fileName);
        // A folder that cannot be listed stops here, before the list is touched.
        if (!typed.GetFolder().IsEmpty() && FolderIsMissing(typed))
            return;
        m_fileName = typed.GetFileName();
        if (m_nameField)
            m_nameField->Refresh();
        if (!typed.GetFolder().IsEmpty()) {
            m_folderText = typed.GetFolder();
            OnFolderChanged();
        }
    }
    if (ListHasFileName(m_fileName))
        return;
    // The typed name matches no row, so the selection is dropped; otherwise OK could still act on
    // rows the user has typed over.
    if (m_list && m_list->GetControl())
        m_list->DeselectItems(-1);
    CFileSpec spec;
    spec.SetFolder(m_folder);
    m_fileName = spec.SetFileNameFromPath(m_fileName);
    if (m_nameField)
        m_nameField->Refresh();
    bool maskChanged = false;
    if (m_fileName != m_mask && NameHasWildcards()) {
        m_mask = m_fileName;
        m_filters.currentMask = m_mask;
        maskChanged = true;
    }
    // A plain name needs no new list, just a fresh decision about the OK button.
    if (m_folder.IsEmpty() || !NameHasWildcards()) {
        if (maskChanged)
            FillList();
        else
            UpdateOkButton();
        return;
    }
    // spec holds the current folder here, so ChangeFolder does not list it again; FillList is what
    // applies the new mask.
    ChangeFolder(spec);
    FillList();
}

CFileSpec CFileSelector::ComposeSpec() const {
    CFileSpec spec;
    spec.SetFolder(m_folder);
    spec.SetFileName(m_fileName);
    // A name typed without an extension borrows that of the start file: after starting from
    // "a.txt", typing "b" means "b.txt".
    if (spec.GetExtension().IsEmpty() && !m_initialFile.GetExtension().IsEmpty())
        spec.SetExtension(m_initialFile.GetExtension());
    return spec;
}

void CFileSelector::UpdateOkButton() {
    if (!m_okButton || !m_okButton->GetControl())
        return;
    // Three cases allow OK: a selected row, all-items mode with rows in the list, or a name that
    // makes a full path with the folder. CanCloseWithOK decides between the same cases, so change
    // both together.
    bool enabled = false;
    const bool hasList = m_list && m_list->GetControl();
    if (hasList && m_list->GetSelectedCount() > 0)
        enabled = true;
    else if (m_allItemsMode && hasList && m_list->GetItemCount() > 0)
        enabled = true;
    else
        enabled = ComposeSpec().IsFullyQualified();
    m_okButton->Enable(enabled);
}

void CFileSelector::OnOK() {
    // Enter in the name field applies the typed text as leaving the field does: a path moves the
    // folder, and a wildcard filters the list instead of closing.
    if (m_nameField && GetCurrentField() == m_nameField && m_nameField->IsDirty()) {
        if (m_nameField->Validate() != FIELD_ERROR_NONE)
            return;
        m_nameField->CommitChange();
        OnNameChanged();
        // A path whose folder cannot be listed is still in the field: nothing to choose yet.
        if (LooksLikePath(m_fileName))
            return;
        if (NameHasWildcards() && (!m_list || m_list->GetSelectedCount() == 0))
            return;
    }
    CMMFormDialog::OnOK();
}

// Adds the selected rows to m_chosen, or just the first of them when all is false. If any selected
// file is unreadable nothing is added, which the caller recognises by the empty list.
void CFileSelector::TakeSelectedRows(bool all) {
    // Choosing an unreadable file says why, once, and chooses nothing.
    if (!SelectionIsUsable())
        return;
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        CFileSpec spec;
        spec.SetFolder(m_folder);
        spec.SetFileName(CStr(m_list->GetItemText(row, 0)));
        m_chosen.push_back(spec.GetPath());
        if (!all)
            return;
    }
}

namespace {
// Reads the leading digits and ignores what follows; text without digits gives 0. Only the low 16
// bits are kept, so "65537" gives 1.
int ParseStatusText(const CStr& text) {
    const char* narrow = text.GetNarrow();
    char* end = nullptr;
    const long value = std::strtol(narrow, &end, 10);
    return end == narrow ? 0 : static_cast<int>(value & 0xFFFF);
}
} // namespace

// Returns whether the file's status fits m_statusMask, and tells the user when it doesn't. Without
// a catalogue there is nothing to check against and the file is accepted.
bool CFileSelector::CheckStatusOfFile(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return true;
    CSubsetFile* file = catalogue->OpenFile(nullptr, spec, kAttributesOnly, 0);
    if (!file) {
        // A refusal is reported in the status line with the full display path; other failures get
        // a message with the file name.
        if (catalogue->GetLastError() == FM_ERR_REFUSED) {
            PostUserStatus(CStr(FormatFromResource(kIdsCatalogueRefused) % spec.GetDisplayPath().ToWide()));
            return false;
        }
        PostUserMessage(CStr(FormatFromResource(kIdsCannotOpen) % spec.GetFileName().ToWide()));
        return false;
    }
    // The status is turned into a number before the file is released, so nothing of the file is
    // needed afterwards.
    const int status = ParseStatusText(file->GetAttribute(kStatusAttribute));
    catalogue->ReleaseFile(nullptr, file);
    if (m_statusMask == 0 || (status & m_statusMask) != 0)
        return true;
    // Status 8 has a message of its own. With mask 3, a file of status 8 gets that one and a file
    // of status 4 the general one.
    const int message = status == 8 ? kIdsStatusUnsuitable : kIdsStatusOutsideMask;
    PostUserMessage(CStr(FormatFromResource(message) % spec.GetFileName().ToWide()));
    return false;
}

// Turns the state of the form into m_chosen and returns false to keep the form open. The tests run
// in a fixed order: folder field, pending folder, then selected rows, all rows or the typed name.
bool CFileSelector::CanCloseWithOK() {
    // The sort order is remembered even if the form then stays open.
    if (m_info) {
        m_info->SetSortColumn(CurrentSortColumn());
        m_info->SetSortAscending(CurrentSortAscending() ? 1 : 0);
    }
    if (m_folderField && m_folderField->Validate() != FIELD_ERROR_NONE)
        return false;
    // Nothing of a folder that has not answered is looked at: its list says why nothing happens.
    if (m_folderLook || m_folderListing)
        return false;
    // Trimmed before ComposeSpec, so that stray blanks do not end up in the path.
    m_folder.Trim();
    m_fileName.Trim();
    m_description.Trim();
    m_chosen.clear();
    const CFileSpec spec = ComposeSpec();
    const bool hasList = m_list && m_list->GetControl();
    // A single selected row has put its own name in the field and takes the last branch; the rows
    // are read here when the name still holds wildcards.
    if (hasList && m_list->GetSelectedCount() > 0 && NameHasWildcards()) {
        TakeSelectedRows(m_record->multiSelect != 0);
        if (m_chosen.empty())
            return false;
    } else if (m_allItemsMode && hasList && m_list->GetItemCount() > 0) {
        // Unreadable files are skipped without a message here, as the user did not pick them one
        // by one.
        for (int row = 0; row < m_list->GetItemCount(); ++row) {
            if (!RowProblem(row).IsEmpty())
                continue;
            CFileSpec file;
            file.SetFolder(m_folder);
            file.SetFileName(CStr(m_list->GetItemText(row, 0)));
            m_chosen.push_back(file.GetPath());
        }
    } else {
        if (!spec.IsFullyQualified())
            return false;
        // A file that does not exist yet has no status to check, so a new name passes.
        if (m_statusField && spec.FileExists() && !CheckStatusOfFile(spec))
            return false;
        m_chosen.push_back(spec.GetPath());
    }
    // Just the first path is tested. Clearing m_chosen keeps GetSelectedPath from returning a
    // refused file.
    if (m_record->mustExist && !CFileSpec(m_chosen.front()).FileExists()) {
        PostUserMessage(CStr(FormatFromResource(kIdsMustExist) % m_chosen.front().ToWide()));
        m_chosen.clear();
        return false;
    }
    // From here on the choice stands: the pending look and the rows are given up, and only now is
    // the folder remembered for the next time.
    StopLooking();
    DropCatalogue();
    if (m_info)
        m_info->SetFolder(m_folder);
    return true;
}

// Undoes what was edited in the destination by copying back the state saved before.
bool CFileSelector::OnCancelClose() {
    StopLooking();
    DropCatalogue();
    m_destination.CopyFrom(m_destinationCopy);
    return true;
}

bool CFileSelector::CanCancel() {
    return OnCancelClose();
}

// --- running -----------------------------------------------------------------------------------------

namespace {
// The document kinds the system's file dialog asks for; every other kind asks through the form.
constexpr int kSystemDialogKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 16};

// True for a kind missing from the table above, for example 11, 12 or 14.
bool UsesOwnForm(int kind) {
    return std::find(std::begin(kSystemDialogKinds), std::end(kSystemDialogKinds), kind) ==
           std::end(kSystemDialogKinds);
}
} // namespace

// Returns true if something was chosen; the paths are then in m_chosen. Only files from the system
// dialog are read again afterwards.
bool CFileSelector::Run() {
    if (UsesOwnForm(m_record->kind))
        return RunOwnForm();
    const bool result = RunSystemDialog();
    if (result)
        RefreshChosenFiles();
    return result;
}

// A cancelled dialog changed nothing the catalogue keeps. A confirmed one chose files that may have
// changed since their folder was listed (one saved over, say): those are read again, and only
// those. Walking their folder after every dialog held the program for seconds in a folder of tens
// of thousands, and asked about its new documents again each time. They are read on a thread: a
// share that answers slowly or not at all holds that thread, never the program's.
void CFileSelector::RefreshChosenFiles() {
    // The chosen path is a folder here, so there is no file to read again.
    if (m_record->kind == kFolderKind)
        return;
    std::vector<CFileSpec> files;
    for (const CStr& path : m_chosen)
        files.emplace_back(path);
    ReadAgainAside(files);
}

// m_chosen is emptied before the form opens and filled by CanCloseWithOK when the user confirms.
bool CFileSelector::RunOwnForm() {
    m_chosen.clear();
    const bool confirmed = DoModal() == IDOK;
    m_cancelled = confirmed ? 0 : 1;
    return confirmed;
}

bool CFileSelector::RunSystemDialog() {
    m_chosen.clear();
    std::vector<CStr> chosen;
    ISystemFileDialog* dialog = SystemDialogSlot();
    // Without a dialog the question counts as cancelled.
    const int answer = dialog ? dialog->Ask(*this, chosen) : 0;
    // Only the answer 1 with at least one path counts as a choice. Otherwise m_chosen stays empty,
    // as it was cleared above.
    if (answer != 1 || chosen.empty()) {
        m_cancelled = 1;
        return false;
    }
    m_cancelled = 0;
    m_chosen = chosen;
    const CFileSpec spec(m_chosen.front());
    // This may exchange m_info for that of the chosen file's group, so it has to run before the
    // folder is stored there.
    SelectGroupForType(spec);
    if (m_info && !spec.IsNull())
        m_info->SetFolder(spec.GetFolder());
    return EditDestinationAfterChoice(static_cast<int>(m_chosen.size()));
}

// Expects at least one path in m_chosen. Derives the destination from the first one and, if the
// record has a destination, lets the user edit it. Returning false turns the whole choice into a
// cancelled one.
bool CFileSelector::EditDestinationAfterChoice(int chosenCount) {
    const CFileSpec spec(m_chosen.front());
    m_severalFiles = chosenCount >= 2 ? 1 : 0;
    // Saved before the chosen path goes in, so that cancelling the editor also takes that path out
    // again.
    m_destinationCopy.CopyFrom(m_destination);
    m_destination.SetFileName(spec.GetPath());
    const bool reportKind = m_record->kind == 7 || m_record->kind == 8;
    // One name cannot stand for several files: kinds 7 and 8 show a fixed text instead, other
    // kinds a star.
    if (m_severalFiles) {
        CFileSpec several = m_destination.GetFileSpec();
        several.SetName(reportKind ? CStr(static_cast<UINT>(kIdsSeveralFiles)) : CStr(u"*"));
        m_destination.SetFileSpec(several);
    }
    if (!m_record->hasDestination)
        return true;
    IDestinationEditor* editor = DestinationEditorSlot();
    if (!editor)
        return true;
    // The editor works on a copy, so m_destination changes only after it is confirmed.
    CReportDest working(m_destination);
    const bool exportKind = m_record->kind == 9;
    if (!editor->Edit(m_parentWnd, working, exportKind, m_severalFiles != 0)) {
        m_destination.CopyFrom(m_destinationCopy);
        m_cancelled = 1;
        return false;
    }
    // Several files of the report dialog: each report is named after its source.
    if (!exportKind && m_severalFiles) {
        CFileSpec named = working.GetFileSpec();
        named.SetName(CStr(u"*"));
        working.SetFileSpec(named);
    }
    m_destination.CopyFrom(working);
    return true;
}

// Finds the first single-type filter with the chosen file's extension and switches m_info to the
// group of that type, so that the folder is remembered per group. Without an info object, a match
// or a file subsystem m_info stays as it is.
void CFileSelector::SelectGroupForType(const CFileSpec& chosen) {
    if (!m_info)
        return;
    CStr title;
    for (const FileFilterEntry& entry : m_filters.entries) {
        // Combined entries are passed over, since their mask names several types and leads to no
        // single group.
        if (entry.mask.Find(u"; ") < 0 && CFileSpec(entry.mask).HasSameExtension(chosen)) {
            title = entry.title;
            break;
        }
    }
    // An empty title names no type; it would match every title that has no text.
    if (title.IsEmpty())
        return;
    const FileDescriptor& descriptor = FindFileDescriptorByTitle(title);
    CFileSubsystem* files = GetFileSubsystem();
    if (descriptor.id != 0 && files)
        m_info = &files->GetGroupSelectorInfo(descriptor.id);
}

// Asks for one existing picture file and returns the null spec if the user cancels or the base
// record is absent.
CFileSpec BrowseForPictureFile(const CFileSpec& folder) {
    const FileTypeRecord* base = FindFileTypeRecord(1);
    if (!base)
        return CFileSpec::NullSpec();
    // A copy, so the shared record keeps its own title and settings. It is declared before the
    // selector because the selector refers to it by address.
    FileTypeRecord record = *base;
    record.title = CStr(static_cast<UINT>(2655));
    record.okLabel = CStr(static_cast<UINT>(2433));
    record.multiSelect = 0;
    record.mustExist = 1;
    const CStr start = folder.GetFolder().IsEmpty() ? ProgramFolderText() : folder.GetFolder();
    CFileSelector selector(record, start, nullptr, 0, CStr());
    // The three picture types are added one by one, then a combined entry for them is put at the
    // front of the list.
    selector.AddFileTypes({29, 30, kPngDescriptorId}, CStr(static_cast<UINT>(1353)));
    if (!selector.Run())
        return CFileSpec::NullSpec();
    return CFileSpec(selector.GetSelectedPath());
}
