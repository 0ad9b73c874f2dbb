/*
 * Ties an icon resource id to a window by storing it as a property of the outer Qt widget, next to
 * the picture made from it. The queries read both back from the widget.
 */
#include "platform/window/FrameIcon.h"

#include "platform/window/IconsNative.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QIcon>
#include <QVariant>
#include <QWidget>

namespace NPlatform {

namespace {
constexpr const char* kIconProperty = "hgporoIconId";

QWidget* OuterOf(const CWnd* wnd) {
    CWnd::SNative* native = wnd ? wnd->Native() : nullptr;
    return native ? native->outer : nullptr;
}
} // namespace

bool SetFrameIcon(CWnd* frame, UINT iconId) {
    QWidget* widget = OuterOf(frame);
    if (!widget)
        return false;
    // The id is kept even if no picture loads.
    widget->setProperty(kIconProperty, QVariant::fromValue(iconId));
    // The resource module's picture shows in the frame's title bar and in window lists.
    widget->setWindowIcon(ToQIcon(LoadIcon(iconId)));
    return true;
}

UINT GetFrameIcon(const CWnd* frame) {
    const QWidget* widget = OuterOf(frame);
    if (!widget)
        return 0;
    // An unset property converts to 0.
    return widget->property(kIconProperty).value<UINT>();
}

bool ShowsProgramPicture(const CWnd* window) {
    const QWidget* widget = OuterOf(window);
    return widget && !widget->windowIcon().isNull();
}

bool SetProgramIcon(UINT iconId) {
    const QIcon icon = ToQIcon(LoadIcon(iconId));
    if (icon.isNull())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}

// windowIcon() falls back to the application's icon, so the window's own id must also load.
bool FrameShowsIcon(const CWnd* frame) {
    const QWidget* widget = OuterOf(frame);
    return widget && !widget->windowIcon().isNull() && LoadIcon(GetFrameIcon(frame)) != nullptr;
}

} // namespace NPlatform
