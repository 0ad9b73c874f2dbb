#pragma once
// The static control ("Static"): a text (SS_LEFT, SS_CENTER, SS_RIGHT, ...; "&" marks the
// mnemonic unless SS_NOPREFIX) or a frame or rectangle. Colours come from the parent's
// WM_CTLCOLORSTATIC as for edits. With SS_ICON or SS_BITMAP it shows an image instead: the one a
// template names ("#<id>", from the resource module) or one set through STM_SETICON / STM_SETIMAGE.
#include "platform/window/GdiObjects.h"
#include "platform/window/Icons.h"
#include "platform/window/Wnd.h"

class CStatic : public CWnd {
public:
    // Each answers the former image of its kind.
    HICON SetIcon(HICON icon) {
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
    }
    HICON GetIcon() const {
        return reinterpret_cast<HICON>(const_cast<CStatic*>(this)->SendMessage(STM_GETICON));
    }
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
};
