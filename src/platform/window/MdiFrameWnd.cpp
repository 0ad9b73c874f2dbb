#include "platform/window/MdiFrameWnd.h"

#include "platform/window/MdiChildWnd.h"
#include "platform/window/WndNative.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace NPlatform {
namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kDefaultOrigin = 40;
// The MDI client's control identifier, as frames number their first pane.
constexpr int kMdiClientId = 0xE900;
// Between cascaded windows when the style names no title-bar height.
constexpr int kDefaultCascadeStep = 24;

SNative* NativeOfSubWindow(QMdiSubWindow* sub) {
    auto* link = dynamic_cast<CNativeLink*>(sub);
    return link ? link->native : nullptr;
}

class CMdiFrameClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* frame = new TNativeWidget<QWidget>(parentWidget);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        frame->setFocusPolicy(Qt::NoFocus);
        n.outer = n.client = frame;
    }
    bool PaintsThroughMessages() const override { return true; }
    COLORREF Background() const override { return GetSysColor(COLOR_3DFACE); }
};

class CMdiClientClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* area = new TNativeWidget<QMdiArea>(parentWidget);
        // A document window larger than the frame's client area can be scrolled into view.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // When a document window goes, the one that lay under it comes to the front (the window
        // that opened an editor of its own), as on the system's MDI, not the first one made.
        area->setActivationOrder(QMdiArea::StackingOrder);
        if (parentWidget && parentWidget->layout())
            parentWidget->layout()->addWidget(area);
        QObject::connect(area, &QMdiArea::subWindowActivated, &m_guard,
                         [this](QMdiSubWindow* sub) { OnActivated(sub); });
        m_area = area;
        n.outer = n.client = area;
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_MDIACTIVATE:
            // A frame created hidden shows when it is activated: only shown frames can be active.
            if (QMdiSubWindow* sub = SubWindowOf(wParam)) {
                if (sub->isHidden())
                    CWnd::FromHandle(reinterpret_cast<HWND>(wParam))->ShowWindow(SW_SHOW);
                m_area->setActiveSubWindow(sub);
            }
            return 0;
        case WM_MDIRESTORE:
            if (QMdiSubWindow* sub = SubWindowOf(wParam))
                sub->showNormal();
            return 0;
        case WM_MDIMAXIMIZE:
            if (QMdiSubWindow* sub = SubWindowOf(wParam))
                sub->showMaximized();
            return 0;
        case WM_MDIDESTROY:
            if (CWnd* child = CWnd::FromHandle(reinterpret_cast<HWND>(wParam)))
                child->DestroyWindow();
            return 0;
        case WM_MDINEXT:
            m_area->activateNextSubWindow();
            return 0;
        case WM_MDICASCADE:
            Cascade();
            return 0;
        case WM_MDITILE:
            Tile();
            return 0;
        case WM_MDIICONARRANGE:
            ArrangeMinimised();
            return 0;
        case WM_MDIGETACTIVE: {
            QMdiSubWindow* active = m_area->activeSubWindow();
            if (auto* maximized = reinterpret_cast<BOOL*>(lParam))
                *maximized = active && active->isMaximized() ? TRUE : FALSE;
            return reinterpret_cast<LRESULT>(
                static_cast<HWND>(HandlerOf(active ? NativeOfSubWindow(active) : nullptr)));
        }
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    QMdiArea* Area() const { return m_area; }

