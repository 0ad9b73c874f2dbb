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
    m_wasEnabled = widget->updatesEnabled();
    widget->setUpdatesEnabled(false);
}

CRedrawSuspender::~CRedrawSuspender() {
    // The window may have gone meanwhile; its native part is then already cleared.
    QWidget* widget = OuterOf(m_wnd);
    if (!widget || !m_wasEnabled)
        return;
    widget->setUpdatesEnabled(true);
    widget->update();
}

bool CRedrawSuspender::IsRedrawing(const CWnd* wnd) {
    QWidget* widget = OuterOf(wnd);
    return widget && widget->updatesEnabled();
}

} // namespace NPlatform
