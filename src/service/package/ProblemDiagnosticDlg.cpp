/*
 * Runs the operator's side of the package: edits the stored texts, keeps the list of files to send
 * and starts the writing. The text fields are bound to strings in the data object and in the
 * dialog, so a commit puts what was typed where CollectPackage picks it up. m_files is the real
 * list; FillList redraws the list box from it after each change, so that a row number is also an
 * index into m_files. OnCreatePackage asks for the archive, collects the sources into one
 * SProblemPackage and hands it to WriteProblemPackage.
 */
#include "service/package/ProblemDiagnosticDlg.h"

#include "app/ProgramFile.h"
#include "app/instlog/InstLog.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/text/CharFilter.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/lists/MMListBoxField.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "platform/window/Wnd.h"
#include "service/package/PackageStrings.h"
#include "service/package/ProblemDiagnosticData.h"

#include <ctime>

namespace {

constexpr int kAddFilesRecord = 3;
constexpr int kArchiveRecord = 16;
constexpr int kArchiveFileType = 34;
constexpr int kSampleFolder = 1;
constexpr int kProbDiagFolder = 17;

// Without a file subsystem the folder is empty, and the callers go on with a bare file name.
CStr FolderOf(int selectorRecord) {
    const CFileSubsystem* files = GetFileSubsystem();
    return files ? files->FindSelectorInfo(selectorRecord).GetFolder() : CStr();
}

// The pointer leads to the subsystem's own record, not to a copy; it is null without a subsystem.
CFileSelectorInfo* SelectorInfo(int selectorRecord) {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? &files->FindSelectorInfo(selectorRecord) : nullptr;
}

} // namespace

// The data and the unit are held by reference and must outlive the dialog. The log may be null;
// CollectPackage then leaves the event log out.
CProblemDiagnosticDlg::CProblemDiagnosticDlg(CWnd* parent, CProblemDiagnosticData& data,
                                             CInstrumentSystemBase& unit, std::shared_ptr<CInstLog> log)
    : CMMFormDialog(parent, kTemplate), m_data(data), m_unit(unit), m_log(std::move(log)) {
    // The address and the description take several lines.
    constexpr DWORD kLines = DWORD{EDIT_STYLE_MAY_BE_EMPTY} | DWORD{CHARS_MULTILINE};
    // The index joins control and stored text: i = 1 ties control 2503 to Text(1) with the
    // multi-line style, i = 4 ties control 2506 to Text(4). A new order in kTextIds would put
    // stored texts into the wrong fields.
    for (std::size_t i = 0; i < kTextIds.size(); ++i) {
        auto* field = i == 1 ? new CMMTextEditField(kTextIds[i], &m_data.Text(i), 0, kLines, 0, 0)
                             : new CMMTextEditField(kTextIds[i], &m_data.Text(i));
        // Only fields the form accepted are kept, because CollectPackage later commits each one in
        // m_textFields.
        if (AddField(field))
            m_textFields.push_back(field);
    }
    auto* description = new CMMTextEditField(ID_DESCRIPTION, &m_description, 0, kLines, 0, 0);
    if (AddField(description))
        m_textFields.push_back(description);
    m_list = new CMMListBoxField(ID_FILES);
    if (AddField(m_list))
        m_list->Subscribe(this, &CProblemDiagnosticDlg::OnSelectionChanged, LIST_EVENT_SELECTION, 0, 0);
    else
        m_list = nullptr;
    AddButton(ID_ADD_FILES, &CProblemDiagnosticDlg::OnAddClicked);
    // The two remove buttons are remembered because UpdateButtons enables and disables them;
    // either pointer stays null when the form refused the button.
    m_removeButton = AddButton(ID_REMOVE, &CProblemDiagnosticDlg::OnRemoveClicked);
    m_removeAllButton = AddButton(ID_REMOVE_ALL, &CProblemDiagnosticDlg::OnRemoveAllClicked);
    AddButton(ID_CREATE, &CProblemDiagnosticDlg::OnCreateClicked);
}

