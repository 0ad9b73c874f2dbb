/*
 * Stands in as the message service for its lifetime, collecting texts and answering for the user,
 * and then reinstalls the previous service.
 */
#include "forms/files/HeldMessages.h"

CHeldMessages::CHeldMessages() : m_previous(InstallUserMessageService(this)) {}

CHeldMessages::~CHeldMessages() {
    // Nested holders must therefore end in reverse order of creation.
    InstallUserMessageService(m_previous);
}

int CHeldMessages::Show(int kind, const CStr& text, HWND parent, DWORD flags) {
    if (kind == UMK_LOG)
        return m_previous ? m_previous->Show(kind, text, parent, flags) : 0;
    m_held.push_back(text);
    return UnshownAnswer(kind);
}
