/*
 * Puts itself in front of the installed message service and passes calls on to it. Layers must be
 * destroyed in reverse order of construction, or a destructor would reinstall one already gone.
 */
#include "core/runtime/MessageServiceLayer.h"

CMessageServiceLayer::CMessageServiceLayer() : m_previous(InstallUserMessageService(this)) {}

CMessageServiceLayer::~CMessageServiceLayer() {
    InstallUserMessageService(m_previous);
}

int CMessageServiceLayer::Show(int kind, const CStr& text, HWND parent, DWORD flags) {
    return m_previous ? m_previous->Show(kind, text, parent, flags) : UnshownAnswer(kind);
}

bool CMessageServiceLayer::UpdateMessageText(const CStr& oldText, const CStr& newText) {
    return m_previous && m_previous->UpdateMessageText(oldText, newText);
}

void CMessageServiceLayer::ShowLogWindow(bool show) {
    if (m_previous)
        m_previous->ShowLogWindow(show);
}

// A kind not named here counts as a plain box, so a new question kind must be added.
bool CMessageServiceLayer::IsPlainBox(int kind) {
    return kind != UMK_LOG && kind != UMK_STATUS_ONCE && kind != UMK_STATUS && kind != UMK_YES_NO &&
           kind != UMK_YES_NO_CANCEL && kind != UMK_OK_CANCEL;
}
