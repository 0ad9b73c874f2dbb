#pragma once
// Window objects. A CWnd is the message target of one window of the toolkit: the window's
// handle (HWND) is the CWnd itself, and every message for the window, whether the toolkit
// reports it (focus, keys, clicks, painting, sizes) or the program sends or posts it, reaches
// the object's WindowProc. A CWnd may exist without a window: GetSafeHwnd() is then null and
// the calls below do nothing (answering 0, FALSE, null or empty).
//
// Windows created from a dialog template (the controls) start out with a window object of the
// layer's own. A program object takes such a control over with SubclassDlgItem: from then on
// it is the control's handle and gets its messages; GetDlgItem answers it. UnsubclassWindow
// hands the control back. The layer's own objects live as long as their windows; a pointer
// to one taken before a subclass stays valid but has no window while the control is taken.
//
// Destroying a window (DestroyWindow, or the destruction of its parent) sends WM_DESTROY to
// it and then to its children, then WM_NCDESTROY to the children and to it, and then calls
// PostNcDestroy, where an object that owns itself may DeleteLater itself. Deleting a CWnd
// that still has a window destroys the window first (without PostNcDestroy).
//
// Control notifications go to the parent as WM_COMMAND, wParam = MAKEWPARAM(id, code),
// lParam = the control (reinterpret_cast<LPARAM>(HWND)). The parent's default handling
// (CWnd::OnCommand) first offers them back to the control (OnChildNotify: "reflection");
// colour requests (WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC / WM_CTLCOLORBTN with wParam = the
// CDC*, lParam = the control, answer an HBRUSH) go the same way.
//
// Edit controls, in order: a key typed into the focused control is WM_KEYDOWN (or
// WM_SYSKEYDOWN with Alt), then WM_CHAR (WM_SYSCHAR) per character, then WM_KEYUP on release;
// the default handling of WM_CHAR inserts the character (subject to the text limit and
// ES_UPPERCASE / ES_LOWERCASE), of Ctrl+V sends WM_PASTE, whose default inserts the
// clipboard's text. Each change of the text (typed, pasted, or by WM_SETTEXT) sends EN_CHANGE.
// When the focus moves, the control losing it gets WM_KILLFOCUS (wParam = the window getting
// it) and its default handling sends EN_KILLFOCUS; then the one getting it gets WM_SETFOCUS
// (wParam = the window losing it) and sends EN_SETFOCUS. Buttons send BN_CLICKED after a
// click (mouse, space bar, BM_CLICK), check boxes and radio buttons of the automatic styles
// having changed their check first; automatic radio buttons clear the others of their group
// (the controls from one with WS_GROUP up to the next with WS_GROUP).
//
// Keys go through PreTranslateMessage of the focus window and its parents before the focus
// window gets them; dialogs run IsDialogMessage there (Tab and Shift+Tab move between
// WS_TABSTOP controls, Enter presses the default button, Escape is IDCANCEL, Alt+letter
// activates the control whose text has "&letter").
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Geometry.h"
#include "platform/window/WinConst.h"

#include <memory>
#include <string>
#include <string_view>

class CDC;
class CFont;

// A key message as pre-translation sees it.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// SetWindowPos's insert-after values besides a window: the top and the bottom of the z-order.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t{1});

class CWnd : public NPlatform::CMsgTarget {
public:
    CWnd();
    ~CWnd() override;

    // The object of a handle, or null for none or a target that is not a window.
    static CWnd* FromHandle(HWND hwnd);
    // This object while it has a window, else null.
    HWND GetSafeHwnd() const;

