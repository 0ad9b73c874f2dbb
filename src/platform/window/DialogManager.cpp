// The dialog manager's keyboard rules: tab stops, the default button, Escape and mnemonics.
#include "platform/window/Dialog.h"
#include "platform/window/WndNative.h"

#include <QApplication>

namespace NPlatform {
namespace {

bool IsEnabledNative(const SNative& n) {
    return (n.style & WS_DISABLED) == 0;
}

// A control counts by its own style: a dialog that is not shown yet (WM_INITDIALOG) still
// has tab stops.
bool IsShownNative(const SNative& n) {
    // The handler test also protects callers such as FocusTabbedTo, which use the handler without
    // checking it.
    return (n.style & WS_VISIBLE) != 0 && n.handler && !n.destroying;
}

bool IsTabCandidate(const SNative& n) {
    return (n.style & WS_TABSTOP) && IsEnabledNative(n) && IsShownNative(n);
}

int IndexIn(const std::vector<SNative*>& list, const SNative* item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == item)
            return static_cast<int>(i);
    }
    return -1;
}

// The radio button to focus when the tab stops at `n`: the checked one of its group.
SNative* CheckedOfGroup(const SNative& container, SNative* n) {
    // Tab treats a radio group as one stop. From n the search walks back to the control with
    // WS_GROUP, or to the first child, then forward until the next WS_GROUP. For A (WS_GROUP), B
    // (checked), C, tabbing to A lands on B. With none checked, or the checked one hidden or
    // disabled, n itself is kept.
    if (!n->cls->IsRadioButton(*n) || n->cls->IsChecked(*n))
        return n;
    const auto& list = container.children;
    const int at = IndexIn(list, n);
    int first = at;
    while (first > 0 && !(list[static_cast<std::size_t>(first)]->style & WS_GROUP))
        --first;
    for (int i = first; i < static_cast<int>(list.size()); ++i) {
        SNative* c = list[static_cast<std::size_t>(i)];
        if (i > first && (c->style & WS_GROUP))
            break;
        if (c->cls->IsRadioButton(*c) && c->cls->IsChecked(*c) && IsEnabledNative(*c) && IsShownNative(*c))
            return c;
    }
    return n;
}

// The child of container that holds the focus (itself or a descendant of it).
SNative* FocusChildOf(const SNative& container) {
    // The focused widget may lie deep inside a composite control, so the walk climbs until it
    // meets a direct child. Null means the focus is outside the container or on the container
    // itself.
    for (SNative* n = NativeOf(QApplication::focusWidget()); n; n = n->parent) {
        if (n->parent == &container)
            return n;
    }
    return nullptr;
}

// Only the first single '&' counts, without regard to case, and "&&" is a literal ampersand: "Save
// && &Exit" answers to E alone. An '&' at the very end marks nothing, as the loop stops one
// character early.
bool HasMnemonic(std::u16string_view text, WCHAR ch) {
    const QChar wanted = QChar(ch).toUpper();
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return QChar(text[i + 1]).toUpper() == wanted;
    }
    return false;
}

// Whether a shown, enabled control under n bears the mnemonic; the documents of an MDI client are
// windows of their own and are not searched.
bool HoldsMnemonic(const SNative& n, WCHAR ch) {
    for (const SNative* child : n.children) {
        if (!IsEnabledNative(*child) || !IsShownNative(*child) || MdiAreaOf(*child))
            continue;
        // A window with children is searched through them and its own text is ignored; only a
        // window without children is matched by its text.
        const bool control = child->children.empty();
        if (control ? HasMnemonic(child->cls->ReadText(*child), ch) : HoldsMnemonic(*child, ch))
            return true;
    }
    return false;
}

void FocusTabbedTo(SNative& target) {
    target.handler->SetFocus();
    // Setting the focus runs handlers that may part the window from its handler; EnteredByTab runs
    // only while the two still belong together.
    if (target.handler->Native() == &target)
        target.cls->EnteredByTab(target);
}

// Answers TRUE even when there is no tab stop, so the Tab key is used up here and does not reach
// the focused control.
BOOL Navigate(SNative& container, bool previous) {
    SNative* from = FocusChildOf(container);
    SNative* next = NextTabItem(container, from, previous);
    if (!next)
        return TRUE;
    FocusTabbedTo(*CheckedOfGroup(container, next));
    return TRUE;
}

BOOL PressButton(SNative& container, int id) {
    CWnd* control = container.handler->GetDlgItem(id);
    // A disabled button swallows the key. A missing one does not: the command is still sent, with
    // a null control handle, which is how Escape cancels a dialog that has no cancel button.
    if (control && control->Native() && (control->Native()->style & WS_DISABLED))
        return TRUE;
    Send(container, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
         reinterpret_cast<LPARAM>(static_cast<HWND>(control)));
    return TRUE;
}

// A dialog embedded in a window (a panel beside a view) belongs to that window: Escape and Return
// never end it. A dialog's own window and a form view answer as dialogs do.
bool IsEmbeddedDialog(const SNative& container) {
    const auto* dialog = dynamic_cast<const CDialog*>(container.handler);
    // The child style alone does not decide: a child dialog in a modal run must still be able to
    // end by keyboard. A form view is no CDialog, so the cast answers null for it.
    return dialog && (container.style & WS_CHILD) && !dialog->IsModalRunning();
}

