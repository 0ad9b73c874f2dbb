/*
 * Turns key, text, paste and click requests into Qt events sent straight to widgets, then drains
 * the event and message queues before returning. Virtual keys and characters are each mapped to a
 * Qt key with its text, and both routes end in one sender of a press and a release. Keys go to
 * whichever widget has the focus, so a window has to be activated and a control focused first; a
 * click names its window instead.
 */
#include "platform/SimulatedInput.h"

#include "platform/Clipboard.h"
#include "platform/MessageLoop.h"
#include "platform/Wnd.h"
#include "platform/WndNative.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace NPlatform {
namespace {

struct SKey {
    int key = 0;
    QString text;
};

SKey KeyOfVirtual(UINT vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') {
        // A letter's virtual-key code is also its Qt key code, so shift changes only the text: 'C'
        // (67) without shift gives 67 - 65 + 97 = 99, 'c'.
        const QChar letter(static_cast<char16_t>(shift ? vk : vk - 'A' + 'a'));
        return {static_cast<int>(vk), QString(letter)};
    }
    if (vk >= '0' && vk <= '9')
        return {static_cast<int>(vk), QString(QChar(static_cast<char16_t>(vk)))};
    // Both key ranges run without gaps from F1 to F24, so an offset is enough: VK_F1 + 4 becomes
    // Qt::Key_F1 + 4, F5.
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return {Qt::Key_F1 + static_cast<int>(vk - VK_F1), {}};
    switch (vk) {
    case VK_BACK:
        return {Qt::Key_Backspace, QStringLiteral("\b")};
    case VK_TAB:
        // Qt reports Shift+Tab as a key of its own, and its backward focus move depends on that
        // key.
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
    // Either character presses Return, so a "\r\n" pair in the text presses it twice.
    if (c == u'\r' || c == u'\n')
        return {Qt::Key_Return, QStringLiteral("\r")};
    if (c == u'\t')
        return {Qt::Key_Tab, QStringLiteral("\t")};
    if (c == u'\b')
        return {Qt::Key_Backspace, QStringLiteral("\b")};
    // Printable ASCII keys have the character's own code; others only bring their text.
    const int key = c >= 0x20 && c < 0x7F ? static_cast<int>(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
    // Shift stays false even for a symbol such as '!', which goes out under its own code with
    // itself as text.
    return {key, QString(QChar(c))};
}

// Null when neither a focused widget nor an active window exists; the key is then dropped.
QWidget* FocusTarget() {
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void SendKey(const SKey& key, Qt::KeyboardModifiers modifiers) {
    if (QWidget* target = FocusTarget()) {
        QKeyEvent press(QEvent::KeyPress, key.key, modifiers, key.text);
        QApplication::sendEvent(target, &press);
    }
    // The target is looked up again because the press may have moved the focus or destroyed the
    // first widget.
    if (QWidget* target = FocusTarget()) {
        QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, key.text);
        QApplication::sendEvent(target, &release);
    }
    ProcessUiEvents();
}

} // namespace

void ProcessUiEvents() {
    // Work that a later stage posts for an earlier one is picked up in the next round; what is
    // posted at the end of the third stays queued.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Processing events does not by itself deliver deferred deletes, so objects given to
        // deleteLater() are destroyed here.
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
    // The events of showing the window are handled before it is activated, and those of the
    // activation before the caller goes on.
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

// Each character finds its focus target anew, so text after a tab lands in the next control if the
// tab moved the focus.
void SimulateTyping(std::u16string_view text) {
    for (const char16_t c : text) {
        bool shift = false;
        const SKey key = KeyOfChar(c, shift);
        SendKey(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// Replaces the clipboard's content and leaves it replaced; the insertion itself is up to the
// focused control's handling of Ctrl+V.
void SimulatePaste(std::u16string_view text) {
    SetClipboardText(text);
    SimulateKey('V', false, true, false);
}

void SimulateClick(CWnd* wnd) {
    SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n)
        return;
    QWidget* widget = n->client;
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    // The toolkit moves the focus on a click only for real input; a simulated one does it here.
    if ((widget->focusPolicy() & Qt::ClickFocus) && widget->isEnabled())
        wnd->SetFocus();
    // The press may destroy the widget; the guard is then null and no release is sent.
    QPointer<QWidget> guard(widget);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    if (guard) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    ProcessUiEvents();
}

} // namespace NPlatform
