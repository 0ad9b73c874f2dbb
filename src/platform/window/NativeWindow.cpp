// The life of a window on the toolkit's side: creation, destruction, the class registry, and
// the calls every class shares.
#include "platform/window/DeviceContext.h"
#include "platform/window/WndNative.h"

#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <map>

namespace NPlatform {
namespace {

// Window classes by lower-case name: the registry the window layer is built around.
std::map<std::u16string, TWindowClassFactory>& ClassRegistry() {
    static auto* registry = new std::map<std::u16string, TWindowClassFactory>{
        {u"", &MakePlainClass},
        {u"#32770", &MakeDialogClass},
        {u"edit", &MakeEditClass},
        {u"button", &MakeButtonClass},
        {u"static", &MakeStaticClass},
        {u"msctls_statusbar32", &MakeStatusBarClass},
        {u"mdiclient", &MakeMdiClientClass},
        {u"systabcontrol32", &MakeTabClass},
        {u"msctls_progress32", &MakeProgressClass},
        {u"msctls_updown32", &MakeSpinClass},
        {u"msctls_trackbar32", &MakeSliderClass},
        {u"sysdatetimepick32", &MakeDateTimeClass},
        {u"systreeview32", &MakeTreeClass},
        {u"scrollbar", &MakeScrollBarClass},
        {u"tooltips_class32", &MakeToolTipClass},
    };
    return *registry;
}

CNativeLink* LinkOf(QWidget* widget) {
    return dynamic_cast<CNativeLink*>(widget);
}

void SetLinks(SNative& n, SNative* value) {
    if (CNativeLink* link = LinkOf(n.outer))
        link->native = value;
    if (CNativeLink* link = LinkOf(n.client))
        link->native = value;
}

bool IsBusy(const SNative& n) {
    const CNativeLink* outer = LinkOf(n.outer);
    const CNativeLink* client = LinkOf(n.client);
    if ((outer && outer->busy > 0) || (client && client->busy > 0))
        return true;
    return std::any_of(n.children.begin(), n.children.end(), [](const SNative* c) { return IsBusy(*c); });
}

SNative* TopLevelOf(SNative* n) {
    while (n && n->parent)
        n = n->parent;
    return n;
}

Qt::WindowFlags TopLevelFlags(const SNative& n, bool dialog) {
    Qt::WindowFlags flags = dialog ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint;
    if ((n.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (n.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (n.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (n.style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    if (n.exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void Detach(SNative& n) {
    if (n.parent)
        std::erase(n.parent->children, &n);
    if (n.owner)
        std::erase(n.owner->owned, &n);
    n.parent = nullptr;
    n.owner = nullptr;
}

// The whole tree is marked first, so that a handler that destroys or deletes a window of it
// meanwhile does not take it away under this destruction.
void MarkDestroying(SNative& n) {
    n.destroying = true;
    for (SNative* child : n.children)
        MarkDestroying(*child);
}

void SendDestroy(SNative& n) {
    Send(n, WM_DESTROY);
    const std::vector<SNative*> children = n.children;
    for (SNative* child : children)
        SendDestroy(*child);
}

// Post-order: the window's children first, then the window. Collects the windows in that order.
void Unlink(SNative& n, std::vector<SNative*>& order) {
    const std::vector<SNative*> children = n.children;
    for (SNative* child : children)
        Unlink(*child, order);
    Send(n, WM_NCDESTROY);
    for (const auto& [target, id] : n.timers)
        ::KillTimer(target, id);
    n.timers.clear();
    SetLinks(n, nullptr);
    ForgetFocus(&n);
    if (n.handler && n.handler->Native() == &n)
        CWnd::SNative::Release(*n.handler);
    order.push_back(&n);
}

// Moves the focus out of a window that goes away, so that the control losing it hears of it
// (WM_KILLFOCUS) while everything still exists.
void MoveFocusOut(SNative& n) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && n.outer && (focus == n.outer || n.outer->isAncestorOf(focus)))
        focus->clearFocus();
}

// A box or a file or print dialog of the toolkit made over a window that goes is ended and let go
// first: whoever runs it (from the stack) gets its answer and deletes it once its run returns,
// rather than the window deleting it under that run as its child. Also one already closed whose
// run has not returned yet.
void EndToolkitDialogsOver(QWidget* outer) {
    const QList<QDialog*> dialogs = outer->findChildren<QDialog*>();
    for (QDialog* dialog : dialogs) {
        if (!dialog->isWindow() || LinkOf(dialog))
            continue;
        if (dialog->isVisible())
            dialog->reject();
        dialog->setParent(nullptr, dialog->windowFlags());
    }
}

} // namespace

void PassActivationToOwner(const SNative& n) {
    if (!IsTopLevel(n) || !n.owner || !n.owner->outer || !n.outer || QApplication::activeWindow() != n.outer)
        return;
    ActivateTopLevel(n.owner->outer);
}

bool IsBlockedByModal(const QWidget* widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !widget)
        return false;
    // The modal window itself and the windows it owns (its boxes, its popups, the help asked for
    // from it) take input.
    for (const QWidget* w = widget->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == modal)
            return false;
    }
    const QWindow* modalWindow = modal->windowHandle();
    for (const QWindow* w = widget->window()->windowHandle(); w && modalWindow;
         w = w->transientParent() ? w->transientParent() : w->parent()) {
        if (w == modalWindow)
            return false;
    }
    return true;
}

void ActivateShownTopLevel(const SNative& n) {
    if (!IsTopLevel(n) || !n.outer || (n.style & WS_DISABLED) || QApplication::activeWindow() == n.outer)
        return;
    // After the window has set itself up (its first focus among them), and only when it is still
    // the last one shown and nothing else took the keyboard meanwhile: a window system that
    // activates shown windows itself has done so.
    static QPointer<QWidget> lastShown;
    lastShown = n.outer;
    const QPointer<QWidget> shown = n.outer;
    const QPointer<QWidget> before = QApplication::activeWindow();
    const bool noneBefore = before.isNull();
    QTimer::singleShot(0, n.outer, [shown, before, noneBefore] {
        QWidget* active = QApplication::activeWindow();
        if (!shown || shown != lastShown || !shown->isVisible() || !shown->isEnabled() || active == shown)
            return;
        if (noneBefore ? active != nullptr : (before.isNull() || active != before))
            return;
        if (const QWidget* modal = QApplication::activeModalWidget()) {
            const QWidget* owner = shown;
            while (owner && owner != modal)
                owner = owner->parentWidget();
            if (!owner)
                return;
        }
        ActivateTopLevel(shown);
    });
}

void RegisterWindowClass(std::u16string_view name, TWindowClassFactory factory) {
    if (factory)
        ClassRegistry()[LowerAscii(name)] = factory;
}

std::unique_ptr<CWindowClass> MakeWindowClass(std::u16string_view name) {
    const auto& registry = ClassRegistry();
    const auto it = registry.find(LowerAscii(name));
    if (it != registry.end())
        return it->second();
    // A class nobody implements would otherwise show as an empty window where a control belongs.
    qCritical("window class '%s' is not implemented", ToQString(name).toUtf8().constData());
    return nullptr;
}

bool IsWindowClassKnown(std::u16string_view name) {
    return ClassRegistry().count(LowerAscii(name)) != 0;
}

SNative* CreateNative(CWnd* handler, std::unique_ptr<CWnd> own, std::unique_ptr<CWindowClass> cls,
                      DWORD exStyle, std::u16string_view text, DWORD style, const RECT& rect, CWnd* parent,
                      int id) {
    SNative* parentNative = parent ? parent->Native() : nullptr;
    const bool child = (style & WS_CHILD) != 0;
    if ((child && !parentNative) || !cls || (!handler && !own))
        return nullptr;
    auto* n = new SNative;
    n->own = std::move(own);
    n->handler = handler ? handler : n->own.get();
    n->cls = std::move(cls);
    n->style = style & ~WS_VISIBLE;
    n->exStyle = exStyle;
    n->id = id;
    n->text = std::u16string(text);
    QWidget* parentWidget = nullptr;
    if (child)
        parentWidget = parentNative->client;
    else if (SNative* owner = TopLevelOf(parentNative))
        parentWidget = owner->outer;
    n->cls->CreateWidgets(*n, parentWidget);
    SetLinks(*n, n);
    CWnd::SNative::Attach(*n->handler, *n);
    if (child) {
        n->parent = parentNative;
        parentNative->children.push_back(n);
    } else if (SNative* owner = TopLevelOf(parentNative)) {
        n->owner = owner;
        owner->owned.push_back(n);
    }
    const QRect geometry(QPoint(rect.left, rect.top),
                         QSize(std::max(0, static_cast<int>(rect.right - rect.left)),
                               std::max(0, static_cast<int>(rect.bottom - rect.top))));
    if (!child) {
        n->outer->setWindowFlags(TopLevelFlags(*n, n->cls->IsDialogWindow()));
        n->outer->move(geometry.topLeft());
        n->outer->resize(geometry.size());
    } else {
        n->outer->setGeometry(geometry);
    }
    n->cls->ApplyFont(*n, ToQFont(WindowFont(*n).LogFont()));
    n->cls->ApplyText(*n);
    n->cls->ApplyStyle(*n, 0);
    ReportGeometry(*n);
    if (Send(*n, WM_CREATE) == -1) {
        DestroyNative(n);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        n->handler->ShowWindow(SW_SHOW);
    return n;
}

void DestroyNative(SNative* n) {
    if (!n || n->destroying)
        return;
    // Windows owned by this one go first, as the system destroys them with their owner.
    while (!n->owned.empty())
        DestroyNative(n->owned.back());
    if (n->modalLoop)
        n->modalLoop->quit();
    PassActivationToOwner(*n);
    MoveFocusOut(*n);
    // A window that goes lets go of the mouse capture that it or a child of it holds.
    if (QWidget* grabber = QWidget::mouseGrabber();
        grabber && n->outer && (grabber == n->outer || n->outer->isAncestorOf(grabber)))
        grabber->releaseMouse();
    MarkDestroying(*n);
    SendDestroy(*n);
    std::vector<SNative*> order;
    Unlink(*n, order);
    Detach(*n);
    if (n->outer) {
        EndToolkitDialogsOver(n->outer);
        n->outer->hide();
        if (IsBusy(*n))
            n->outer->deleteLater();
        else
            delete n->outer;
    }
    for (SNative* gone : order) {
        CWnd* handler = gone->handler;
        const bool ownHandler = gone->own.get() == handler;
        const bool handlerGone = gone->handlerGone;
        std::unique_ptr<CWnd> own = std::move(gone->own);
        delete gone;
        if (!ownHandler && !handlerGone && handler)
            handler->PostNcDestroy();
    }
}

SNative* NativeOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (CNativeLink* link = LinkOf(w)) {
            if (link->native)
                return link->native;
        }
    }
    return nullptr;
}

LRESULT Send(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* handler = n.handler;
    if (!handler)
        return 0;
    const CHandlerScope handling;
    return handler->WindowProc(msg, wParam, lParam);
}

void NotifyParent(SNative& n, WORD code) {
    if (!n.parent || n.destroying)
        return;
    Send(*n.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(n.id), code),
         reinterpret_cast<LPARAM>(static_cast<HWND>(n.handler)));
}

void NotifyParentFrom(QWidget* widget, WORD code) {
    CNativeLink* link = LinkOf(widget);
    if (!link || !link->native)
        return;
    ++link->busy;
    NotifyParent(*link->native, code);
    --link->busy;
}

LRESULT DefaultForCurrentEvent(SNative& n) {
    if (!n.currentEvent || !n.currentLink || n.defaultDone)
        return 0;
    n.defaultDone = true;
    // A window that moved the focus itself on Tab (the report items walk an order of their
    // own) has done what the key asks: passed on, the toolkit would move it once more along its
    // own focus chain.
    const QEvent::Type type = n.currentEvent->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(n.currentEvent)->key();
        QWidget* focus = QApplication::focusWidget();
        const bool focusLeft = focus && n.client && focus != n.client && !n.client->isAncestorOf(focus);
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && focusLeft) {
            n.currentEvent->accept();
            return 0;
        }
    }
    return n.currentLink->BaseEvent(n.currentEvent) ? 1 : 0;
}

