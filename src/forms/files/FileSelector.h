#pragma once
// The one way the program asks the user for files or a folder. A caller copies a selector record
// (FileTypeRecord), gives the initial file, the directory record of the group, a status mask and a
// description, adds the file types offered and calls Run. Kinds 11 and 12 (and unknown kinds) ask
// through the selector's own form, which lists a folder from the file catalogue with description,
// date, status and application and checks the choice before it closes; every other kind asks
// through the system file dialog, which is plugged in through ISystemFileDialog.
#include "core/catalogue/AppNameEntry.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/data/ReportDest.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/EventServer.h"
#include "forms/views/MMFormDialog.h"

#include <chrono>
#include <memory>
#include <vector>

namespace NPlatform {
class CFolderNamesLook;
}

class CFileSelector;
class CFileSelectorInfo;
class CFolderListingRead;
struct SFolderListing;
class CMMButtonField;
class CMMTextEditField;
class CMMEditField;
class CMMDirSelectEditField;
class CMMStaticField;
class CMMListCtrlField;
template <class T> class CMMComboBoxTypedField;

// Control ids of the own form.
enum EFileSelectorControl : int {
    IDC_FSEL_OK = 2124,
    IDC_FSEL_NAME = 1430,
    IDC_FSEL_STATUS = 1433,
    IDC_FSEL_LIST = 1435,
    IDC_FSEL_FOLDER = 1437,
    // The folder edit's browse button: our edit control has none built in.
    IDC_FSEL_FOLDER_BROWSE = 1438,
    IDC_FSEL_CHOICE = 1449,
    IDC_FSEL_CHOICE_LABEL = 1455,
    IDC_FSEL_DESCRIPTION = 1456,
    IDC_FSEL_DESCRIPTION_LABEL = 1458,
    IDC_FSEL_TEMPLATE_ITEM = 1152,
};

struct FileFilterEntry {
    CStr title;
    CStr mask; // several masks joined with "; " in the combined entry
};

// The file types a selector offers, in order, and the mask of the current type.
struct FileFilterList {
    std::vector<FileFilterEntry> entries;
    CStr currentMask;
    // Set while the list holds only the entry the selector made itself.
    bool isDefault = true;

    // Nothing when an entry with the same title and mask (ignoring case) is there.
    bool Add(const CStr& title, const CStr& mask);
    bool Contains(const CStr& title, const CStr& mask) const;
};

// One entry of the status filter: its text and status code (0 is "all").
struct FileStatusEntry {
    CStr text;
    int code = 0;
};
// The 8 status entries in their fixed order.
const std::vector<FileStatusEntry>& FileStatusList();
// Codes 256 and 512 compare as 16 and 32.
int MapStatusCode(int code);
// The name the program gives a file status; empty for a status it does not name.
using FileStatusNamer = CStr (*)(int status);
// A file's status attribute (decimal text) as the file lists show it: the program's name for it,
// else the status list's, else the number as it stands.
CStr FileStatusText(const CStr& attribute);

// The system file dialog (the shell dialog replacement plugs in here).
class ISystemFileDialog {
public:
    virtual ~ISystemFileDialog() = default;
    // 1 confirmed (chosen filled), 2 cancelled, 0 the dialog could not be made.
    virtual int Ask(CFileSelector& selector, std::vector<CStr>& chosen) = 0;
};

// The report system's destination editing, which the selectors of kinds 5 to 9 use (the report
// system fills it at start-up; forms lie below it).
class IDestinationEditor {
public:
    virtual ~IDestinationEditor() = default;
    // Runs the destination dialog on a working copy; true when the user confirmed. exportKind is
    // set for kind 9: the export dialog, whose list offers string 1809 (value 0), chosen. With
    // severalFiles the dialog leaves the name alone (one output per chosen file).
    virtual bool Edit(CWnd* parent, CReportDest& working, bool exportKind, bool severalFiles) = 0;
    // Puts the destination's sub-editor (the export variant for exportKind) into the selector's
    // own form; the form owns it.
    virtual void AddSubEditor(CMMBaseView& form, CReportDest& destination, bool exportKind) = 0;
};

class CFileSelector : public CMMFormDialog {
public:
    // A null parent means the main window. record must outlive the selector; info may be null.
    CFileSelector(const FileTypeRecord& record, const CStr& initialPath, CFileSelectorInfo* info,
                  int statusMask, const CStr& description, CWnd* parent = nullptr);
    ~CFileSelector() override;

    // File types: ids 1 to 56 of the descriptor table; others add nothing.
    void AddFileType(int descriptorId);
    void AddFileTypeByMask(const CStr& mask);
    void AddFileTypes(const std::vector<int>& ids, const CStr& combinedTitle);
    void AddCombinedFileType(const CStr& title);
    void AddAllFilesFilter();

