#include "platform/window/WindowPlacement.h"

#include "platform/window/WndNative.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

constexpr UINT kPlacementLength = 44;

// The normal rectangle with the frame the window system draws around the widget.
RECT NormalFrameRect(const QWidget& outer) {
    const QRect normal =
        outer.isMaximized() || outer.isMinimized() ? outer.normalGeometry() : outer.geometry();
    const QRect frame = outer.frameGeometry();
    const QRect inner = outer.geometry();
    const int left = normal.left() - (inner.left() - frame.left());
    const int top = normal.top() - (inner.top() - frame.top());
    const int width = normal.width() + frame.width() - inner.width();
    const int height = normal.height() + frame.height() - inner.height();
    return RECT{left, top, left + width, top + height};
}

// The window system adds its frame only once a window shows, so the size of a hidden window's
// frame is not known yet: the rectangle is applied again, frame included, when it shows.
class CFrameRectKeeper : public QObject {
public:
    CFrameRectKeeper(QWidget* outer, const RECT& frameRect)
        : QObject(outer), m_outer(outer), m_rect(frameRect) {
        outer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_outer && event->type() == QEvent::Show) {
            Apply();
            m_outer->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Apply() {
        if (!m_outer || m_outer->isMaximized() || m_outer->isMinimized())
            return;
        const QSize extra = m_outer->frameGeometry().size() - m_outer->size();
        m_outer->move(m_rect.left, m_rect.top);
        m_outer->resize(std::max(0, static_cast<int>(m_rect.right - m_rect.left) - extra.width()),
                        std::max(0, static_cast<int>(m_rect.bottom - m_rect.top) - extra.height()));
    }

    QPointer<QWidget> m_outer;
    RECT m_rect;
};

// A rectangle stored on another set of screens is brought onto the screens present: onto the one
// it overlaps most, else the primary one, shrunk to fit that screen's available area.
RECT ClampToScreens(const RECT& r) {
    const QRect wanted(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
    const QScreen* best = nullptr;
    qint64 bestOverlap = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect overlap = screen->availableGeometry().intersected(wanted);
        const qint64 area = static_cast<qint64>(overlap.width()) * overlap.height();
        if (area > bestOverlap) {
            best = screen;
            bestOverlap = area;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return r;
    const QRect available = best->availableGeometry();
    const int width = std::min(wanted.width(), available.width());
    const int height = std::min(wanted.height(), available.height());
    const int left =
        std::clamp(wanted.left(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(wanted.top(), available.top(), available.top() + available.height() - height);
    return RECT{left, top, left + width, top + height};
}

// A child window (a document in the main window) is brought inside its parent's area, shrunk to
// it where it must be: a place saved in a larger frame, or laid out beyond the edge, would leave
// the window where nobody can see or reach it.
RECT ClampToParent(const QWidget& outer, const RECT& r) {
    const QWidget* parent = outer.parentWidget();
    if (!parent || parent->width() <= 0 || parent->height() <= 0)
        return r;
    const QRect available = parent->rect();
    const int width = std::min(static_cast<int>(r.right - r.left), available.width());
    const int height = std::min(static_cast<int>(r.bottom - r.top), available.height());
    const int left = std::clamp(static_cast<int>(r.left), 0, available.width() - width);
    const int top = std::clamp(static_cast<int>(r.top), 0, available.height() - height);
    return RECT{left, top, left + width, top + height};
}

} // namespace

BOOL GetWindowPlacement(const CWnd* wnd, WINDOWPLACEMENT* placement) {
    const NPlatform::SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n || !n->outer || !placement || placement->length != kPlacementLength)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = SW_SHOWNORMAL;
    if (n->outer->isMinimized())
        placement->showCmd = SW_SHOWMINIMIZED;
    else if (n->outer->isMaximized())
        placement->showCmd = SW_SHOWMAXIMIZED;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = NormalFrameRect(*n->outer);
    return TRUE;
}

// A top-level window is kept inside the available area of the screen it is most on, a child window
// inside its parent.
BOOL SetWindowPlacement(CWnd* wnd, const WINDOWPLACEMENT* placement) {
    NPlatform::SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n || !n->outer || !placement || placement->length != kPlacementLength)
        return FALSE;
    // Back to normal first, so that the rectangle is the one kept for restoring.
    n->outer->setWindowState(n->outer->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const RECT r = n->outer->isWindow() ? ClampToScreens(placement->rcNormalPosition)
                                        : ClampToParent(*n->outer, placement->rcNormalPosition);
    wnd->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_NOZORDER | SWP_NOACTIVATE);
    if (!n->outer->isVisible()) {
        const QObjectList children = n->outer->children();
        for (QObject* child : children) {
            if (dynamic_cast<CFrameRectKeeper*>(child))
                delete child;
        }
        new CFrameRectKeeper(n->outer, r);
    }
    if (placement->showCmd != static_cast<UINT>(SW_HIDE))
        wnd->ShowWindow(static_cast<int>(placement->showCmd));
    return TRUE;
}
