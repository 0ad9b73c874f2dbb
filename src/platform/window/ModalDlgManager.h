#pragma once
// The one modal dialog open over a window. A command of the window runs its dialog through the
// manager; when the window is destroyed meanwhile (its report closed under the open dialog), the
// dialog ends with kEndedByDestroy, and the window object, which the command's stack still uses,
// is deleted only once the dialog's modal run has returned.
#include "platform/runtime/WinTypes.h"

#include <functional>

class CDialog;

class CModalDlgManager {
public:
    // The result of a dialog ended because its window went away.
    static constexpr INT_PTR kEndedByDestroy = 3;

    CModalDlgManager() = default;
    ~CModalDlgManager();
    CModalDlgManager(const CModalDlgManager&) = delete;
    CModalDlgManager& operator=(const CModalDlgManager&) = delete;

    // Holds the dialog as the open one; false when another is open.
    bool Register(CDialog* dialog);
    // Lets go of the dialog (nothing when it is not the open one).
    void Unregister(CDialog* dialog);
    CDialog* GetOpenDialog() const { return m_dialog; }
    bool IsDialogOpen() const { return m_dialog != nullptr; }

    // Registers the dialog, runs it modally and unregisters it. Answers its result; -1 when
    // another dialog is open. When the window asked to be deleted meanwhile (DeleteWhenClosed),
    // the deletion runs last, just before this returns: the caller then must not touch the
    // window (a result of kEndedByDestroy says so).
    INT_PTR RunModal(CDialog& dialog);

    // The window is being destroyed: the open dialog ends with kEndedByDestroy. Answers whether
    // one was open.
    bool EndForDestroy();
    // The window's deletion. Run at once when no dialog runs; otherwise kept and run when the
    // dialog's modal run has returned.
    void DeleteWhenClosed(std::function<void()> deleter);

private:
    CDialog* m_dialog = nullptr;
    bool m_running = false;
    std::function<void()> m_deleter;
};
