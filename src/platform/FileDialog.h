#pragma once
// The program's own file dialog in place of the system's item dialog: open, save or folder
// choice with a filter list, an item filter deciding per file whether it is listed, and an OK
// check that may keep the dialog open. A modal run goes through the installed file-dialog
// runner, so that tests answer it as they answer dialogs through DialogRunner.h.
#include "platform/WinConst.h"
#include "platform/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace NPlatform {

enum class EFileDialogMode { Open, Save, Folder };

struct SFileDialogType {
    std::u16string title;
    std::u16string mask; // "*.SMP" or "*.SMP;*.MTH"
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
    std::u16string defaultExtension; // without the dot
    std::vector<SFileDialogType> types;
    int typeIndex = 1; // 1-based, as the item dialog counts
    // Whether a file is listed. Folders and links are listed whatever it says; without it
    // every file is.
    std::function<bool(const std::u16string& path)> showFile;
    // Runs on OK with the chosen paths; false keeps the dialog open with the user's input.
    std::function<bool(const std::vector<std::u16string>& paths)> okCheck;
};

struct SFileDialogResult {
    int result = IDCANCEL;
    std::vector<std::u16string> paths;
    int typeIndex = 1;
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

// A runner for tests: each run takes the next scripted choice, offers it to the OK check as
// the user's OK would, and is cancelled when the check refuses or no choice is left.
class CScriptedFileDialogRunner : public IFileDialogRunner {
public:
    void Choose(std::vector<std::u16string> paths, int typeIndex = 1);
    void Cancel();
    SFileDialogResult Run(const SFileDialogOptions& options, HWND parent) override;
    const std::vector<SFileDialogOptions>& Runs() const { return m_runs; }

private:
    struct SChoice {
        bool ok = false;
        std::vector<std::u16string> paths;
        int typeIndex = 1;
    };
    std::vector<SChoice> m_choices;
    std::vector<SFileDialogOptions> m_runs;
};

} // namespace NPlatform
