#pragma once
// What every view offers the frame that holds it: the frame cycles the keyboard focus through its
// views by these operations and asks them for mnemonics. The defaults are those of a drawn view,
// which takes no part in the focus cycle.
#include "platform/window/Geometry.h"

class CMMViewFrame;
class CWnd;

class CMMFrameInterface {
public:
    // Registers with the frame, which detaches every view it hosts when it goes, whether or not
    // the view is in its focus list.
    explicit CMMFrameInterface(CMMViewFrame* frame = nullptr);
    CMMFrameInterface(const CMMFrameInterface&) = delete;
    CMMFrameInterface& operator=(const CMMFrameInterface&) = delete;
    // Leaves the frame's list of views and its hosted views.
    virtual ~CMMFrameInterface();

    virtual int FrameQueryA() { return 0; }
    virtual void RestoreFocus() {}
    // The focus enters from the previous view: the first field becomes current.
    virtual void FocusNextField() {}
    // The focus enters from the next view: the last field becomes current.
    virtual void FocusPreviousField() {}
    // Puts the invisible first and last tab stops (2140, 2141) into the view's field list.
    virtual void EnsureTabStopFields() {}
    virtual CWnd* GetViewWindow() = 0;
    // The view takes part in the frame's focus cycle.
    virtual bool HasFields() = 0;
    virtual int FrameQueryB() { return 0; }
    virtual int FrameQueryC() { return 0; }
    virtual bool HandleMnemonic(unsigned key) {
        (void)key;
        return false;
    }

    CMMViewFrame* GetFrame() const { return m_frame; }
    // The frame going away forgets its views and tells them so.
    void DetachFrame() { m_frame = nullptr; }
    void SetMinTrackRect(const RECT& rect) { m_minTrackRect = rect; }
    void SetMaxTrackRect(const RECT& rect) { m_maxTrackRect = rect; }
    // The limits of the two track rectangles, each where it is not zero.
    void ApplyTrackLimits(MINMAXINFO* info) const;

protected:
    CRect m_minTrackRect;
    CRect m_maxTrackRect;
    CMMViewFrame* m_frame;
};
