#include "spc/report/SPCMessageGatherer.h"

namespace {

bool IsPlainBox(int kind) {
    return kind != UMK_LOG && kind != UMK_STATUS_ONCE && kind != UMK_STATUS && kind != UMK_YES_NO &&
           kind != UMK_YES_NO_CANCEL && kind != UMK_OK_CANCEL;
}

} // namespace

CSPCMessageGatherer::CSPCMessageGatherer() : m_previous(InstallUserMessageService(this)) {}

CSPCMessageGatherer::~CSPCMessageGatherer() {
    InstallUserMessageService(m_previous);
}

int CSPCMessageGatherer::Show(int kind, const CStr& text, HWND parent, DWORD flags) {
    if (IsPlainBox(kind)) {
        m_gathered.push_back(text);
        kind = UMK_LOG;
    }
    return m_previous ? m_previous->Show(kind, text, parent, flags) : UnshownAnswer(kind);
}

bool CSPCMessageGatherer::UpdateMessageText(const CStr& oldText, const CStr& newText) {
    return m_previous && m_previous->UpdateMessageText(oldText, newText);
}

void CSPCMessageGatherer::ShowLogWindow(bool show) {
    if (m_previous)
        m_previous->ShowLogWindow(show);
}