bool IsTopLevel(const SNative& n) {
    return (n.style & WS_CHILD) == 0;
}

bool IsWindowVisibleNative(const SNative& n) {
    for (const SNative* w = &n; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE))
            return false;
    }
    return true;
}

SControlColours QueryControlColours(SNative& n, UINT msg) {
    if (!n.parent)
        return {};
    // A text colour nobody can choose, to tell whether the handler chose one.
    constexpr COLORREF kUnset = 0xFF000000;
    CDC dc;
    BindWindow(dc, nullptr, WindowFont(n));
    dc.SetTextColor(kUnset);
    const LRESULT answer = Send(*n.parent, msg, reinterpret_cast<WPARAM>(&dc),
                                reinterpret_cast<LPARAM>(static_cast<HWND>(n.handler)));
    SControlColours colours;
    colours.brush = reinterpret_cast<HBRUSH>(answer);
    if (dc.GetTextColor() != kUnset)
        colours.text = dc.GetTextColor();
    return colours;
}

QImage RenderWindow(const SNative& n) {
    if (!n.client)
        return {};
    return n.client->grab().toImage();
}

void ActivateTopLevel(QWidget* w) {
    if (!w)
        return;
    QWidget* top = w->window();
    if (!top->isVisible())
        return;
    top->activateWindow();
    if (QApplication::activeWindow() != top)
        QApplication::setActiveWindow(top);
}