    // A window of a class registered with the layer: "" (or null) for a plain window that
    // paints through WM_PAINT, or a control class of the resource script ("Edit", "Button",
    // "Static", "msctls_statusbar32", ...). A child needs a parent with a window; rect is in the
    // parent's client coordinates. A top-level window (no WS_CHILD) is placed at rect's corner on
    // the screen with rect's size as its client area, and kept over parent when one is given.
    // Sends WM_CREATE. WS_VISIBLE shows it at once.
    virtual BOOL CreateEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                          const RECT& rect, CWnd* parent, UINT id);
    BOOL Create(const WCHAR* className, const WCHAR* windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id);
    virtual BOOL DestroyWindow();

    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Takes over the window whose handle is given (a window of the layer's own object).
    BOOL SubclassWindow(HWND hwnd);
    // Hands the window back to the layer's own object; answers that object's handle.
    HWND UnsubclassWindow();

    // Identity and relations.
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    // GW_CHILD: the first child in z-order; GW_HWNDNEXT / GW_HWNDPREV: the next / previous
    // sibling; GW_HWNDFIRST / GW_HWNDLAST: the first / last sibling.
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
    CWnd* GetNextWindow(UINT flag = GW_HWNDNEXT) const { return GetWindow(flag); }
    BOOL IsChild(const CWnd* wnd) const;
    // The next (or previous) child with WS_TABSTOP that is visible and enabled, after (or
    // before) ctl, wrapping; ctl null starts at the beginning (or end). Null when none.
    CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const;
    // The top-level window this one belongs to (itself when top-level).
    CWnd* GetTopLevelParent() const;

    // Text. SetWindowText sends WM_SETTEXT (lParam = the text) to the window's handler.
    void SetWindowText(const WCHAR* text);
    void SetWindowText(std::u16string_view text);
    std::u16string GetWindowText() const;
    // Copies at most maxCount - 1 characters and a terminator; answers the count copied.
    int GetWindowText(WCHAR* buffer, int maxCount) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, const WCHAR* text);
    std::u16string GetDlgItemText(int id) const;

    // State.
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);

    // Geometry. Child windows are placed in their parent's client coordinates.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    // insertAfter: HWND_TOP, HWND_BOTTOM or a sibling (the window then follows it).
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetClientRect(RECT* rect) const;
    // Screen coordinates.
    void GetWindowRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    // Paints the window and its children now into an image file (PNG, UTF-8 path).
    bool SaveImage(const std::string& path) const;
    // The colour of a pixel of the window as it paints now (client coordinates).
    COLORREF GetWindowPixel(int x, int y) const;

    // The font the window draws text with; a copy is kept, the given font need not outlive the
    // window. GetFont answers the window's copy (null when none was set).
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Focus and activation.
    static CWnd* GetFocus();
    // Answers the window that had the focus. A window of a shown top-level window that is not
    // active activates it first, as the system does; in a hidden one the focus waits until it
    // shows.
    CWnd* SetFocus();
    static CWnd* GetActiveWindow();
    // Activates the window's top-level window and lets the toolkit deliver the focus and
    // activation messages before it answers (so it also works without a window system).
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();

    // Mouse capture (the toolkit's mouse grab): while a window holds it, every mouse message
    // comes to it, in its client coordinates, wherever the pointer is, until ReleaseCapture or
    // another window's SetCapture; the window losing it gets WM_CAPTURECHANGED (lParam = the
    // window taking it, or null). SetCapture answers the window that held it before.
    CWnd* SetCapture();
    static CWnd* GetCapture();

    // Messages.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // WM_TIMER with wParam = id comes to WindowProc (or proc is called) every elapse ms.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Buttons of this window by identifier.
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks the button checkId and clears the other buttons of firstId..lastId that exist.
    void CheckRadioButton(int firstId, int lastId, int checkId);

    // The dialog manager's keyboard handling within this window's children (see above);
    // TRUE when it used the message.
    BOOL IsDialogMessage(MSG* msg);

    // A message box over this window, through the dialog runner.
    int MessageBox(const WCHAR* text, const WCHAR* caption = nullptr, UINT type = MB_OK);

    // Overridables.
    // Base: WM_COMMAND goes to OnCommand, the WM_CTLCOLOR* requests are reflected to the
    // control (OnChildNotify); what is left goes to DefWindowProc.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The window class's own handling (an edit inserts a typed character, a dialog turns
    // WM_CLOSE into IDCANCEL, ...).
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Base: offers a control's notification to that control; TRUE when it took it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A notification of this control, offered back by its parent. TRUE stops it there (result
    // is then the answer); FALSE lets the parent go on with it.
    virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called for a key message of this window or one of its descendants before it is
    // delivered; TRUE when used (it is then not delivered).
    virtual BOOL PreTranslateMessage(MSG* msg);
    // After the window is gone (WM_NCDESTROY).
    virtual void PostNcDestroy();

    struct SNative;
    SNative* Native() const { return m_native; }

private:
    friend struct SNative;
    SNative* m_native = nullptr;
};

// The state of VK_SHIFT, VK_CONTROL or VK_MENU as of the key message being handled (or the
// last one): negative (high bit set) while held down, else 0.
short GetKeyState(int virtualKey);

// Ends the mouse capture of whichever window holds it; FALSE when none did.
BOOL ReleaseCapture();

// Whether the handle is a window object that has a window now.
BOOL IsWindow(HWND hwnd);

// The application's main window (null until the shell sets it).
CWnd* AfxGetMainWnd();
void SetMainWnd(CWnd* wnd);

// A message box through the dialog runner: IDOK, IDCANCEL, IDYES, IDNO, ...
int MessageBox(HWND parent, const WCHAR* text, const WCHAR* caption, UINT type);
