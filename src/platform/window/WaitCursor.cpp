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

} // namespace NPlatform
