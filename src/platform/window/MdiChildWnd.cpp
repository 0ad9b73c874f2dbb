/*
 * Builds MDI child frames as sub windows of the client's QMdiArea and works out where they open.
 * Create finds the frame and its MDI client, settles a rectangle, makes the native window hidden,
 * reports its geometry and only then shows and activates it. The MDI commands do no work here:
 * each sends a message to the parent, whose window class acts on the sub window.
 */
#include "platform/window/MdiChildWnd.h"

#include "platform/window/MdiFrameWnd.h"
#include "platform/window/WndNative.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace NPlatform {
namespace {

constexpr int kCascadeStep = 24;
// Default places repeat after this many children; twice this number bounds the search in
// CascadeOrigin.
constexpr int kCascadeCount = 8;
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;

class CMdiChildClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* sub = new TNativeWidget<QMdiSubWindow>();
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* client = new TNativeWidget<QWidget>();
        client->setFocusPolicy(Qt::NoFocus);
        sub->setWidget(client);
        // addSubWindow reparents the sub window into the area; with any other parent it stays
        // without one.
        if (auto* area = qobject_cast<QMdiArea*>(parentWidget))
            area->addSubWindow(sub);
        n.outer = sub;
        n.client = client;
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        Qt::WindowFlags flags = n.outer->windowFlags();
        flags.setFlag(Qt::WindowMaximizeButtonHint, (n.style & WS_MAXIMIZEBOX) != 0);
        flags.setFlag(Qt::WindowMinimizeButtonHint, (n.style & WS_MINIMIZEBOX) != 0);
        // Leaving early when neither button hint changed spares the window a needless hide and
        // show.
        if (flags == n.outer->windowFlags())
            return;
        // Changing the flags hides the window; it comes back as it was.
        const bool visible = n.outer->isVisible();
        n.outer->setWindowFlags(flags);
        if (visible)
            n.outer->show();
    }

    bool PaintsThroughMessages() const override { return true; }
    COLORREF Background() const override { return GetSysColor(COLOR_3DFACE); }
};

// With 10 children and a 1000 x 700 viewport the offset is (10 % 8) * 24 = 48 and the size 600 x
// 420, giving {48, 48, 648, 468}. Without an area the minimum size at the origin results.
RECT DefaultChildRect(const SNative& client) {
    const QMdiArea* area = MdiAreaOf(client);
    const int existing = area ? static_cast<int>(area->subWindowList().size()) : 0;
    const int offset = (existing % kCascadeCount) * kCascadeStep;
    const QSize size = area ? area->viewport()->size() : QSize();
    const int width = std::max(kMinimumWidth, size.width() * 3 / 5);
    const int height = std::max(kMinimumHeight, size.height() * 3 / 5);
    return RECT{offset, offset, offset + width, offset + height};
}

// One title bar and the frame's edge.
int CascadeStep(const QMdiArea& area) {
    const QStyle* style = area.style();
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &area);
    const int edge = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &area);
    // The floor keeps the step usable when the style reports small metrics: 18 + 4 gives 24, while
    // 30 + 4 gives 34.
    return std::max(kCascadeStep, title + edge);
}

// Both axes must be closer than step. With step 30, a child at (40, 40) blocks (60, 60) but not
// (70, 70), so one full step always clears it. Hidden and minimised children count too.
bool ChildStartsNear(const QMdiArea& area, const QPoint& point, int step) {
    const QList<QMdiSubWindow*> subs = area.subWindowList();
    return std::any_of(subs.begin(), subs.end(), [&](const QMdiSubWindow* sub) {
        const QPoint distance = sub->pos() - point;
        return std::abs(distance.x()) < step && std::abs(distance.y()) < step;
    });
}

} // namespace

std::unique_ptr<CWindowClass> MakeMdiChildClass() {
    return std::make_unique<CMdiChildClass>();
}

} // namespace NPlatform