// The handler is subscribed only once the form has accepted the button; a refused one gives null.
CMMButtonField* CProblemDiagnosticDlg::AddButton(int id, INT (CProblemDiagnosticDlg::*handler)(zEvent*)) {
    auto* button = new CMMButtonField(id);
    if (!AddField(button))
        return nullptr;
    button->Subscribe(this, handler, FIELD_EVENT_CLICK, 0, 0);
    return button;
}

BOOL CProblemDiagnosticDlg::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    // This has to follow the base call, because FillList does nothing until the list has its
    // control. With no files yet it leaves the list empty and both remove buttons disabled.
    FillList(-1);
    return result;
}

// Rebuilds all rows from m_files. A negative position, or one beyond the empty row, selects the
// empty row.
void CProblemDiagnosticDlg::FillList(int position) {
    if (!m_list || !m_list->GetControl())
        return;
    m_list->ResetContent();
    for (const CFileSpec& file : m_files)
        m_list->AddString(file.GetDisplayPath());
    // The empty last row stands for "add at the end"; an empty list shows no row at all, so that
    // nothing looks like a file to be sent.
    if (!m_files.empty()) {
        m_list->AddString(CStr());
        const int last = static_cast<int>(m_files.size());
        // With three files the rows are 0 to 2 and the empty row is 3: position 1 selects row 1,
        // while -1 or 5 selects row 3.
        m_list->SelectIndex(position < 0 || position > last ? last : position, true);
    }
    UpdateButtons();
}

// With three files a selection of 3 is the empty row and gives -1, just as no selection does, so a
// result of 0 or more can index m_files directly.
int CProblemDiagnosticDlg::SelectedFile() {
    if (!m_list)
        return -1;
    const int selected = m_list->GetCurSel();
    return selected >= 0 && selected < static_cast<int>(m_files.size()) ? selected : -1;
}

// The state depends on both the selection and m_files, so this must run after either changes;
// FillList and OnSelectionChanged see to that.
void CProblemDiagnosticDlg::UpdateButtons() {
    const bool onFile = SelectedFile() >= 0;
    if (m_removeButton)
        m_removeButton->Enable(onFile);
    if (m_removeAllButton)
        m_removeAllButton->Enable(onFile);
}

void CProblemDiagnosticDlg::OnAddFiles() {
    const FileTypeRecord* base = FindFileTypeRecord(kAddFilesRecord);
    if (!base)
        return;
    // The record is copied so that the title and flags set here stay out of the shared file type
    // table.
    FileTypeRecord record = *base;
    record.title = CStr(kIdsProbDiagAddFilesCaption);
    record.multiSelect = 1;
    record.mustExist = 1;
    CFileSpec start;
    start.SetFolder(FolderOf(kSampleFolder));
    start.SetFileName(CStr(u"*.SMP"));
    CFileSelector selector(record, start.GetPath(), SelectorInfo(kSampleFolder), 0, CStr(), this);
    selector.AddFileTypeByMask(CStr(u"*.SMP"));
    selector.AddCombinedFileType(CStr(kIdsProbDiagAllDocuments));
    if (!selector.Run())
        return;
    // Adding at the end is position m_files.size(), which is also the row number of the empty last
    // row.
    const int selected = SelectedFile();
    const int position = selected < 0 ? static_cast<int>(m_files.size()) : selected;
    // Each path goes in at the same position and pushes the earlier ones down: with A, B listed
    // and row 1 selected, choosing C and D gives A, D, C, B. begin() is taken again for each path
    // because an insert can move the vector's storage.
    for (const CStr& path : selector.GetChosenPaths())
        m_files.insert(m_files.begin() + position, CFileSpec(path));
    FillList(position);
}

void CProblemDiagnosticDlg::OnRemove() {
    const int selected = SelectedFile();
    if (selected < 0)
        return;
    m_files.erase(m_files.begin() + selected);
    // The same row number now holds the file that followed, or the empty row when the last file
    // was removed, so repeated removal works downwards.
    FillList(selected);
}

void CProblemDiagnosticDlg::OnRemoveAll() {
    m_files.clear();
    // With no files the position has no effect; the call empties the list box and disables the
    // buttons.
    FillList(0);
}

