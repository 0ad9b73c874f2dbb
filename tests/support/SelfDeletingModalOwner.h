#pragma once
// A window that owns itself, as item windows do, and runs its dialogs through a modal-dialog
// manager: destroying the window ends the open dialog, and the object goes only after the dialog's
// modal run has returned. Notes its deletion in the flag it is given.
#include "platform/window/ModalDlgManager.h"
#include "platform/window/Wnd.h"

class CSelfDeletingModalOwner : public CWnd {
public:
    explicit CSelfDeletingModalOwner(bool* deleted) : m_deleted(deleted) {}
    ~CSelfDeletingModalOwner() override { *m_deleted = true; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_DESTROY)
            manager.EndForDestroy();
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    void PostNcDestroy() override {
        manager.DeleteWhenClosed([this] { delete this; });
    }

    CModalDlgManager manager;

private:
    bool* m_deleted;
};
