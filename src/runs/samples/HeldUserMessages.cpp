/*
 * Sits in front of the message service installed before it: questions, log-window calls and text
 * updates pass straight through, while other messages queue in m_held until Release or Drop
 * empties it.
 */
#include "runs/samples/HeldUserMessages.h"

CHeldUserMessages::CHeldUserMessages() : m_previous(InstallUserMessageService(this)) {}

CHeldUserMessages::~CHeldUserMessages() {
    Release();
}

int CHeldUserMessages::Show(int kind, const CStr& text, HWND parent, DWORD flags) {
    const bool question = kind == UMK_YES_NO || kind == UMK_YES_NO_CANCEL || kind == UMK_OK_CANCEL;
    if (question || kind == UMK_LOG)
        return m_previous ? m_previous->Show(kind, text, parent, flags) : UnshownAnswer(kind);
    // The caller gets its answer now, so the answer of the later showing is not used.
    m_held.push_back({kind, text, parent, flags});
    return UnshownAnswer(kind);
}

bool CHeldUserMessages::UpdateMessageText(const CStr& oldText, const CStr& newText) {
    return m_previous && m_previous->UpdateMessageText(oldText, newText);
}

void CHeldUserMessages::ShowLogWindow(bool show) {
    if (m_previous)
        m_previous->ShowLogWindow(show);
}

void CHeldUserMessages::Uninstall() {
    // Release, Drop and the destructor may each come here; the flag lets only the first put the
    // previous service back.
    if (!m_installed)
        return;
    m_installed = false;
    InstallUserMessageService(m_previous);
}

void CHeldUserMessages::Release() {
    Uninstall();
    std::vector<SHeld> held;
    // Emptied before showing, so the destructor's Release after this one repeats nothing.
    held.swap(m_held);
    for (const SHeld& message : held) {
        if (m_previous)
            m_previous->Show(message.kind, message.text, message.parent, message.flags);
    }
}

void CHeldUserMessages::Drop() {
    Uninstall();
    std::vector<SHeld> held;
    held.swap(m_held);
    for (const SHeld& message : held)
        PostLogMessage(message.text);
}
