// The toolkit's events as window messages: keys (through pre-translation), focus, mouse,
// painting, sizes, closing and activation.
#include "platform/window/DeviceContext.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace NPlatform {
namespace {

// The window that lost the focus last; the one that gains it next hears of it (WM_SETFOCUS).
const SNative* g_lastFocusLost = nullptr;
// The modifier keys held as of the key event being delivered (GetKeyState).
Qt::KeyboardModifiers g_keyModifiers;

// A handle is the address of the window's handler. No window, or one without a handler, gives a
// null handle.
HWND HandleOf(const SNative* n) {
    return n ? static_cast<HWND>(n->handler) : nullptr;
}

WPARAM AsWParam(HWND hwnd) {
    return reinterpret_cast<WPARAM>(hwnd);
}

UINT VirtualKey(const QKeyEvent& key) {
    const int k = key.key();
    // The numeric pad's plus and minus are keys of their own.
    if (key.modifiers() & Qt::KeypadModifier) {
        if (k == Qt::Key_Plus)
            return 0x6B;
        if (k == Qt::Key_Minus)
            return 0x6D;
    }
    // For letters and digits Qt's codes equal the virtual key codes, both being the ASCII capitals
    // and digits: Key_A and 'A' are 0x41.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return static_cast<UINT>(k);
    // Both sets number the function keys without gaps, so the distance carries over: F5 is VK_F1 +
    // 4, that is 0x74.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Shift+Tab arrives as a key of its own in Qt; here it is Tab again, and the Shift is found
    // through GetKeyState.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
        return 0xBD;
    case Qt::Key_Period:
        return 0xBE;
    default:
        // A key without a code here is still delivered, with 0 as its virtual key.
        return 0;
    }
}

// The characters a key press types, as WM_CHAR delivers them: printable characters, and
// Backspace, Tab, Enter and Escape. Keys with Ctrl (and not Alt) type none.
std::u16string TypedChars(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers();
    // Ctrl together with Alt is let through because AltGr is reported that way on some keyboards,
    // and it types characters.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return {};
    std::u16string chars;
    for (const QChar c : key.text()) {
        // Works on UTF-16 units, so a character outside the basic plane gives two, and later two
        // WM_CHAR messages.
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u != 0x7F) || u == 0x08 || u == 0x09 || u == 0x0D || u == 0x1B)
            chars.push_back(u);
    }
    return chars;
}

// Offers the message to the window and then to its parents, up to and including the top-level one.
// True means that delivery must stop, either because a handler took the message or because the
// window was destroyed meanwhile.
bool PreTranslate(CNativeLink& link, SNative& n, MSG& msg) {
    for (SNative* w = &n; w; w = w->parent) {
        if (w->handler && w->handler->PreTranslateMessage(&msg))
            return true;
        // A handler may have destroyed the window, and then neither n nor the chain of parents may
        // be read again.
        if (link.native != &n)
            return true;
        if (IsTopLevel(*w))
            break;
    }
    return false;
}

// Holds what a delivery replaces in SNative, so that it can be put back afterwards.
struct SCurrent {
    QEvent* event;
    CNativeLink* link;
    UINT msg;
    WPARAM wParam;
    bool defaultDone;
};

// Delivers a message that stands for the toolkit event, so that its default handling can
// pass the event on to the toolkit.
void DeliverAsEvent(CNativeLink& link, SNative& n, QEvent* event, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Deliveries can nest, as a handler may cause another event for the same window. The values of
    // the outer one are kept here and put back, so that its default handling still finds its own
    // event.
    const SCurrent saved{n.currentEvent, n.currentLink, n.currentMsg, n.currentWParam, n.defaultDone};
    n.currentEvent = event;
    n.currentLink = &link;
    n.currentMsg = msg;
    n.currentWParam = wParam;
    n.defaultDone = false;
    Send(n, msg, wParam, lParam);
    // Destroyed during the message: there is nothing left to restore, and n must not be touched.
    if (link.native != &n)
        return;
    n.currentEvent = saved.event;
    n.currentLink = saved.link;
    n.currentMsg = saved.msg;
    n.currentWParam = saved.wParam;
    n.defaultDone = saved.defaultDone;
}

