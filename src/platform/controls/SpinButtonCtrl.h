#pragma once
// The spin button ("msctls_updown32"): two arrows stepping a position inside a range (0 to 100
// at first). Before a step the parent hears UDN_DELTAPOS and may refuse it; after it, WM_VSCROLL
// (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION. With UDS_SETBUDDYINT the buddy window (set,
// or with UDS_AUTOBUDDY the control made just before) shows the position as its text, and a
// number typed there is where the next step starts; with UDS_ARROWKEYS, Up and Down in the buddy
// step too. UDS_WRAP steps round from one end to the other; otherwise the ends hold.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // The former position.
    int SetPos32(int position);
    int GetPos32() const;
    // The former buddy.
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};