    // Attribute conditions for the listing.
    void ExcludeAppCategory(int category);
    void ExcludeAppName(const CStr& name);
    void IncludeAppName(const CStr& name);
    static void AddAppCategoryConditions(std::vector<CAppNameEntry>& list, int category);

    void SetSkipStatusCheck() { m_skipStatusCheck = 1; }
    bool GetSkipStatusCheck() const { return m_skipStatusCheck != 0; }
    // With multiSelect, OK without a selection takes every listed file.
    void SetAllItemsMode();

    virtual bool Run();
    virtual void OnStatusFilterChanged();
    virtual void OnFolderChanged();
    virtual void OnListSelectionChanged();
    virtual void OnListDoubleClicked();
    virtual void OnNameChanged();
    virtual void FillList();
    virtual void AddListRow(CatalogRecord& record, int index);
    virtual void UpdateOkButton();

    bool CanCloseWithOK() override;
    virtual bool OnCancelClose();
    bool AttachFields() override;
    bool CanCancel() override;
    void OnOK() override;
    // The answer of a folder that did not answer at once, when it comes.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Lists the folder again and refills the list. The folder is looked at first on a thread of a
    // look's: one that does not answer at once is listed once it answers, and the list says
    // meanwhile that it does not answer; then its files are read on a thread of their own, and the
    // list says meanwhile that it is reading the folder. The form stays usable.
    void RefreshCatalogue();
    // What the list says over the folder's files instead of them; empty while it lists them.
    const CStr& GetFolderNote() const { return m_folderNote; }
    // Whether the folder's names or files are still being read; the list fills once they come.
    bool IsReadingFolder() const { return m_folderLook != nullptr || m_folderListing != nullptr; }
    // True when nothing is to be done or the folder moved; false when its folder is unusable
    // or already the current one.
    bool ChangeFolder(const CFileSpec& spec);
    // Switches the directory record to the group of the type the chosen file belongs to.
    void SelectGroupForType(const CFileSpec& chosen);

    // The first chosen path, or a shared empty text.
    const CStr& GetSelectedPath() const;
    const std::vector<CStr>& GetChosenPaths() const { return m_chosen; }
    // The report destination of the chosen files (kinds with a destination).
    const CReportDest& GetDestination() const { return m_destination; }
    CReportDest& GetDestination() { return m_destination; }

    const FileTypeRecord& GetRecord() const { return *m_record; }
    CFileSelectorInfo* GetInfo() const { return m_info; }
    const CStr& GetFolder() const { return m_folder; }
    const CStr& GetFileName() const { return m_fileName; }
    // A selector of several files starts with these chosen (full paths) in place of its file name.
    void SetInitialEntries(std::vector<CStr> paths) { m_initialEntries = std::move(paths); }
    const std::vector<CStr>& GetInitialEntries() const { return m_initialEntries; }
    const CStr& GetDescription() const { return m_description; }
    const CStr& GetMask() const { return m_mask; }
    int GetStatusMask() const { return m_statusMask; }
    int GetStatusValue() const { return m_statusValue; }
    int GetChoiceValue() const { return m_choiceValue; }
    const CFileSpec& GetInitialFile() const { return m_initialFile; }
    FileFilterList& GetFilters() { return m_filters; }
    const FileFilterList& GetFilters() const { return m_filters; }
    const std::vector<CAppNameEntry>& GetIncludeList() const { return m_include; }
    const std::vector<CAppNameEntry>& GetExcludeList() const { return m_exclude; }
    const std::vector<CatalogRecord>& GetCatalogRecords() const { return m_records; }
    CMMListCtrlField* GetListField() const { return m_list; }
    CMMTextEditField* GetNameField() const { return m_nameField; }
    CMMComboBoxTypedField<int>* GetStatusField() const { return m_statusField; }
    CMMComboBoxTypedField<int>* GetChoiceField() const { return m_choiceField; }
    CMMEditField* GetFolderField() const { return m_folderField; }

    // Process-wide plug-ins; not owned, null removes. Each returns the previous one.
    static ISystemFileDialog* SetSystemFileDialog(ISystemFileDialog* dialog);
    static IDestinationEditor* SetDestinationEditor(IDestinationEditor* editor);
    static FileStatusNamer SetFileStatusNamer(FileStatusNamer namer);

    // The sort order of the own form's list (p = ±(column + 1)).
    static int CompareRecords(LPARAM first, LPARAM second, LPARAM p);

protected:
    // As above, on a form template of the caller's choosing instead of the record's.
    CFileSelector(const FileTypeRecord& record, UINT templateId, const CStr& initialPath,
                  CFileSelectorInfo* info, int statusMask, const CStr& description, CWnd* parent);