bool EndsDialog(int id) {
    return id == IDOK || id == IDCANCEL;
}

// The order sets the precedence: a control that wants Return keeps it (FALSE lets the message
// through), then a focused push button is pressed, then the default button, and IDOK when none is
// reported. In an embedded dialog only IDOK and IDCANCEL are swallowed; other buttons still work.
BOOL Return(SNative& container) {
    SNative* focus = FocusChildOf(container);
    if (focus && focus->cls->WantsReturn(*focus))
        return FALSE;
    const bool embedded = IsEmbeddedDialog(container);
    if (focus && focus->cls->IsPushButton(*focus)) {
        if (embedded && EndsDialog(focus->id))
            return TRUE;
        return PressButton(container, focus->id);
    }
    const LRESULT def = Send(container, DM_GETDEFID);
    const int id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID
                       ? LOWORD(static_cast<std::uintptr_t>(def))
                       : IDOK;
    if (embedded && EndsDialog(id))
        return TRUE;
    return PressButton(container, id);
}

BOOL KeyDown(SNative& container, WPARAM key) {
    switch (key) {
    case VK_TAB:
        // GetKeyState is negative while a key is down. Tab with Ctrl or Alt is left to others;
        // Shift only reverses the direction.
        if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
            return FALSE;
        return Navigate(container, GetKeyState(VK_SHIFT) < 0);
    case VK_RETURN:
        return Return(container);
    case VK_ESCAPE:
        return IsEmbeddedDialog(container) ? TRUE : PressButton(container, IDCANCEL);
    default:
        return FALSE;
    }
}

// Partner of KeyDown for the character that follows the key press. Tab and Escape are dropped, and
// Return is let through only to a control that wants it, so the focused control does not receive a
// character for a key already handled.
BOOL Char(SNative& container, WPARAM ch) {
    switch (ch) {
    case u'\t':
    case 0x1B:
        return TRUE;
    case u'\r': {
        SNative* focus = FocusChildOf(container);
        return focus && focus->cls->WantsReturn(*focus) ? FALSE : TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

void CWindowClass::ActivateByMnemonic(SNative& n) {
    n.handler->SetFocus();
}

SNative* NextTabItem(const SNative& container, const SNative* from, bool previous) {
    const auto& list = container.children;
    const int count = static_cast<int>(list.size());
    if (count == 0)
        return nullptr;
    int start = IndexIn(list, from);
    // With no starting child, the search begins just outside the list, so the first step lands on
    // index 0 going forward or on the last child going back.
    if (start < 0)
        start = previous ? count : -1;
    for (int step = 1; step <= count; ++step) {
        // The remainder is made non-negative before indexing: going back from 0 among 4 children
        // gives (-1 % 4 + 4) % 4 = 3.
        const int i = ((previous ? start - step : start + step) % count + count) % count;
        SNative* candidate = list[static_cast<std::size_t>(i)];
        if (candidate != from && IsTabCandidate(*candidate))
            return candidate;
    }
    // After a full round without another stop, the focus stays where it is, provided that control
    // is itself a tab stop.
    return from && IsTabCandidate(*from) ? const_cast<SNative*>(from) : nullptr;
}

bool IsMnemonicOfWindow(const SNative& focus, WCHAR ch) {
    if (ch == 0)
        return false;
    const SNative* window = &focus;
    // Climbs to the top window but stops at a document inside an MDI client, so a mnemonic is
    // looked up only within the document that holds the focus.
    while (window->parent && !MdiAreaOf(*window->parent))
        window = window->parent;
    return HoldsMnemonic(*window, ch);
}

// Unlike HoldsMnemonic, this looks at direct children only. The first match in child order wins;
// later controls with the same letter are not reached.
bool ActivateMnemonic(SNative& container, WCHAR ch) {
    if (ch == 0)
        return false;
    const std::vector<SNative*> children = container.children;
    for (SNative* child : children) {
        if (!IsEnabledNative(*child) || !IsShownNative(*child))
            continue;
        if (!HasMnemonic(child->cls->ReadText(*child), ch))
            continue;
        child->cls->ActivateByMnemonic(*child);
        return true;
    }
    return false;
}

} // namespace NPlatform

// TRUE means the message has been used up and must not be dispatched further. WM_SYSCHAR is a
// character typed with Alt, so mnemonics need Alt here.
BOOL CWnd::IsDialogMessage(MSG* msg) {
    if (!msg || !m_native)
        return FALSE;
    NPlatform::SNative& container = *m_native;
    switch (msg->message) {
    case WM_KEYDOWN:
        return NPlatform::KeyDown(container, msg->wParam);
    case WM_CHAR:
        return NPlatform::Char(container, msg->wParam);
    case WM_SYSCHAR:
        return NPlatform::ActivateMnemonic(container, static_cast<WCHAR>(msg->wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}
