#include "platform/window/SimulatedInput.h"

#include "platform/runtime/MessageLoop.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Wnd.h"
#include "platform/window/WndNative.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace NPlatform {
namespace {

struct SKey {
    int key = 0;
    QString text;
    // A key of the numeric pad.
    bool keypad = false;
};

SKey KeyOfVirtual(UINT vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') {
        const QChar letter(static_cast<char16_t>(shift ? vk : vk - 'A' + 'a'));
        return {static_cast<int>(vk), QString(letter)};
    }
    if (vk >= '0' && vk <= '9')
        return {static_cast<int>(vk), QString(QChar(static_cast<char16_t>(vk)))};
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return {Qt::Key_F1 + static_cast<int>(vk - VK_F1), {}};
    switch (vk) {
    case 0x6B:
        return {Qt::Key_Plus, QStringLiteral("+"), true};
    case 0x6D:
        return {Qt::Key_Minus, QStringLiteral("-"), true};
    case VK_BACK:
        return {Qt::Key_Backspace, QStringLiteral("\b")};
    case VK_TAB:
        return {shift ? Qt::Key_Backtab : Qt::Key_Tab, QStringLiteral("\t")};
    case VK_RETURN:
        return {Qt::Key_Return, QStringLiteral("\r")};
    case VK_ESCAPE:
        return {Qt::Key_Escape, QString(QChar(0x1B))};
    case VK_SPACE:
        return {Qt::Key_Space, QStringLiteral(" ")};
    case VK_PRIOR:
        return {Qt::Key_PageUp, {}};
    case VK_NEXT:
        return {Qt::Key_PageDown, {}};
    case VK_END:
        return {Qt::Key_End, {}};
    case VK_HOME:
        return {Qt::Key_Home, {}};
    case VK_LEFT:
        return {Qt::Key_Left, {}};
    case VK_UP:
        return {Qt::Key_Up, {}};
    case VK_RIGHT:
        return {Qt::Key_Right, {}};
    case VK_DOWN:
        return {Qt::Key_Down, {}};
    case VK_INSERT:
        return {Qt::Key_Insert, {}};
    case VK_DELETE:
        return {Qt::Key_Delete, {}};
    default:
        return {0, {}};
    }
}

// The key that types a character on a plain keyboard.
SKey KeyOfChar(char16_t c, bool& shift) {
    shift = false;
    if (c >= u'a' && c <= u'z')
        return {Qt::Key_A + (c - u'a'), QString(QChar(c))};
    if (c >= u'A' && c <= u'Z') {
        shift = true;
        return {Qt::Key_A + (c - u'A'), QString(QChar(c))};
    }
    if (c == u'\r' || c == u'\n')
        return {Qt::Key_Return, QStringLiteral("\r")};
    if (c == u'\t')
        return {Qt::Key_Tab, QStringLiteral("\t")};
    if (c == u'\b')
        return {Qt::Key_Backspace, QStringLiteral("\b")};
    // Printable ASCII keys have the character's own code; others only bring their text.
    const int key = c >= 0x20 && c < 0x7F ? static_cast<int>(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
    return {key, QString(QChar(c))};
}

// Keys reach the focus window, but none of a window that a modal dialog or box keeps from input.
QWidget* FocusTarget() {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    return IsBlockedByModal(target) ? nullptr : target;
}

void SendKey(const SKey& key, Qt::KeyboardModifiers modifiers) {
    if (key.keypad)
        modifiers |= Qt::KeypadModifier;
    if (QWidget* target = FocusTarget()) {
        QKeyEvent press(QEvent::KeyPress, key.key, modifiers, key.text);
        QApplication::sendEvent(target, &press);
    }
    if (QWidget* target = FocusTarget()) {
        QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, key.text);
        QApplication::sendEvent(target, &release);
    }
    // The simulated user lets go of the whole combination, so the next key's handlers do not see a
    // Ctrl or Shift still held (also when no window had the focus to hear the release).
    ReleaseKeyModifiers();
    ProcessUiEvents();
}

// Where a click on the whole control lands: its middle, but on a check box or radio button its
// box, since the toolkit takes clicks there and on the text only.
QPoint ClickPoint(QWidget& widget) {
    const QPoint middle(widget.width() / 2, widget.height() / 2);
    QStyle::SubElement box = QStyle::SE_CustomBase;
    if (qobject_cast<QCheckBox*>(&widget))
        box = QStyle::SE_CheckBoxIndicator;
    else if (qobject_cast<QRadioButton*>(&widget))
        box = QStyle::SE_RadioButtonIndicator;
    if (box == QStyle::SE_CustomBase)
        return middle;
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.text = static_cast<QAbstractButton&>(widget).text();
    const QRect indicator = widget.style()->subElementRect(box, &option, &widget);
    return indicator.isValid() ? indicator.center() : middle;
}

// While a window holds the mouse capture, the mouse reaches it wherever the pointer is, as the
// toolkit delivers real input under a mouse grab.
void SendMouse(QWidget* target, QEvent::Type type, const QPointF& local, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    const QPointF global = target->mapToGlobal(local);
    QWidget* receiver = QWidget::mouseGrabber();
    if (!receiver)
        receiver = target;
    // A window under a running modal dialog or box takes no clicks, as the toolkit drops real ones.
    if (IsBlockedByModal(receiver))
        return;
    QMouseEvent event(type, receiver->mapFromGlobal(global), global, button, held, modifiers);
    QApplication::sendEvent(receiver, &event);
}