    void CreateFields();
    // The destination of kinds 5 to 9 starts on the record's mask; its sub-editor joins the form.
    void AddDestinationSubEditor();
    void CreateStatusField();
    void FillStatusCombo();
    void SelectStatusFilter();
    void SetDefaultFileType();
    void DropCatalogue();
    // The catalogue's records of the folder, which has answered, into the list.
    void CollectRecords();
    // The folder, which has answered a look, is listed on a thread: a share that answers slowly or
    // goes silent then holds that thread, and the list says meanwhile that it is being read.
    void StartListing();
    // The listing's answer into the list; what it read goes to the catalogue.
    void TakeListing();
    // The records in m_records named for the status filter and shown.
    void ShowRecords();
    // The look at the folder that has not answered yet, given up (its thread goes on alone).
    void StopLooking();
    void OnLookTick();
    // The folder the spec names is surely missing: a folder whose file system does not answer at
    // once is not taken for missing.
    static bool FolderIsMissing(const CFileSpec& spec);
    bool RunOwnForm();
    bool RunSystemDialog();
    // After a confirmed system dialog: the catalogue reads the chosen files again where they changed.
    void RefreshChosenFiles();
    bool EditDestinationAfterChoice(int chosenCount);
    // Folder + file name, with the initial file's extension when the name has none.
    CFileSpec ComposeSpec() const;
    bool NameHasWildcards() const;
    bool CheckStatusOfFile(const CFileSpec& spec);
    void TakeSelectedRows(bool all);
    int StatusOfRecord(const CatalogRecord& record) const;
    bool IsCandidate(const CatalogRecord& record) const;
    // The list's own order once the user clicked a heading, else the remembered one.
    int CurrentSortColumn() const;
    bool CurrentSortAscending() const;
    void SortList();
    bool ListHasFileName(const CStr& name) const;
    CatalogRecord* RowRecord(int row) const;
    // Why the row's file cannot be used; empty for a usable one.
    CStr RowProblem(int row) const;
    // False, with each unreadable file's message said once, when the selection holds one.
    bool SelectionIsUsable() const;

    INT OnNameEvent(zEvent* event);
    INT OnFolderEvent(zEvent* event);
    INT OnStatusEvent(zEvent* event);
    INT OnListSelectEvent(zEvent* event);
    INT OnListDoubleClickEvent(zEvent* event);
    INT OnFolderBrowseEvent(zEvent* event);

    const FileTypeRecord* m_record;
    CFileSelectorInfo* m_info;
    CWnd* m_parentWnd;
    CStr m_folder;
    // What the folder field shows; becomes the folder once the folder can be listed.
    CStr m_folderText;
    CStr m_fileName;
    std::vector<CStr> m_initialEntries;
    CStr m_description;
    CStr m_mask;
    CReportDest m_destination;
    CReportDest m_destinationCopy;
    std::vector<CAppNameEntry> m_include;
    std::vector<CAppNameEntry> m_exclude;
    CMMButtonField* m_okButton = nullptr;
    CMMTextEditField* m_nameField = nullptr;
    CMMTextEditField* m_descriptionField = nullptr;
    CMMStaticField* m_descriptionLabel = nullptr;
    CMMComboBoxTypedField<int>* m_statusField = nullptr;
    int m_statusValue = 0;
    CMMEditField* m_folderField = nullptr;
    CMMDirSelectEditField* m_folderDirField = nullptr;
    CMMComboBoxTypedField<int>* m_choiceField = nullptr;
    int m_choiceValue = -1;
    CMMStaticField* m_choiceLabel = nullptr;
    CMMListCtrlField* m_list = nullptr;
    std::vector<CStr> m_chosen;
    CFileSpec m_initialFile;
    FileFilterList m_filters;
    std::vector<CatalogRecord> m_records;
    CStr m_fileNameCopy;
    CStr m_descriptionCopy;
    CStr m_maskCopy;
    int m_statusMask;
    BYTE m_allItemsMode = 0;
    BYTE m_skipStatusCheck = 0;
    BYTE m_severalFiles = 0;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    // The look at the folder while it has not answered, since when, and what the list says then.
    std::unique_ptr<NPlatform::CFolderNamesLook> m_folderLook;
    // The listing of the folder while it has not answered; OK chooses nothing meanwhile.
    std::unique_ptr<CFolderListingRead> m_folderListing;
    std::chrono::steady_clock::time_point m_lookStart;
    CStr m_folderNote;
    // The record of the row that shows the note: a row of no file, which nothing can choose.
    CatalogRecord m_noteRecord;
};

// Lets the user pick a picture (EMF, BMP or PNG), starting in the given folder or the program folder;
// the null path when cancelled.
CFileSpec BrowseForPictureFile(const CFileSpec& folder);
