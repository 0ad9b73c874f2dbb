#include "platform/window/ModalDlgManager.h"

#include "platform/window/Dialog.h"

#include <utility>

CModalDlgManager::~CModalDlgManager() {
    // Only reached after RunModal has returned (the deletion waits for it), so no dialog can
    // still point back here; an open one is ended all the same.
    EndForDestroy();
}

bool CModalDlgManager::Register(CDialog* dialog) {
    if (!dialog || (m_dialog && m_dialog != dialog))
        return false;
    m_dialog = dialog;
    return true;
}

void CModalDlgManager::Unregister(CDialog* dialog) {
    if (m_dialog == dialog)
        m_dialog = nullptr;
}

INT_PTR CModalDlgManager::RunModal(CDialog& dialog) {
    if (m_running || !Register(&dialog))
        return -1;
    m_running = true;
    const INT_PTR result = dialog.DoModal();
    m_running = false;
    Unregister(&dialog);
    if (!m_deleter)
        return result;
    // The window went away while the dialog was open: delete it now that nothing below this
    // frame uses it. This object goes with it, so only locals are used from here on.
    std::function<void()> deleter = std::move(m_deleter);
    deleter();
    return kEndedByDestroy;
}

bool CModalDlgManager::EndForDestroy() {
    if (!m_dialog)
        return false;
    CDialog* dialog = m_dialog;
    if (dialog->IsModalRunning())
        dialog->EndDialog(static_cast<int>(kEndedByDestroy));
    return true;
}

void CModalDlgManager::DeleteWhenClosed(std::function<void()> deleter) {
    if (!deleter)
        return;
    if (m_running) {
        m_deleter = std::move(deleter);
        return;
    }
    deleter();
}
