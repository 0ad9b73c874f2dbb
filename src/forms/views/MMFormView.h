#pragma once
// A form built from a dialog template and shown as a view in a view frame: editor pages, wizard
// pages and instrument panels. Its owner attaches the fields after creating it. Its status text
// and error state go to the frame. Views are made with new; each deletes itself once its window
// is gone.
#include "forms/views/MMFrameView.h"
#include "platform/window/View.h"

class CMMViewFrame;

class CMMFormView : public TMMFrameView<CFormView> {
public:
    // An empty rectangle takes the template's own size at the frame's origin.
    CMMFormView(CMMViewFrame* frame, UINT templateId, const RECT& rect = RECT{}, bool noScroll = false);
    ~CMMFormView() override;

    virtual void OnMouseMoveHook(UINT flags, int x, int y);
    virtual void OnLButtonDownHook(UINT flags, int x, int y);
    virtual void OnLButtonUpHook(UINT flags, int x, int y);
    // Runs when the window goes; editors commit here.
    virtual void Apply();
    virtual void OnSizeHook(UINT type, int cx, int cy);
    virtual void GetMinMaxInfo(MINMAXINFO* info);

    COLORREF GetBackgroundColour() const { return m_background; }

    // The smallest area (left, top, right, bottom) over which a form that lays out its own panes
    // places them; all 0 until such a form sets it. Where the view is smaller the form scrolls.
    const RECT& GetMinLayoutRect() const { return m_minLayoutRect; }
    void SetMinLayoutRect(const RECT& rect);

    using CMMBaseView::GetTemplateId;
    // Some field besides the two invisible tab stops.
    bool HasFields() override;
    void ShowStatusText(const CStr& text) override;
    void OnFieldError(CMMField* field) override;
    void OnFieldErrorCleared(CMMField* field) override;
    void EnsureTabStopFields() override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF m_background;
    RECT m_minLayoutRect{0, 0, 0, 0};
};
