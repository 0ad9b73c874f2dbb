/*
 * Pushes a busy cursor on the application's override stack and pops it on destruction, so scopes
 * nest.
 */
#include "platform/window/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace NPlatform {

CWaitCursor::CWaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor() {
    QApplication::restoreOverrideCursor();
}

bool IsWaitCursorShown() {
    // Null without an override; only the topmost counts.
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace NPlatform
