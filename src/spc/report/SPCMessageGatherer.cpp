/*
 * Stores the text of a plain box, then passes it on as a log line.
 */
#include "spc/report/SPCMessageGatherer.h"

int CSPCMessageGatherer::Show(int kind, const CStr& text, HWND parent, DWORD flags) {
    if (IsPlainBox(kind)) {
        m_gathered.push_back(text);
        kind = UMK_LOG;
    }
    return CMessageServiceLayer::Show(kind, text, parent, flags);
}
