#pragma once
// Tooltips ("tooltips_class32"): a text shown when the mouse rests on a tool window. The tooltip
// control holds the texts of its tools; a tool is a window (TTF_IDISHWND), and its text shows
// while the control is active. A tool window that goes away takes its tip with it.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

#include <string>

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_GETTEXTW = WM_USER + 56;
constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;

struct TOOLINFOW {
    UINT cbSize = sizeof(TOOLINFOW);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0; // the tool window with TTF_IDISHWND
    RECT rect{};
    void* hinst = nullptr;
    WCHAR* lpszText = nullptr;
    LPARAM lParam = 0;
};

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* tool, const WCHAR* text);
    void DelTool(CWnd* tool);
    void UpdateTipText(const WCHAR* text, CWnd* tool);
    // Empty for a window that is no tool of this control.
    std::u16string GetText(CWnd* tool) const;
    int GetToolCount() const;
    void Activate(BOOL activate);
};

namespace NPlatform {
// The tip the toolkit shows for the window now (empty for none).
std::u16string GetShownToolTip(const CWnd* wnd);
} // namespace NPlatform