BOOL CMDIChildWnd::Create(const WCHAR*, const WCHAR* title, DWORD style, const RECT& rect,
                          CMDIFrameWnd* parent) {
    if (GetSafeHwnd())
        return FALSE;
    // The cast gives null when the main window is no CMDIFrameWnd, and Create then fails.
    CMDIFrameWnd* frame = parent ? parent : dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CWnd* client = frame ? frame->GetMDIClient() : nullptr;
    if (!client || !client->Native())
        return FALSE;
    RECT place = rect;
    if (place.right <= place.left || place.bottom <= place.top)
        place = NPlatform::DefaultChildRect(*client->Native());
    const std::u16string_view name = title ? std::u16string_view(title) : std::u16string_view();
    // WS_VISIBLE is held back so that the window stays hidden until its geometry has been
    // reported.
    NPlatform::SNative* n =
        NPlatform::CreateNative(this, nullptr, NPlatform::MakeMdiChildClass(), WS_EX_MDICHILD, name,
                                (style | WS_CHILD) & ~WS_VISIBLE, place, client, 0);
    if (!n)
        return FALSE;
    // Lays out the client widget now, since a hidden window's layout may otherwise wait, and
    // ReportGeometry would see an old size.
    if (QLayout* layout = n->outer->layout())
        layout->activate();
    NPlatform::ReportGeometry(*n);
    // The handle is asked for again, here and at the return, because message handlers may have
    // destroyed the window; n must not be used past this point.
    if (GetSafeHwnd() && (style & WS_VISIBLE)) {
        // WS_MAXIMIZE counts only together with WS_VISIBLE.
        ShowWindow((style & WS_MAXIMIZE) ? SW_MAXIMIZE : SW_SHOW);
        MDIActivate();
    }
    return GetSafeHwnd() ? TRUE : FALSE;
}

POINT CMDIChildWnd::CascadeOrigin(POINT wanted, CMDIFrameWnd* parent) {
    CMDIFrameWnd* frame = parent ? parent : dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CWnd* client = frame ? frame->GetMDIClient() : nullptr;
    const QMdiArea* area = client && client->Native() ? NPlatform::MdiAreaOf(*client->Native()) : nullptr;
    if (!area)
        return wanted;
    const int step = NPlatform::CascadeStep(*area);
    QPoint point(wanted.x, wanted.y);
    // With step 30, wanted (40, 40) and children at (40, 40) and (70, 70), the result is (100,
    // 100). After 16 moves the point is returned even if a child is near it, and it is not held
    // inside the area.
    for (int tries = 0;
         tries < NPlatform::kCascadeCount * 2 && NPlatform::ChildStartsNear(*area, point, step); ++tries)
        point += QPoint(step, step);
    return POINT{point.x(), point.y()};
}

// The direct parent is the MDI client, so the frame is two levels up.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    CWnd* client = GetParent();
    return client ? dynamic_cast<CMDIFrameWnd*>(client->GetParent()) : nullptr;
}

// The client shows a hidden child before making it active; without a parent nothing happens.
void CMDIChildWnd::MDIActivate() {
    if (CWnd* client = GetParent())
        client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(static_cast<HWND>(this)));
}

void CMDIChildWnd::MDIRestore() {
    if (CWnd* client = GetParent())
        client->SendMessage(WM_MDIRESTORE, reinterpret_cast<WPARAM>(static_cast<HWND>(this)));
}

void CMDIChildWnd::MDIMaximize() {
    if (CWnd* client = GetParent())
        client->SendMessage(WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(static_cast<HWND>(this)));
}

// The client calls DestroyWindow before SendMessage returns, so callers must not count on the
// window afterwards.
void CMDIChildWnd::MDIDestroy() {
    if (CWnd* client = GetParent())
        client->SendMessage(WM_MDIDESTROY, reinterpret_cast<WPARAM>(static_cast<HWND>(this)));
}
