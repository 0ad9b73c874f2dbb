#pragma once
// A drawn panel in a view frame: it draws itself and takes no part in the frame's focus cycle.
// Views are made with new; each deletes itself once its window is gone.
#include "forms/views/MMBaseView.h"
#include "forms/views/MMFrameInterface.h"
#include "platform/window/View.h"

class CMMViewFrame;

class CMMDrawView : public CView, public CMMBaseView, public CMMFrameInterface {
public:
    // A rectangle of no height but some width fills the frame's client area.
    CMMDrawView(CMMViewFrame* frame, const RECT& rect, COLORREF background);
    ~CMMDrawView() override;

    virtual void SetPosition(const RECT& rect);
    virtual void Draw(CDC* dc) = 0;
    virtual BOOL OnEraseBackground(CDC* dc);
    virtual void OnSizeHook(UINT type, int cx, int cy);

    // A bar filled from the left to percent (0 to 100) with the fill colour, the text centred in
    // grey over it, outlined with the context's pen.
    static void DrawPercentBar(CDC* dc, short left, short top, short right, short bottom, COLORREF fill,
                               const CStr& text, short percent);

    COLORREF GetBackgroundColour() const { return m_background; }

    CWnd* GetWnd() override { return this; }
    bool HasFields() override { return false; }
    CWnd* GetViewWindow() override { return GetSafeHwnd() ? this : nullptr; }

    void OnDraw(CDC* dc) override { Draw(dc); }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    COLORREF m_background;
    bool m_deletesItself = true;
};
