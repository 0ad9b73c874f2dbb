#pragma once
// The button control ("Button"): push button, check box (two or three states), radio button
// and group box, chosen by the BS_ type in its style. See Wnd.h for BN_CLICKED and the
// automatic styles. An icon or bitmap set through BM_SETIMAGE shows beside the text, or alone
// with BS_ICON / BS_BITMAP.
#include "platform/window/GdiObjects.h"
#include "platform/window/Icons.h"
#include "platform/window/Wnd.h"

class CButton : public CWnd {
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (BM_GETCHECK / BM_SETCHECK).
    int GetCheck() const;
    void SetCheck(int check);
    // The BS_ type and flags of the style.
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // As the user's click: automatic styles change their check, then BN_CLICKED.
    void Click();
    // Each answers the former image of its kind.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
};
