#pragma once
// An MDI child frame of the main window that holds views: it cycles the keyboard focus through
// the views that have fields (Tab out of the last field of one view lands in the first field of
// the next), keeps the view that last had the focus, shows a status text, and raises kind 11 with
// id 16 when it closes and id 2 once it is destroyed. A frame made by CreateChild deletes itself
// once its window is gone; so do its views.
#include "core/text/Str.h"
#include "forms/views/EventServer.h"
#include "platform/controls/StatusBarCtrl.h"
#include "platform/window/MdiChildWnd.h"

#include <vector>

class CDC;
class CMMFrameInterface;

enum EFrameEvent : DWORD {
    FRAME_EVENT_KIND = 11,
    FRAME_EVENT_DESTROYED = 2,
    FRAME_EVENT_CLOSING = 16,
};

class CMMViewFrame : public CMDIChildWnd, public CEventServer {
public:
    CMMViewFrame();
    ~CMMViewFrame() override;
    static CMMViewFrame* NewViewFrame();

    // Creates the MDI child in the main window and then its views (OnCreateChild). A rectangle
    // without area takes the default frame rectangle. On failure the frame destroys itself.
    bool CreateChild(const RECT& rect);
    // Lists view, at the end (index < 0) or in place of the entry at index.
    void AddView(CMMFrameInterface* view, int index = -1);
    void SetMinTrackRect(const RECT& rect);
    // The first maximum also removes the maximise box.
    void SetMaxTrackRect(const RECT& rect);

    virtual void RemoveView(CMMFrameInterface* view);
    // Every view made for this frame is hosted, listed or not (a wizard's page host is never in
    // the list); all of them are detached when the frame goes, so none calls back into it.
    void HostView(CMMFrameInterface* view);
    void ForgetHostedView(const CMMFrameInterface* view);
    virtual void ActivateFrame();
    virtual void SetStatusText(const CStr& text);
    virtual void OnViewErrorState(bool hasErrors);
    virtual bool FocusNextView();
    virtual bool FocusPreviousView();
    virtual void SetActiveView(CMMFrameInterface* view);
    // Creates the frame's views; the base has none to make and fails.
    virtual bool OnCreateChild();
    virtual void OnCloseHook();
    virtual bool CanClose();
    virtual void OnDestroyHook();
    virtual void OnSizeHook(UINT type, int cx, int cy);
    virtual LRESULT OnMouseWheelHook(WPARAM wParam, LPARAM lParam);
    virtual void OnMoveHook(int x, int y);
    virtual void OnMDIActivateHook(BOOL activate, CWnd* activated, CWnd* deactivated);
    virtual void GetMinMaxInfo(MINMAXINFO* info);
    virtual BOOL OnEraseBackground(CDC* dc);

    CMMFrameInterface* GetActiveView() const { return m_activeView; }
    const std::vector<CMMFrameInterface*>& GetViews() const { return m_views; }
    CStatusBarCtrl& GetStatusBar() { return m_statusBar; }
    COLORREF GetBackgroundColour() const { return m_background; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    int IndexOf(const CMMFrameInterface* view) const;
    void ForgetViews();

    std::vector<CMMFrameInterface*> m_views;
    std::vector<CMMFrameInterface*> m_hosted;
    CStatusBarCtrl m_statusBar;
    CMMFrameInterface* m_activeView = nullptr;
    COLORREF m_background;
    CRect m_minTrackRect;
    CRect m_maxTrackRect;
    BYTE m_createdAsChild = 0;
};
