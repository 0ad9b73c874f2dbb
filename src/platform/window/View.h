#pragma once
// Views: child windows that draw themselves (CView) or carry the controls of a dialog template
// (CFormView), placed in a frame's client area.
#include "platform/window/Wnd.h"

#include <memory>

class CDC;

class CView : public CWnd {
public:
    // Called from WM_PAINT with the window's paint context. Base: nothing.
    virtual void OnDraw(CDC* dc);
    // Base: WM_PAINT paints through OnDraw.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A view built from a dialog template: CreateEx makes the window (of the rectangle given, in
// the parent's client coordinates) and then the template's controls, in the template's font,
// and sends WM_INITDIALOG. It does not run the dialog manager by itself; a derived view calls
// IsDialogMessage from PreTranslateMessage where it wants it.
class CFormView : public CView {
public:
    explicit CFormView(UINT templateId);
    BOOL CreateEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id) override;
    UINT GetTemplateId() const { return m_templateId; }
    // Dialog units to pixels with the template's font.
    void MapDialogRect(RECT* rect) const;
    // The size of the whole page. Where the view is smaller, scroll bars appear along its right
    // and bottom edges and move the controls; the mouse wheel scrolls too. A view as large as
    // the page has no bars and shows it from its top left corner.
    void SetScrollSizes(int mapMode, SIZE total);
    SIZE GetTotalSize() const { return m_totalSize; }
    // How far the page is scrolled (the page point at the view's top left corner).
    CPoint GetScrollPosition() const { return m_scroll; }
    // Held inside what the page and the view allow.
    void ScrollToPosition(POINT position);
    bool HasHorzScrollBar() const;
    bool HasVertScrollBar() const;

    ~CFormView() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct SScrollBars;
    void UpdateScrollBars();
    CSize VisibleSize() const;

    UINT m_templateId;
    SIZE m_totalSize{};
    CPoint m_scroll{0, 0};
    std::unique_ptr<SScrollBars> m_bars;
};
