#pragma once
// Views: child windows that draw themselves (CView) or carry the controls of a dialog template
// (CFormView), placed in a frame's client area.
#include "platform/window/Wnd.h"

class CDC;

constexpr int MM_TEXT = 1;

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
    // Kept for the frame's layout; the view does not scroll its controls.
    void SetScrollSizes(int mapMode, SIZE total);
    SIZE GetTotalSize() const { return m_totalSize; }

private:
    UINT m_templateId;
    SIZE m_totalSize{};
};
