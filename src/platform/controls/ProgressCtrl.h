#pragma once
// The progress bar ("msctls_progress32"): a position inside a range (0 to 100 at first), moved
// by setting it, by a delta, or by the step (10 at first); a step past the upper limit starts
// again at the lower one. Positions outside the range are held at its ends.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Each answers the former position (SetStep the former step).
    int SetPos(int position);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
};
