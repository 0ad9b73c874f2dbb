#include "platform/window/RedrawSuspender.h"

#include "platform/window/WndNative.h"

#include <QWidget>

namespace NPlatform {

namespace {
QWidget* OuterOf(const CWnd* wnd) {
    CWnd::SNative* native = wnd ? wnd->Native() : nullptr;
    return native ? native->outer : nullptr;
}
} // namespace

CRedrawSuspender::CRedrawSuspender(CWnd* wnd) : m_wnd(wnd) {
    QWidget* widget = OuterOf(wnd);
    if (!widget)
        return;
    // Only the window's own hold counts: a window inside a held one does not paint either, but
    // must paint again once that one lets go. Taking the inherited state for its own would keep
    // the window held for good.
    m_releaseAtEnd = !widget->testAttribute(Qt::WA_ForceUpdatesDisabled);
    widget->setUpdatesEnabled(false);
}

CRedrawSuspender::~CRedrawSuspender() {
    // The window may have gone meanwhile; its native part is then already cleared.
    QWidget* widget = OuterOf(m_wnd);
    if (!widget || !m_releaseAtEnd)
        return;
    // Under a window that still holds its painting this only drops the own hold; the toolkit
    // paints again when the outer hold ends.
    widget->setUpdatesEnabled(true);
    widget->update();
}

bool CRedrawSuspender::IsRedrawing(const CWnd* wnd) {
    QWidget* widget = OuterOf(wnd);
    return widget && widget->updatesEnabled();
}

} // namespace NPlatform