// Pre-translation sees the key first and can swallow it. It works on a copy: changes a handler
// makes there do not reach the message sent afterwards.
void DeliverKey(CNativeLink& link, SNative& n, QKeyEvent* key, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG pre{HandleOf(&n), msg, wParam, lParam};
    if (PreTranslate(link, n, pre))
        return;
    DeliverAsEvent(link, n, key, msg, wParam, lParam);
}

bool RouteKeyPress(CNativeLink& link, SNative& n, QKeyEvent* key) {
    // Set before any handler runs, so that GetKeyState answers for this key and not for the one
    // before.
    g_keyModifiers = key->modifiers();
    // With Alt held, the WM_SYS forms of the messages are sent.
    const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
    // Bit 30: the key was already down (the keyboard repeats it).
    const LPARAM lParam = 1 | (alt ? KF_ALTDOWN_LPARAM : 0) | (key->isAutoRepeat() ? LPARAM{1} << 30 : 0);
    const std::u16string chars = TypedChars(*key);
    DeliverKey(link, n, key, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VirtualKey(*key), lParam);
    // F1 asks for help wherever the focus is, whatever the focus window does with the key itself
    // (an edit or a list takes every key): the help climbs from there to the main window.
    if (!alt && key->key() == Qt::Key_F1 && link.native == &n)
        Send(n, WM_HELP);
    // One message for each character. The key-down or an earlier character may have closed the
    // window, as Escape does in a dialog, so that is checked each time round.
    for (const char16_t c : chars) {
        if (link.native != &n)
            break;
        DeliverKey(link, n, key, alt ? WM_SYSCHAR : WM_CHAR, c, lParam);
    }
    // Accepted even if the window has gone, so that the toolkit does not offer the key to a parent
    // as well.
    key->accept();
    return true;
}

bool RouteKeyRelease(CNativeLink& link, SNative& n, QKeyEvent* key) {
    g_keyModifiers = key->modifiers();
    const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
    // Bits 30 and 31 are set in a release: the key was down, and it is now going up. The 1 is the
    // repeat count.
    const LPARAM lParam = 1 | (alt ? KF_ALTDOWN_LPARAM : 0) | static_cast<LPARAM>(0xC0000000u);
    DeliverKey(link, n, key, alt ? WM_SYSKEYUP : WM_KEYUP, VirtualKey(*key), lParam);
    key->accept();
    return true;
}