// Clicks go to the part of the control under the point (a list's viewport, a heading, ...), as
// the toolkit delivers real ones.
void SendClicks(CWnd* wnd, POINT point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice) {
    SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n)
        return;
    QWidget* widget = n->client;
    const QPoint at(point.x, point.y);
    QWidget* target = widget->childAt(at);
    if (!target)
        target = widget;
    if (IsBlockedByModal(target))
        return;
    const QPointF local = target->mapFrom(widget, at);
    // The toolkit moves the focus on a click only for real input; a simulated one does it here.
    if ((widget->focusPolicy() & Qt::ClickFocus) && widget->isEnabled())
        wnd->SetFocus();
    QPointer<QWidget> guard(target);
    const std::initializer_list<QEvent::Type> once = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    const std::initializer_list<QEvent::Type> doubled = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                                         QEvent::MouseButtonDblClick,
                                                         QEvent::MouseButtonRelease};
    for (const QEvent::Type type : twice ? doubled : once) {
        if (!guard)
            break;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        SendMouse(target, type, local, button, held, modifiers);
    }
    ProcessUiEvents();
}

} // namespace

void ProcessUiEvents() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PumpMessages();
    }
}

void ActivateForTest(CWnd* wnd) {
    CWnd* top = wnd ? wnd->GetTopLevelParent() : nullptr;
    if (!top || !top->Native())
        return;
    if (!top->IsWindowVisible())
        top->ShowWindow(SW_SHOW);
    ProcessUiEvents();
    ActivateTopLevel(top->Native()->outer);
    ProcessUiEvents();
}

void SimulateKey(UINT vk, bool shift, bool control, bool alt) {
    SKey key = KeyOfVirtual(vk, shift);
    Qt::KeyboardModifiers modifiers;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    if (control) {
        modifiers |= Qt::ControlModifier;
        // A control key types its control character, as the toolkit reports it.
        if (vk >= 'A' && vk <= 'Z')
            key.text = QString(QChar(static_cast<char16_t>(vk - 'A' + 1)));
    }
    if (alt)
        modifiers |= Qt::AltModifier;
    SendKey(key, modifiers);
}

void SimulateTyping(std::u16string_view text) {
    for (const char16_t c : text) {
        bool shift = false;
        const SKey key = KeyOfChar(c, shift);
        SendKey(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void SimulatePaste(std::u16string_view text) {
    SetClipboardText(text);
    SimulateKey('V', false, true, false);
}

void SimulateClick(CWnd* wnd) {
    SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n)
        return;
    const QPoint point = ClickPoint(*n->client);
    SimulateClickAt(wnd, POINT{point.x(), point.y()});
}

void SimulateClickAt(CWnd* wnd, POINT point, bool control, bool shift) {
    Qt::KeyboardModifiers modifiers;
    if (control)
        modifiers |= Qt::ControlModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    SendClicks(wnd, point, Qt::LeftButton, modifiers, false);
}

void SimulateRightClickAt(CWnd* wnd, POINT point) {
    SendClicks(wnd, point, Qt::RightButton, Qt::NoModifier, false);
}

void SimulateDoubleClickAt(CWnd* wnd, POINT point) {
    SendClicks(wnd, point, Qt::LeftButton, Qt::NoModifier, true);
}

void SimulateDragAt(CWnd* wnd, POINT from, POINT to, bool control, bool shift, int steps) {
    SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n)
        return;
    Qt::KeyboardModifiers modifiers;
    if (control)
        modifiers |= Qt::ControlModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    QWidget* window = n->client;
    if (IsBlockedByModal(window))
        return;
    if ((window->focusPolicy() & Qt::ClickFocus) && window->isEnabled())
        wnd->SetFocus();
    // The part of the control under the press gets the whole drag, as the mouse grab gives it.
    QWidget* widget = window->childAt(QPoint(from.x, from.y));
    if (!widget)
        widget = window;
    QPointer<QWidget> guard(widget);
    const QPointF origin = widget->mapFrom(window, QPointF(0, 0));
    const auto at = [&](int i) {
        const double t = steps > 0 ? static_cast<double>(i) / steps : 1.0;
        return QPointF(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t) + origin;
    };
    SendMouse(widget, QEvent::MouseButtonPress, at(0), Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int i = 1; i <= steps && guard; ++i)
        SendMouse(widget, QEvent::MouseMove, at(i), Qt::NoButton, Qt::LeftButton, modifiers);
    if (guard)
        SendMouse(widget, QEvent::MouseButtonRelease, at(steps), Qt::LeftButton, Qt::NoButton, modifiers);
    ProcessUiEvents();
}

void SimulateMouseMoveAt(CWnd* wnd, POINT point) {
    SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n)
        return;
    SendMouse(n->client, QEvent::MouseMove, QPointF(point.x, point.y), Qt::NoButton, Qt::NoButton, {});
    ProcessUiEvents();
}

} // namespace NPlatform
