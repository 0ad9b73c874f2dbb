// What every window does by default, and the two classes without controls of their own: the
// plain window and the dialog.
#include "platform/window/DeviceContext.h"
#include "platform/window/WndNative.h"

#include <QKeyEvent>

#include <algorithm>

namespace NPlatform {
namespace {

LRESULT CopyText(const std::u16string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out || size == 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    std::copy_n(text.begin(), count, out);
    out[count] = u'\0';
    return static_cast<LRESULT>(count);
}

LRESULT SysCommand(SNative& n, WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        return Send(n, WM_CLOSE);
    case SC_MINIMIZE:
        n.handler->ShowWindow(SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        n.handler->ShowWindow(SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        n.handler->ShowWindow(SW_RESTORE);
        return 0;
    default:
        return 0;
    }
}

// Alt+key that no pre-translation used: a control's mnemonic among its siblings, else the
// parent's system command (the menu key).
LRESULT SysChar(SNative& n, WPARAM ch) {
    if (!n.parent)
        return Send(n, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(ch));
    if (ActivateMnemonic(*n.parent, static_cast<WCHAR>(ch)))
        return 0;
    return Send(*n.parent, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(ch));
}

// Help asked for climbs to the parent or owner, and from a window without one (a dialog made
// without an owner) to the program's main window, which shows it.
LRESULT PassHelpOn(const SNative& n, WPARAM wParam, LPARAM lParam) {
    CWnd* up = n.handler->GetParent();
    if (!up && n.handler != AfxGetMainWnd())
        up = AfxGetMainWnd();
    return up ? up->SendMessage(WM_HELP, wParam, lParam) : 0;
}

class CPlainClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* widget = new TNativeWidget<QWidget>(parentWidget);
        widget->setFocusPolicy(Qt::NoFocus);
        // A window hears the mouse move over it with no button held (WM_MOUSEMOVE), as the
        // system's windows do: a view sets its cursor or follows the pointer from it.
        widget->setMouseTracking(true);
        n.outer = widget;
        n.client = widget;
    }
    bool PaintsThroughMessages() const override { return true; }
};

class CDialogClass : public CPlainClass {
public:
    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CLOSE: {
            CWnd* cancel = n.handler->GetDlgItem(IDCANCEL);
            Send(n, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(static_cast<HWND>(cancel)));
            return 0;
        }
        case DM_GETDEFID:
            return m_defId ? static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(m_defId), DC_HASDEFID)) : 0;
        case DM_SETDEFID:
            m_defId = static_cast<int>(wParam);
            return TRUE;
        default:
            return CPlainClass::DefProc(n, msg, wParam, lParam);
        }
    }
    COLORREF Background() const override { return GetSysColor(COLOR_3DFACE); }
    bool IsDialogWindow() const override { return true; }

private:
    int m_defId = 0;
};

// Alt with a character key is a control's mnemonic or a menu's, never text: the toolkit's edits
// would type the character too, where no desktop's edit does.
bool TypesWithAlt(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

LRESULT CWindowClass::DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETTEXT:
        n.text = lParam ? std::u16string(reinterpret_cast<const WCHAR*>(lParam)) : std::u16string();
        ApplyText(n);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(ReadText(n), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(ReadText(n).size());
    case WM_SETFONT: {
        const auto* font = reinterpret_cast<HFONT>(wParam);
        if (font && font->IsCreated())
            n.font.CreateFontIndirect(&font->LogFont());
        else
            n.font.DeleteObject();
        ApplyFont(n, ToQFont(WindowFont(n).LogFont()));
        if (lParam && n.client)
            n.client->update();
        return 0;
    }
    case WM_GETFONT:
        return n.font.IsCreated() ? reinterpret_cast<LRESULT>(static_cast<HFONT>(&n.font)) : 0;
    case WM_CLOSE:
        if (IsTopLevel(n) || n.outer != n.client)
            n.handler->DestroyWindow();
        return 0;
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc || !n.client)
            return 0;
        const RECT all{0, 0, n.client->width(), n.client->height()};
        dc->FillSolidRect(&all, Background());
        return 1;
    }
    case WM_HELP:
        return PassHelpOn(n, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (!IsCurrent(n, msg, wParam) || TypesWithAlt(*n.currentEvent))
            return 0;
        return DefaultForCurrentEvent(n);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        return IsCurrent(n, msg, wParam) ? DefaultForCurrentEvent(n) : 0;
    case WM_SYSCHAR:
        return SysChar(n, wParam);
    case WM_SYSCOMMAND:
        return SysCommand(n, wParam);
    case WM_NCACTIVATE:
        return TRUE;
    default:
        return 0;
    }
}

void CWindowClass::ApplyText(SNative& n) {
    if (IsTopLevel(n) || n.outer != n.client)
        n.outer->setWindowTitle(ToQString(n.text));
}

void CWindowClass::ApplyStyle(SNative& n, DWORD) {
    if (n.outer)
        n.outer->setEnabled((n.style & WS_DISABLED) == 0);
}

void CWindowClass::ApplyFont(SNative& n, const QFont& font) {
    if (n.client)
        n.client->setFont(font);
}

std::unique_ptr<CWindowClass> MakePlainClass() {
    return std::make_unique<CPlainClass>();
}

std::unique_ptr<CWindowClass> MakeDialogClass() {
    return std::make_unique<CDialogClass>();
}

} // namespace NPlatform
