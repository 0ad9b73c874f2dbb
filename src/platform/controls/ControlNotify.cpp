/*
 * Carries a control's notifications to its own handler and to its parent, then reports whether the
 * control survived them. NotifyStructure and NotifyScroll only build the message arguments and
 * leave delivery to NotifyReflected, while NotifyCommand goes straight to NotifyParent. Survival
 * is judged by asking the widget for its window again and comparing that with the pointer taken
 * before the call.
 */
#include "platform/controls/ControlNotify.h"

namespace NPlatform {
namespace {

CNativeLink* LinkOfWidget(QWidget* widget) {
    // Gives null for a null widget and for one that does not derive from CNativeLink.
    return dynamic_cast<CNativeLink*>(widget);
}

// The control's widget counts as busy while its handlers run, so that destroying the control
// meanwhile deletes the widget only later.
class CBusyScope {
public:
    explicit CBusyScope(CNativeLink* link) : m_link(link) {
        if (m_link)
            ++m_link->busy;
    }
    ~CBusyScope() {
        if (m_link)
            --m_link->busy;
    }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    CNativeLink* m_link;
};

} // namespace

SNative* LiveNative(QWidget* widget) {
    CNativeLink* link = LinkOfWidget(widget);
    return link ? link->native : nullptr;
}

bool NotifyCommand(QWidget* widget, WORD code) {
    SNative* n = LiveNative(widget);
    if (!n)
        return false;
    // Must be in place before the handlers run: the check after them still reads the widget.
    CBusyScope busy(LinkOfWidget(widget));
    NotifyParent(*n, code);
    return LiveNative(widget) == n;
}

LRESULT NotifyReflected(QWidget* widget, UINT msg, WPARAM wParam, LPARAM lParam, bool& alive) {
    alive = false;
    SNative* n = LiveNative(widget);
    if (!n || n->destroying)
        return 0;
    CBusyScope busy(LinkOfWidget(widget));
    LRESULT result = 0;
    const bool taken = n->handler && n->handler->OnChildNotify(msg, wParam, lParam, &result);
    // n may be gone after the handler, so this check comes before n->parent is read.
    if (LiveNative(widget) != n)
        return result;
    if (!taken && n->parent) {
        result = Send(*n->parent, msg, wParam, lParam);
        if (LiveNative(widget) != n)
            return result;
    }
    alive = true;
    return result;
}

LRESULT NotifyStructure(QWidget* widget, NMHDR& hdr, UINT code, bool& alive) {
    alive = false;
    SNative* n = LiveNative(widget);
    if (!n)
        return 0;
    hdr.hwndFrom = n->handler;
    hdr.idFrom = static_cast<UINT_PTR>(n->id);
    hdr.code = code;
    return NotifyReflected(widget, WM_NOTIFY, static_cast<WPARAM>(n->id), reinterpret_cast<LPARAM>(&hdr),
                           alive);
}

bool NotifyScroll(QWidget* widget, bool vertical, WORD code, int position) {
    SNative* n = LiveNative(widget);
    if (!n)
        return false;
    bool alive = false;
    // The position is cut to 16 bits: 70000 arrives as 4464.
    NotifyReflected(widget, vertical ? 0x0115u : 0x0114u, MAKEWPARAM(code, static_cast<WORD>(position)),
                    reinterpret_cast<LPARAM>(static_cast<HWND>(n->handler)), alive);
    return alive;
}

} // namespace NPlatform
