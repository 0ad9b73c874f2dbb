#include "platform/window/SystemMetrics.h"

#include <QApplication>
#include <QStyle>

namespace {

// A sunken (client) edge is two pixels wide, as the form views draw it.
constexpr int kEdge = 2;
// Used before the toolkit runs.
constexpr int kDefaultScrollExtent = 16;

int ScrollBarExtent() {
    const QStyle* style = qApp ? QApplication::style() : nullptr;
    const int extent = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    return extent > 0 ? extent : kDefaultScrollExtent;
}

} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return ScrollBarExtent();
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kEdge;
    default:
        return 0;
    }
}