// Taken from the buttons still held, so in a release the button that just went up is no longer
// among them.
WPARAM MouseKeys(const QMouseEvent& mouse) {
    WPARAM keys = 0;
    if (mouse.buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (mouse.buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (mouse.modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (mouse.modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// Answers 0 for what has no message here, such as the middle button. The second press of a right
// double click counts as an ordinary press.
UINT MouseMessage(const QMouseEvent& mouse) {
    const bool left = mouse.button() == Qt::LeftButton;
    const bool right = mouse.button() == Qt::RightButton;
    switch (mouse.type()) {
    case QEvent::MouseButtonPress:
        return left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
    case QEvent::MouseButtonRelease:
        return left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0;
    case QEvent::MouseButtonDblClick:
        return left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDOWN : 0;
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    default:
        return 0;
    }
}

std::optional<bool> RouteMouse(CNativeLink& link, SNative& n, QMouseEvent* mouse) {
    const UINT msg = MouseMessage(*mouse);
    // No value leaves the event to the toolkit's own handling.
    if (msg == 0)
        return std::nullopt;
    const QPoint pos = mouse->position().toPoint();
    // Positions are relative to the client widget and can be negative while the mouse is captured:
    // -1 is packed as 0xFFFF and has to be read back as a signed 16-bit number.
    DeliverAsEvent(link, n, mouse, msg, MouseKeys(*mouse),
                   MAKELPARAM(static_cast<WORD>(pos.x()), static_cast<WORD>(pos.y())));
    if (link.native == &n && !n.defaultDone)
        mouse->accept();
    return true;
}

bool RouteWheel(CNativeLink& link, SNative& n, QWheelEvent* wheel) {
    // Qt counts 120 for a usual wheel notch, as Win32 does, so no conversion is needed. One notch
    // back, -120, travels as 0xFF88 in the high word.
    const int delta = wheel->angleDelta().y();
    WPARAM keys = 0;
    if (wheel->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (wheel->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    // Unlike the other mouse messages, the wheel message carries screen coordinates.
    const QPoint global = wheel->globalPosition().toPoint();
    // Unhandled (default) wheel turns travel up to the parent, as the toolkit passes them on.
    wheel->ignore();
    DeliverAsEvent(link, n, wheel, WM_MOUSEWHEEL,
                   MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(delta)),
                   MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())));
    if (link.native == &n && !n.defaultDone)
        wheel->accept();
    return true;
}

// Lets the window paint itself: first the background, then the contents, both with one painter
// that lives as long as this call.
bool PaintThroughMessages(CNativeLink& link, SNative& n, QWidget& widget) {
    QPainter painter(&widget);
    // Declared after the painter, so it is destroyed before the painter it is bound to.
    CDC dc;
    BindWindow(dc, &painter, WindowFont(n));
    // While the messages run, the painter can be reached through the window; the erase message
    // also gets the context's address.
    n.painter = &painter;
    Send(n, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc));
    if (link.native == &n)
        Send(n, WM_PAINT);
    // The painter ends with this function, so a window that survived must not keep its address.
    if (link.native == &n)
        n.painter = nullptr;
    return true;
}

// The toolkit handles the gain first, so the handler finds the focus already in place. That step
// may run code that destroys the window, hence the check.
bool RouteFocusIn(CNativeLink& link, SNative& n, QEvent* event) {
    const bool result = link.BaseEvent(event);
    if (link.native != &n)
        return result;
    // A window that gets back the focus it lost itself is told of no previous window.
    const SNative* previous = g_lastFocusLost == &n ? nullptr : g_lastFocusLost;
    // Cleared before sending, because the handler may move the focus on and so record a new loser.
    g_lastFocusLost = nullptr;
    Send(n, WM_SETFOCUS, AsWParam(HandleOf(previous)));
    return result;
}

bool RouteFocusOut(CNativeLink& link, SNative& n, QEvent* event) {
    const bool result = link.BaseEvent(event);
    if (link.native != &n)
        return result;
    // Kept as a bare pointer until the next gain of focus; ForgetFocus has to clear it if the
    // window goes first.
    g_lastFocusLost = &n;
    SNative* next = NativeOf(QApplication::focusWidget());
    Send(n, WM_KILLFOCUS, AsWParam(HandleOf(next == &n ? nullptr : next)));
    return result;
}

// After the toolkit's own handling, sends WM_NCACTIVATE and, if the window is still there,
// WM_ACTIVATE, with the state in the low word and whether it is minimised in the high word.
bool RouteActivation(CNativeLink& link, SNative& n, QEvent* event) {
    const bool result = link.BaseEvent(event);
    if (link.native != &n)
        return result;
    const bool active = event->type() == QEvent::WindowActivate;
    Send(n, WM_NCACTIVATE, active ? TRUE : FALSE);
    if (link.native == &n)
        Send(n, WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, n.outer->isMinimized() ? 1 : 0), 0);
    return result;
}

} // namespace

// To be called before a native window is freed: the next gain of focus would otherwise read its
// handler through a dangling pointer. For other windows it does nothing.
void ForgetFocus(const SNative* n) {
    if (g_lastFocusLost == n)
        g_lastFocusLost = nullptr;
}

// The modifiers change only with key events that arrive here, so a key let go elsewhere would
// otherwise stay held for GetKeyState.
void ReleaseKeyModifiers() {
    g_keyModifiers = Qt::NoModifier;
}

// Turns one toolkit event into messages. No value means the toolkit should go on with it; a value
// is the final result of the event. Keys, focus, mouse and painting count only on the client
// widget, closing and activation only on the outer one; for a window without a separate frame the
// two are the same widget. The link must still have its native window on entry.
std::optional<bool> RouteEvent(CNativeLink& link, QWidget& widget, QEvent* event) {
    SNative& n = *link.native;
    const bool isClient = &widget == n.client;
    const bool isOuter = &widget == n.outer;
    switch (event->type()) {
    case QEvent::KeyPress:
        return isClient ? std::optional<bool>(RouteKeyPress(link, n, static_cast<QKeyEvent*>(event)))
                        : std::nullopt;
    case QEvent::KeyRelease:
        return isClient ? std::optional<bool>(RouteKeyRelease(link, n, static_cast<QKeyEvent*>(event)))
                        : std::nullopt;
    case QEvent::FocusIn:
        return isClient ? std::optional<bool>(RouteFocusIn(link, n, event)) : std::nullopt;
    case QEvent::FocusOut:
        return isClient ? std::optional<bool>(RouteFocusOut(link, n, event)) : std::nullopt;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return isClient ? RouteMouse(link, n, static_cast<QMouseEvent*>(event)) : std::nullopt;
    case QEvent::Wheel:
        return isClient ? std::optional<bool>(RouteWheel(link, n, static_cast<QWheelEvent*>(event)))
                        : std::nullopt;
    case QEvent::Paint:
        if (!isClient)
            return std::nullopt;
        if (n.cls->PaintsThroughMessages())
            return PaintThroughMessages(link, n, widget);
        // Such a class is drawn by the toolkit itself; it only gets the chance to prepare.
        n.cls->BeforePaint(n);
        return std::nullopt;
    case QEvent::Resize:
    case QEvent::Move: {
        // The toolkit goes first, so the geometry reported is the new one.
        const bool result = link.BaseEvent(event);
        if (link.native == &n)
            ReportGeometry(n);
        return result;
    }
    case QEvent::Show:
        // Applies to top-level windows and to those with a frame around the client; a plain child
        // is left out.
        if (isOuter && (IsTopLevel(n) || n.outer != n.client))
            ApplyMinMax(n);
        return std::nullopt;
    case QEvent::Close:
        if (!isOuter)
            return std::nullopt;
        // The toolkit must not close the window on its own: the handler of WM_CLOSE decides
        // whether it goes.
        event->ignore();
        Send(n, WM_CLOSE);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (!isOuter || !IsTopLevel(n))
            return std::nullopt;
        return RouteActivation(link, n, event);
    default:
        return std::nullopt;
    }
}

} // namespace NPlatform

// Answers for Shift, Ctrl and Alt only, as of the last key event routed, not the keyboard's state
// at this instant. A held key gives 0x8000, which as a short is negative, so a test for < 0 works;
// any other key gives 0.
short GetKeyState(int virtualKey) {
    Qt::KeyboardModifier wanted = Qt::NoModifier;
    if (virtualKey == static_cast<int>(VK_SHIFT))
        wanted = Qt::ShiftModifier;
    else if (virtualKey == static_cast<int>(VK_CONTROL))
        wanted = Qt::ControlModifier;
    else if (virtualKey == static_cast<int>(VK_MENU))
        wanted = Qt::AltModifier;
    return wanted != Qt::NoModifier && (NPlatform::g_keyModifiers & wanted) ? static_cast<short>(0x8000) : 0;
}
