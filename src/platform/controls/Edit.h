#pragma once
// The edit control ("Edit"): one line, or several with ES_MULTILINE. See Wnd.h for the order
// of its messages and notifications. Its background and text colours come from the parent's
// WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC while read-only or disabled) each time it paints: the
// answered brush fills the background, the context's text colour (when set) colours the text.
#include "platform/window/Wnd.h"

class CEdit : public CWnd {
public:
    // The text limit in characters; 0 restores the default (0x7FFFFFFE). Typing and pasting
    // stop at it; text set by SetWindowText is not cut.
    void SetLimitText(UINT maxChars);
    void LimitText(int maxChars = 0) { SetLimitText(static_cast<UINT>(maxChars)); }
    UINT GetLimitText() const;
    // Start and end of the selection; end -1 selects to the end, start -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Replaces the selection (inserts at the caret), as typing would but without the limit.
    void ReplaceSel(const WCHAR* text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    void Cut();
    void Copy();
    void Paste();
    void Clear();
};