// Uses the local date, so the proposed name changes at local midnight. A unit without a
// configuration gives an empty serial number.
CFileSpec CProblemDiagnosticDlg::ProposeArchive() const {
    const std::time_t now = CDateTime().GetTime64();
    std::tm today{};
    localtime_r(&now, &today);
    const auto config = m_unit.GetConfig();
    CFileSpec spec;
    spec.SetFolder(FolderOf(kProbDiagFolder));
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    spec.SetFileName(ProposeArchiveName(config ? config->GetSerial() : CStr(), today.tm_year + 1900,
                                        today.tm_mon + 1, today.tm_mday));
    return spec;
}

SProblemPackage CProblemDiagnosticDlg::CollectPackage() {
    // What is typed but not yet committed counts.
    for (CMMTextEditField* field : m_textFields)
        field->CommitChange();
    SProblemPackage package;
    for (std::size_t i = 0; i < package.texts.size(); ++i)
        package.texts[i] = m_data.Text(i);
    package.description = m_description;
    package.files = m_files;
    package.settings = GetProgramIniSpec();
    // Without a configuration both file specs keep their default value, as eventLog does without a
    // log.
    if (const auto config = m_unit.GetConfig()) {
        package.information = config->GetInfoFileSpec();
        package.calibration = config->GetCalibrationFileSpec();
    }
    if (m_log)
        package.eventLog = m_log->GetLogFileSpec();
    return package;
}

void CProblemDiagnosticDlg::OnCreatePackage() {
    const FileTypeRecord* base = FindFileTypeRecord(kArchiveRecord);
    if (!base)
        return;
    // Again a copy, turned from the table's settings into a save selection: one name, which need
    // not exist yet and may replace an existing file.
    FileTypeRecord record = *base;
    record.title = CStr(kIdsProbDiagArchiveTitle);
    record.mask = CStr(u"*.zip");
    record.multiSelect = 0;
    record.mustExist = 0;
    record.overwriteAllowed = 1;
    CFileSelector selector(record, ProposeArchive().GetPath(), SelectorInfo(kProbDiagFolder), 0, CStr(),
                           this);
    selector.AddFileType(kArchiveFileType);
    if (!selector.Run() || selector.GetSelectedPath().IsEmpty())
        return;
    const CFileSpec archive(selector.GetSelectedPath());
    // The package holds only the path of the information file. Its content is read inside
    // WriteProblemPackage, so WriteInfoFile may come after this line but must come before that
    // call.
    SProblemPackage package = CollectPackage();
    // The information file is written anew, so that it tells the unit's state now.
    m_unit.WriteInfoFile();
    // The message is empty when everything went in, so a complete package shows nothing; the
    // outcome is kept either way for GetLastOutcome.
    m_lastOutcome = WriteProblemPackage(archive, package);
    if (!m_lastOutcome.message.IsEmpty())
        PostUserMessage(m_lastOutcome.message, GetSafeHwnd());
}

INT CProblemDiagnosticDlg::OnAddClicked(zEvent* /*event*/) {
    OnAddFiles();
    return 1;
}

INT CProblemDiagnosticDlg::OnRemoveClicked(zEvent* /*event*/) {
    OnRemove();
    return 1;
}

INT CProblemDiagnosticDlg::OnRemoveAllClicked(zEvent* /*event*/) {
    OnRemoveAll();
    return 1;
}

INT CProblemDiagnosticDlg::OnCreateClicked(zEvent* /*event*/) {
    OnCreatePackage();
    return 1;
}

// FillList updates the buttons itself and does not depend on this event.
INT CProblemDiagnosticDlg::OnSelectionChanged(zEvent* /*event*/) {
    UpdateButtons();
    return 0;
}

// Blocks until the dialog closes. The result tells only how it was closed; packages written
// meanwhile stay, whatever the answer.
int ShowProblemDiagnosticDialog(CProblemDiagnosticData& data, CInstrumentSystemBase& unit,
                                const std::shared_ptr<CInstLog>& log) {
    CProblemDiagnosticDlg dialog(AfxGetMainWnd(), data, unit, log);
    return dialog.DoModal() == IDOK ? 1 : 0;
}
