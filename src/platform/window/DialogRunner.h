#pragma once
// The one place where modal dialogs and message boxes wait for the user. The program's own
// runner shows them on screen and runs a nested event loop; tests install a runner that
// answers from a script, so that no test ever waits for a person.
#include "platform/runtime/WinTypes.h"

#include <string>

class CDialog;

namespace NPlatform {

struct SMessageBox {
    HWND parent = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT type = 0; // MB_OK, MB_YESNO, ... with icon and default-button bits
};

class IDialogRunner {
public:
    virtual ~IDialogRunner() = default;
    // The dialog's window exists and WM_INITDIALOG has run. Answers when the dialog has ended
    // (dialog.HasEnded(), with dialog.EndResult()), or by itself with the result to use; the
    // caller then destroys the window.
    virtual INT_PTR RunModal(CDialog& dialog) = 0;
    // Answers IDOK, IDCANCEL, IDYES, IDNO, ...
    virtual int RunMessageBox(const SMessageBox& box) = 0;
};

// The runner in force: the on-screen one until another is installed.
IDialogRunner& CurrentDialogRunner();
// Not owned; nullptr puts the on-screen runner back. Answers the previous one.
IDialogRunner* InstallDialogRunner(IDialogRunner* runner);

// Installs a runner for a scope.
class CScopedDialogRunner {
public:
    explicit CScopedDialogRunner(IDialogRunner& runner) : m_previous(InstallDialogRunner(&runner)) {}
    ~CScopedDialogRunner() { InstallDialogRunner(m_previous); }
    CScopedDialogRunner(const CScopedDialogRunner&) = delete;
    CScopedDialogRunner& operator=(const CScopedDialogRunner&) = delete;

private:
    IDialogRunner* m_previous;
};

} // namespace NPlatform