const CFont& WindowFont(const SNative& n) {
    return n.font.IsCreated() ? n.font : DefaultWindowFont();
}

void ReportGeometry(SNative& n) {
    if (!n.client || !n.outer || n.destroying)
        return;
    const QSize size = n.client->size();
    if (size != n.reportedSize) {
        n.reportedSize = size;
        WPARAM kind = SIZE_RESTORED;
        if (n.outer->isMinimized())
            kind = SIZE_MINIMIZED;
        else if (n.outer->isMaximized())
            kind = SIZE_MAXIMIZED;
        Send(n, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
    }
    const QPoint pos = n.outer->pos();
    if (pos != n.reportedPos) {
        n.reportedPos = pos;
        Send(n, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos.x()), static_cast<WORD>(pos.y())));
    }
}

void ApplyMinMax(SNative& n) {
    if (!n.outer)
        return;
    MINMAXINFO info{};
    Send(n, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The limits are of the whole window; a top-level widget's own size leaves out the frame the
    // window system adds.
    const QSize frameExtra = IsTopLevel(n) ? n.outer->frameGeometry().size() - n.outer->size() : QSize(0, 0);
    if (info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0)
        n.outer->setMinimumSize(std::max(0, static_cast<int>(info.ptMinTrackSize.x) - frameExtra.width()),
                                std::max(0, static_cast<int>(info.ptMinTrackSize.y) - frameExtra.height()));
    if (info.ptMaxTrackSize.x > 0 || info.ptMaxTrackSize.y > 0) {
        const int width = info.ptMaxTrackSize.x > 0
                              ? static_cast<int>(info.ptMaxTrackSize.x) - frameExtra.width()
                              : QWIDGETSIZE_MAX;
        const int height = info.ptMaxTrackSize.y > 0
                               ? static_cast<int>(info.ptMaxTrackSize.y) - frameExtra.height()
                               : QWIDGETSIZE_MAX;
        n.outer->setMaximumSize(width, height);
    }
}

} // namespace NPlatform
