/*
 * An application-wide event filter turns a plain F1 press inside one dialog into WM_HELP for the
 * main window, and it works from construction until destruction.
 */
#include "platform/window/HelpKeyFilter.h"

#include "platform/window/WndNative.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace NPlatform {

CHelpKeyFilter::CHelpKeyFilter(QWidget& dialog) : m_dialog(&dialog) {
    qApp->installEventFilter(this);
}

CHelpKeyFilter::~CHelpKeyFilter() {
    qApp->removeEventFilter(this);
}

bool CHelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    // The toolkit also delivers key presses to the native window object, which is no widget; the
    // cast drops those.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || widget->window() != m_dialog)
        return false;
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_HELP, 0, 0);
    // F1 is consumed even when there is no main window to ask.
    return true;
}

} // namespace NPlatform