private:
    // The shown children, from the bottom of the stacking order up, each a title bar lower and
    // further right than the one before, the top one last. Each keeps its size, cut to what the
    // area leaves from its place: the toolkit's own cascade sizes each window to its size hint,
    // which for these windows is little more than a title bar. When the steps leave a window
    // less than half the area (or its own size, if smaller), the cascade starts again at the
    // top left. Minimised windows stay where they are; a maximised one is restored first.
    void Cascade() {
        const std::vector<QMdiSubWindow*> windows = WindowsToArrange(QMdiArea::StackingOrder);
        if (windows.empty())
            return;
        const QSize area = m_area->viewport()->size();
        const int step = CascadeStep(*windows.front());
        QPoint place(0, 0);
        for (QMdiSubWindow* sub : windows) {
            const QSize own = sub->size();
            const QSize least(std::min(own.width(), area.width() / 2),
                              std::min(own.height(), area.height() / 2));
            if (place.x() + least.width() > area.width() || place.y() + least.height() > area.height())
                place = QPoint(0, 0);
            const QSize room(area.width() - place.x(), area.height() - place.y());
            const QSize size = own.boundedTo(room).expandedTo(sub->minimumSize());
            sub->setGeometry(QRect(place, size));
            place += QPoint(step, step);
        }
    }

    // The shown children that Cascade and Tile lay out, in the order given: minimised ones stay
    // where they are, a maximised one is restored first.
    std::vector<QMdiSubWindow*> WindowsToArrange(QMdiArea::WindowOrder order) const {
        std::vector<QMdiSubWindow*> windows;
        for (QMdiSubWindow* sub : m_area->subWindowList(order)) {
            if (sub->isHidden() || sub->isMinimized())
                continue;
            if (sub->isMaximized())
                sub->showNormal();
            windows.push_back(sub);
        }
        return windows;
    }

    // The shown children side by side in a grid of about as many columns as rows, the last row's
    // windows widened to fill it. A window that cannot shrink to its cell (its minimum size is
    // larger) overlaps its neighbours but stays inside the area: the toolkit's own tile lays such
    // windows out beyond the frame's edge, where nobody can reach them. Minimised windows stay
    // where they are; a maximised one is restored first.
    void Tile() {
        const std::vector<QMdiSubWindow*> windows = WindowsToArrange(QMdiArea::CreationOrder);
        if (windows.empty())
            return;
        const QSize area = m_area->viewport()->size();
        const int count = static_cast<int>(windows.size());
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const int rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i) {
            const int row = i / columns;
            const int inRow = row == rows - 1 ? count - row * columns : columns;
            const int column = i % columns;
            const QRect cell(column * area.width() / inRow, row * area.height() / rows, area.width() / inRow,
                             area.height() / rows);
            windows[static_cast<std::size_t>(i)]->setGeometry(
                InsideArea(*windows[static_cast<std::size_t>(i)], cell, area));
        }
    }

    // The cell, grown to the window's minimum size where it must be, moved back inside the area.
    static QRect InsideArea(const QMdiSubWindow& sub, const QRect& cell, const QSize& area) {
        const QSize size = cell.size().expandedTo(sub.minimumSize()).boundedTo(area);
        const int x = std::max(0, std::min(cell.x(), area.width() - size.width()));
        const int y = std::max(0, std::min(cell.y(), area.height() - size.height()));
        return QRect(QPoint(x, y), size);
    }

    // The height of a child's title bar, the step between cascaded windows.
    static int CascadeStep(const QMdiSubWindow& sub) {
        QStyleOptionTitleBar option;
        option.initFrom(&sub);
        const int height = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub);
        return height > 0 ? height : kDefaultCascadeStep;
    }

    // The minimised children side by side along the bottom edge, a new row above when one is full.
    void ArrangeMinimised() {
        const QRect area = m_area->viewport()->rect();
        int x = 0;
        int y = area.bottom() + 1;
        int rowHeight = 0;
        for (QMdiSubWindow* sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
            if (!sub->isMinimized() || sub->isHidden())
                continue;
            const QSize size = sub->size();
            if (x > 0 && x + size.width() > area.width()) {
                x = 0;
                y -= rowHeight;
                rowHeight = 0;
            }
            if (rowHeight == 0)
                y -= size.height();
            sub->move(x, y);
            x += size.width();
            rowHeight = std::max(rowHeight, size.height());
        }
    }

    static QMdiSubWindow* SubWindowOf(WPARAM wParam) {
        CWnd* child = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
        SNative* n = child ? child->Native() : nullptr;
        return n ? qobject_cast<QMdiSubWindow*>(n->outer) : nullptr;
    }

    // Activation moves between child frames: the one left gets WM_NCACTIVATE(FALSE) and
    // WM_MDIACTIVATE, then the one entered gets WM_NCACTIVATE(TRUE) and WM_MDIACTIVATE, with
    // wParam = the child left and lParam = the child entered.
    void OnActivated(QMdiSubWindow* sub) {
        if (sub == m_active)
            return;
        const QPointer<QMdiSubWindow> leftSub = m_active;
        const QPointer<QMdiSubWindow> enteredSub = sub;
        m_active = sub;
        const auto leftHandle = reinterpret_cast<WPARAM>(static_cast<HWND>(HandlerOf(Live(leftSub))));
        const auto enteredHandle = reinterpret_cast<LPARAM>(static_cast<HWND>(HandlerOf(Live(enteredSub))));
        // Each call may close windows; every step looks again at what is left.
        if (SNative* left = Live(leftSub))
            Send(*left, WM_NCACTIVATE, FALSE);
        if (SNative* left = Live(leftSub))
            Send(*left, WM_MDIACTIVATE, leftHandle, enteredHandle);
        if (SNative* entered = Live(enteredSub))
            Send(*entered, WM_NCACTIVATE, TRUE);
        if (SNative* entered = Live(enteredSub))
            Send(*entered, WM_MDIACTIVATE, leftHandle, enteredHandle);
    }

    static SNative* Live(const QPointer<QMdiSubWindow>& sub) {
        SNative* n = sub ? NativeOfSubWindow(sub.data()) : nullptr;
        return n && !n->destroying ? n : nullptr;
    }

    // The area may outlive this object (it is deleted later when busy); its signals stop here.
    QObject m_guard;
    QMdiArea* m_area = nullptr;
    QPointer<QMdiSubWindow> m_active;
};

} // namespace

