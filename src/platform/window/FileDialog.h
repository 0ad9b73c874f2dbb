#pragma once
// The program's own file dialog in place of the system's item dialog: open, save or folder
// choice with a filter list, an item filter deciding per file whether it is listed, places in
// the side pane, the program's columns (file identifier, status) in the detail list, events for
// folder, type and selection changes, and an OK check that may keep the dialog open. A modal run
// goes through the installed file-dialog runner, so that tests answer it as they answer dialogs
// through DialogRunner.h.
#include "platform/runtime/WinTypes.h"
#include "platform/window/WinConst.h"

#include <functional>
#include <string>
#include <vector>

namespace NPlatform {

enum class EFileDialogMode { Open, Save, Folder };

struct SFileDialogType {
    std::u16string title;
    std::u16string mask; // "*.SMP" or "*.SMP;*.MTH"
};

// What the dialog's event handlers may look at and change while it is open.
class IFileDialogView {
public:
    virtual ~IFileDialogView() = default;
    virtual std::u16string GetFileNameText() const = 0;
    virtual void SetFileNameText(const std::u16string& text) = 0;
    virtual std::u16string GetFolder() const = 0;
    virtual void SetFolder(const std::u16string& folder) = 0;
    // 1-based, as the item dialog counts; 0 when no types are offered.
    virtual int GetTypeIndex() const = 0;
    virtual void SetTypeIndex(int index) = 0;
    // OK answers Return; the name box keeps the keys the user types.
    virtual void MakeOkDefault() = 0;
    // Hides the file-name box and its label (a folder choice needs no name).
    virtual void HideFileNameBox() = 0;
};

enum class EFileDialogColumn { Name, FileId, Status, DateModified };

struct SFileDialogColumn {
    EFileDialogColumn kind = EFileDialogColumn::Name;
    std::u16string title; // for the program's columns; name and date bring their own
    bool operator==(const SFileDialogColumn& other) const = default;
};

enum class EFileJudgment { Unknown, Listed, Refused };
using FolderFileJudge = std::function<EFileJudgment(const std::u16string& name)>;

// A folder in the side pane.
struct SFileDialogPlace {
    std::u16string path;
    bool atTop = false;
    bool operator==(const SFileDialogPlace& other) const = default;
};

struct SFileDialogOptions {
    EFileDialogMode mode = EFileDialogMode::Open;
    bool multiSelect = false;
    bool mustExist = false;
    bool overwritePrompt = false;
    std::u16string title;
    std::u16string okLabel;
    std::u16string folder;
    std::u16string fileName;
    // With multiSelect: the files chosen when the dialog opens (full paths), in place of fileName.
    std::vector<std::u16string> initialFiles;
    std::u16string defaultExtension; // without the dot
    std::vector<SFileDialogType> types;
    int typeIndex = 1; // 1-based, as the item dialog counts
    // Whether a file is listed. Folders and links are listed whatever it says; without it
    // every file is.
    std::function<bool(const std::u16string& path)> showFile;
    // Made when the dialog enters a folder, on the dialog's thread: a judge of that folder's files
    // by name, asked from other threads (several at once) while the dialog lists the folder and
    // looks at its changes, so that a large folder is listed without holding the dialog's keys. It
    // says what showFile would of a file, and Unknown of a file it leaves to showFile; it touches
    // nothing the program changes meanwhile, and owns what it uses: a judgement under way when the
    // dialog closes is not waited for (the system may hold it), though none starts after. Without
    // it, or an empty judge, showFile judges all.
    std::function<FolderFileJudge(const std::u16string& folder)> folderJudge;
    // Runs on OK with the chosen paths; false keeps the dialog open with the user's input.
    std::function<bool(const std::vector<std::u16string>& paths)> okCheck;
    // Runs on OK, before okCheck, on the thread that looks at what OK names, with every path OK may
    // choose: what okCheck needs of those files (their first bytes, what they hold) is read here,
    // where a share that does not answer holds that thread and never the dialog's. It keeps what it
    // found for okCheck itself, and owns what it uses: the dialog may be gone once it returns.
    std::function<void(const std::vector<std::u16string>& paths)> okLook;
    std::vector<SFileDialogPlace> places;
    // Places whose folders are looked at on threads (a share that does not answer may hold such a
    // look for as long as it likes): called once as the dialog is made with show, which the caller
    // calls from any thread, also after the dialog has closed, for each place found to be a folder.
    // The side pane shows such a place after those in places, among its fellows by rank (lower
    // first), and a folder once however many places name it.
    std::function<void(std::function<void(const SFileDialogPlace& place, int rank)> show)> placesToCome;
    // The detail list's columns in order; empty leaves the dialog's own.
    std::vector<SFileDialogColumn> columns;
    // The text of a program column (file identifier, status) for a file.
    std::function<std::u16string(const std::u16string& path, EFileDialogColumn column)> columnText;
    // Why a listed file cannot be used; empty for a usable one. A file with a note is greyed in
    // the list and shows the note as its row's tip: the list never shows a message of its own.
    std::function<std::u16string(const std::u16string& path)> fileNote;
    // Reported while the dialog opens (type first, then folder) and on every change after.
    std::function<void(IFileDialogView&)> onTypeChange;
    std::function<void(IFileDialogView&)> onFolderChange;
    std::function<void(IFileDialogView&)> onSelectionChange;
};

struct SFileDialogResult {
    int result = IDCANCEL;
    std::vector<std::u16string> paths;
    int typeIndex = 1;
    // The columns visible when the user confirmed, in their order.
    std::vector<SFileDialogColumn> columns;
};

// Whether the dialog lists path: folders and links (".lnk", any case) always, other files as
// the options' item filter says.
bool FileDialogListsEntry(const SFileDialogOptions& options, const std::u16string& path, bool isFolder);

class IFileDialogRunner {
public:
    virtual ~IFileDialogRunner() = default;
    virtual SFileDialogResult Run(const SFileDialogOptions& options, HWND parent) = 0;
};

// Runs the dialog through the runner in force (the on-screen one unless another is installed).
SFileDialogResult RunFileDialog(const SFileDialogOptions& options, HWND parent = nullptr);
// Not owned; nullptr puts the on-screen runner back. Answers the previous one.
IFileDialogRunner* InstallFileDialogRunner(IFileDialogRunner* runner);

class CScopedFileDialogRunner {
public:
    explicit CScopedFileDialogRunner(IFileDialogRunner& runner)
        : m_previous(InstallFileDialogRunner(&runner)) {}
    ~CScopedFileDialogRunner() { InstallFileDialogRunner(m_previous); }
    CScopedFileDialogRunner(const CScopedFileDialogRunner&) = delete;
    CScopedFileDialogRunner& operator=(const CScopedFileDialogRunner&) = delete;

private:
    IFileDialogRunner* m_previous;
};

// The state of a scripted dialog as its event handlers left it.
struct SScriptedDialogState {
    std::u16string fileNameText;
    std::u16string folder;
    int typeIndex = 1;
    bool fileNameHidden = false;
    bool okDefault = false;
    // The filter a chosen name with a wildcard applied in place of a choice; empty when none did.
    std::u16string filter;
};

// A runner for tests: each run reports the opening type and folder changes, plays the scripted
// steps (type, folder and selection changes, typed names) up to the next choice, offers that
// choice to the OK check as the user's OK would, and is cancelled when the check refuses, a
// file that must exist is missing, or no choice is left. A choice whose name holds a wildcard
// only filters, as on the screen: the dialog stays open for the next step.
class CScriptedFileDialogRunner : public IFileDialogRunner {
public:
    // typeIndex 0: the type the dialog shows when the choice is made.
    void Choose(std::vector<std::u16string> paths, int typeIndex = 0);
    void Cancel();
    void ChangeType(int typeIndex);
    void EnterFolder(std::u16string folder);
    void TypeName(std::u16string text);
    void SelectItem();
    // The dialog lists the folder it shows: each plain file in it is offered to showFile, as the
    // on-screen dialog's listing offers what its folder's judge leaves undecided.
    void ListFolder();
    SFileDialogResult Run(const SFileDialogOptions& options, HWND parent) override;
    const std::vector<SFileDialogOptions>& Runs() const { return m_runs; }
    // The last run's dialog as it closed.
    const SScriptedDialogState& LastState() const { return m_state; }

private:
    enum class EStep { Choose, Cancel, Type, Folder, Name, Select, List };
    struct SStep {
        EStep kind = EStep::Cancel;
        std::vector<std::u16string> paths;
        int typeIndex = 0;
        std::u16string text;
    };
    std::vector<SStep> m_steps;
    std::vector<SFileDialogOptions> m_runs;
    SScriptedDialogState m_state;
};

} // namespace NPlatform
