#pragma once
// The static control ("Static"): a text (SS_LEFT, SS_CENTER, SS_RIGHT, ...; "&" marks the
// mnemonic unless SS_NOPREFIX) or a frame or rectangle. Colours come from the parent's
// WM_CTLCOLORSTATIC as for edits.
#include "platform/window/Wnd.h"

class CStatic : public CWnd {};