std::unique_ptr<CWindowClass> MakeMdiFrameClass() {
    return std::make_unique<CMdiFrameClass>();
}

std::unique_ptr<CWindowClass> MakeMdiClientClass() {
    return std::make_unique<CMdiClientClass>();
}

QMdiArea* MdiAreaOf(const SNative& client) {
    const auto* cls = dynamic_cast<const CMdiClientClass*>(client.cls.get());
    return cls ? cls->Area() : nullptr;
}

} // namespace NPlatform

BOOL CMDIFrameWnd::Create(const WCHAR* title, DWORD style, const RECT& rect, CWnd* parent) {
    if (GetSafeHwnd())
        return FALSE;
    RECT frame = rect;
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        frame = RECT{NPlatform::kDefaultOrigin, NPlatform::kDefaultOrigin,
                     NPlatform::kDefaultOrigin + NPlatform::kDefaultWidth,
                     NPlatform::kDefaultOrigin + NPlatform::kDefaultHeight};
    const std::u16string_view name = title ? std::u16string_view(title) : std::u16string_view();
    NPlatform::SNative* n = NPlatform::CreateNative(this, nullptr, NPlatform::MakeMdiFrameClass(), 0, name,
                                                    (style & ~WS_CHILD & ~WS_VISIBLE), frame, parent, 0);
    if (!n)
        return FALSE;
    const RECT client{0, 0, frame.right - frame.left, frame.bottom - frame.top};
    NPlatform::SNative* mdi = NPlatform::CreateNative(
        nullptr, std::make_unique<CWnd>(), NPlatform::MakeMdiClientClass(), WS_EX_CLIENTEDGE, u"",
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, client, this, NPlatform::kMdiClientId);
    if (!mdi) {
        DestroyWindow();
        return FALSE;
    }
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

CWnd* CMDIFrameWnd::GetMDIClient() const {
    if (!Native())
        return nullptr;
    for (NPlatform::SNative* child : Native()->children) {
        if (NPlatform::MdiAreaOf(*child))
            return child->handler;
    }
    return nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    if (maximized)
        *maximized = FALSE;
    CWnd* client = GetMDIClient();
    if (!client)
        return nullptr;
    const LRESULT active = client->SendMessage(WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(reinterpret_cast<HWND>(active)));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    if (CWnd* client = GetMDIClient())
        client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(static_cast<HWND>(child)));
}

void CMDIFrameWnd::MDINext() {
    if (CWnd* client = GetMDIClient())
        client->SendMessage(WM_MDINEXT);
}

void CMDIFrameWnd::MDICascade() {
    if (CWnd* client = GetMDIClient())
        client->SendMessage(WM_MDICASCADE);
}

void CMDIFrameWnd::MDITile() {
    if (CWnd* client = GetMDIClient())
        client->SendMessage(WM_MDITILE);
}

void CMDIFrameWnd::MDIIconArrange() {
    if (CWnd* client = GetMDIClient())
        client->SendMessage(WM_MDIICONARRANGE);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // From a menu or an accelerator only.
    if (lParam == 0) {
        switch (LOWORD(wParam)) {
        case ID_WINDOW_CASCADE:
            MDICascade();
            return TRUE;
        case ID_WINDOW_TILE_HORZ:
            MDITile();
            return TRUE;
        case ID_WINDOW_ARRANGE:
            MDIIconArrange();
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}
