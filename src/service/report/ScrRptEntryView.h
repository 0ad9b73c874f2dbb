#pragma once
// What the section views ask of the live view of one entry of a section (an item's graph, table or
// statistics, or the sample log): it sits over the section view's parent window, on the host
// window's place when there is one, follows its data source until it is closed, and lays its
// contents out again when the host changes size. A view made for a section view is owned by it;
// one made with new on a frame deletes itself once its window is gone, like every drawn view.
#include "forms/views/MMDrawView.h"

struct SScrRect;

class CScrRptEntryView : public CMMDrawView {
public:
    ~CScrRptEntryView() override;

    // Takes the host's place again (the given rectangle, or the parent's client area, without
    // one) and lays the contents out.
    void ResizeEntryView();
    // Stops following the data source and lets the contents' window go.
    virtual void CloseEntryView() = 0;

    // The view is deleted by its owner only, never by itself when its window goes.
    void KeepUntilDeleted() { m_owned = true; }

    void Draw(CDC* dc) override;
    // A view whose window goes (with its parent's) follows its data no more.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    static CRect ToRect(const SScrRect& rect);

protected:
    CScrRptEntryView(CWnd* parent, CWnd* host, const RECT& rect);

    // The contents take the view's client area (none before the derived view is built).
    virtual void LayOutContents() {}
    void OnSizeHook(UINT type, int cx, int cy) override;
    void PostNcDestroy() override;

private:
    // The view's place in the parent: the host's window, else the rectangle, else the parent's
    // client area.
    static CRect PlaceIn(CWnd* parent, CWnd* host, const RECT& rect);

    CWnd* m_parent;
    CWnd* m_host;
    CRect m_rect;
    bool m_owned = false;
};
