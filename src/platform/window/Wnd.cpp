#include "platform/window/Wnd.h"

#include "platform/window/DialogRunner.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <unordered_map>

namespace {

// The handle table: every live window object by its handle, so that a handle that names a
// dead object (a stale lParam, a posted handle) is recognised instead of followed.
std::unordered_map<const NPlatform::CMsgTarget*, CWnd*>& Handles() {
    static auto* handles = new std::unordered_map<const NPlatform::CMsgTarget*, CWnd*>;
    return *handles;
}

CWnd* g_mainWnd = nullptr;

// A top-level window shown maximised for the first time takes the screen's free area itself, so
// that it fills the screen where no window manager maximises it (a bare X display).
void ShowMaximizedOnScreen(NPlatform::SNative& n) {
    if (NPlatform::IsTopLevel(n) && !n.outer->isVisible()) {
        const QScreen* screen = n.outer->screen() ? n.outer->screen() : QGuiApplication::primaryScreen();
        if (screen)
            n.outer->setGeometry(screen->availableGeometry());
    }
    n.outer->showMaximized();
}

HWND AsHandle(const CWnd* wnd) {
    return const_cast<CWnd*>(wnd);
}

std::vector<NPlatform::SNative*>* SiblingsOf(const NPlatform::SNative& n) {
    return n.parent ? &n.parent->children : nullptr;
}

void RaiseInZOrder(NPlatform::SNative& n, HWND insertAfter) {
    std::vector<NPlatform::SNative*>* siblings = SiblingsOf(n);
    if (!siblings)
        return;
    std::erase(*siblings, &n);
    if (insertAfter == HWND_TOP) {
        siblings->insert(siblings->begin(), &n);
        n.outer->raise();
        return;
    }
    if (insertAfter == HWND_BOTTOM) {
        siblings->push_back(&n);
        n.outer->lower();
        return;
    }
    CWnd* after = CWnd::FromHandle(insertAfter);
    auto it = std::find(siblings->begin(), siblings->end(), after ? after->Native() : nullptr);
    if (it == siblings->end()) {
        siblings->push_back(&n);
        return;
    }
    siblings->insert(it + 1, &n);
    n.outer->stackUnder((*it)->outer);
}

QRect GlobalRect(const QWidget* widget, const QRect& local) {
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

CWnd::CWnd() {
    Handles()[this] = this;
}

CWnd::~CWnd() {
    if (m_native && m_native->handler == this) {
        if (m_native->own) {
            UnsubclassWindow();
        } else if (m_native->destroying) {
            // Deleted while its window is on the way out: the window finishes without it.
            m_native->handlerGone = true;
            m_native->handler = nullptr;
            m_native = nullptr;
        } else {
            m_native->handlerGone = true;
            NPlatform::DestroyNative(m_native);
        }
    }
    Handles().erase(this);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    const auto it = Handles().find(hwnd);
    return it == Handles().end() ? nullptr : it->second;
}

HWND CWnd::GetSafeHwnd() const {
    return m_native ? AsHandle(this) : nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id) {
    if (m_native)
        return FALSE;
    auto cls = NPlatform::MakeWindowClass(className ? std::u16string_view(className) : std::u16string_view());
    const std::u16string_view name = windowName ? std::u16string_view(windowName) : std::u16string_view();
    return NPlatform::CreateNative(this, nullptr, std::move(cls), exStyle, name, style, rect, parent,
                                   static_cast<int>(id))
               ? TRUE
               : FALSE;
}

BOOL CWnd::Create(const WCHAR* className, const WCHAR* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
    if (!m_native)
        return FALSE;
    NPlatform::DestroyNative(m_native);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    CWnd* control = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    CWnd* current = FromHandle(hwnd);
    SNative* n = current ? current->m_native : nullptr;
    if (m_native || !n || !n->own || n->handler != n->own.get() || current == this)
        return FALSE;
    n->handler = this;
    n->own->m_native = nullptr;
    m_native = n;
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    SNative* n = m_native;
    if (!n || !n->own || n->handler != this)
        return nullptr;
    n->handler = n->own.get();
    n->own->m_native = n;
    m_native = nullptr;
    return n->own.get();
}

int CWnd::GetDlgCtrlID() const {
    return m_native ? m_native->id : 0;
}

int CWnd::SetDlgCtrlID(int id) {
    if (!m_native)
        return 0;
    const int previous = m_native->id;
    m_native->id = id;
    return previous;
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!m_native)
        return nullptr;
    for (SNative* child : m_native->children) {
        if (child->id == id)
            return child->handler;
    }
    return nullptr;
}

CWnd* CWnd::GetParent() const {
    if (!m_native)
        return nullptr;
    if (m_native->parent)
        return m_native->parent->handler;
    return m_native->owner ? m_native->owner->handler : nullptr;
}

CWnd* CWnd::GetWindow(UINT cmd) const {
    if (!m_native)
        return nullptr;
    if (cmd == GW_CHILD)
        return m_native->children.empty() ? nullptr : m_native->children.front()->handler;
    if (cmd == GW_OWNER)
        return m_native->owner ? m_native->owner->handler : nullptr;
    const std::vector<SNative*>* siblings = SiblingsOf(*m_native);
    if (!siblings || siblings->empty())
        return nullptr;
    const auto it = std::find(siblings->begin(), siblings->end(), m_native);
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings->front()->handler;
    case GW_HWNDLAST:
        return siblings->back()->handler;
    case GW_HWNDNEXT:
        return it + 1 < siblings->end() ? (*(it + 1))->handler : nullptr;
    case GW_HWNDPREV:
        return it != siblings->begin() && it != siblings->end() ? (*(it - 1))->handler : nullptr;
    default:
        return nullptr;
    }
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
    if (!m_native || !wnd || !wnd->m_native)
        return FALSE;
    for (const SNative* n = wnd->m_native->parent; n; n = n->parent) {
        if (n == m_native)
            return TRUE;
    }
    return FALSE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* ctl, BOOL previous) const {
    if (!m_native)
        return nullptr;
    const SNative* from = ctl ? ctl->m_native : nullptr;
    return NPlatform::HandlerOf(NPlatform::NextTabItem(*m_native, from, previous != FALSE));
}

CWnd* CWnd::GetTopLevelParent() const {
    if (!m_native)
        return nullptr;
    const SNative* n = m_native;
    while (n->parent)
        n = n->parent;
    return n->handler;
}

void CWnd::SetWindowText(const WCHAR* text) {
    static const WCHAR empty[] = u"";
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : empty));
}

void CWnd::SetWindowText(std::u16string_view text) {
    const std::u16string copy(text);
    SetWindowText(copy.c_str());
}

std::u16string CWnd::GetWindowText() const {
    return m_native ? m_native->cls->ReadText(*m_native) : std::u16string();
}

int CWnd::GetWindowText(WCHAR* buffer, int maxCount) const {
    if (!buffer || maxCount <= 0)
        return 0;
    const std::u16string text = GetWindowText();
    const int count = std::min(static_cast<int>(text.size()), maxCount - 1);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(GetWindowText().size());
}

void CWnd::SetDlgItemText(int id, const WCHAR* text) {
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

std::u16string CWnd::GetDlgItemText(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::u16string();
}

BOOL CWnd::ShowWindow(int cmd) {
    if (!m_native)
        return FALSE;
    SNative& n = *m_native;
    const BOOL wasVisible = (n.style & WS_VISIBLE) ? TRUE : FALSE;
    const bool show = cmd != SW_HIDE;
    if (show != (wasVisible != FALSE))
        NPlatform::Send(n, WM_SHOWWINDOW, show ? TRUE : FALSE);
    if (m_native != &n)
        return wasVisible;
    if (!show) {
        n.style &= ~WS_VISIBLE;
        NPlatform::PassActivationToOwner(n);
        if (m_native == &n)
            n.outer->hide();
        return wasVisible;
    }
    n.style |= WS_VISIBLE;
    const bool frame = NPlatform::IsTopLevel(n) || n.outer != n.client;
    if (frame && (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED))
        n.outer->showMinimized();
    else if (frame && cmd == SW_MAXIMIZE)
        ShowMaximizedOnScreen(n);
    else if (frame && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL))
        n.outer->showNormal();
    else
        n.outer->show();
    if (!wasVisible && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_MINIMIZE &&
        cmd != SW_SHOWMINIMIZED)
        NPlatform::ActivateShownTopLevel(n);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_native && NPlatform::IsWindowVisibleNative(*m_native) ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_native)
        return FALSE;
    SNative& n = *m_native;
    const BOOL wasDisabled = (n.style & WS_DISABLED) ? TRUE : FALSE;
    if ((enable != FALSE) == (wasDisabled == FALSE))
        return wasDisabled;
    const DWORD old = n.style;
    if (enable)
        n.style &= ~WS_DISABLED;
    else
        n.style |= WS_DISABLED;
    n.cls->ApplyStyle(n, old);
    NPlatform::Send(n, WM_ENABLE, enable ? TRUE : FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_native && !(m_native->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    return m_native && m_native->outer->isMinimized() ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const {
    return m_native && m_native->outer->isMaximized() ? TRUE : FALSE;
}

DWORD CWnd::GetStyle() const {
    return m_native ? m_native->style : 0;
}

DWORD CWnd::GetExStyle() const {
    return m_native ? m_native->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    if (!m_native)
        return FALSE;
    SNative& n = *m_native;
    const DWORD old = n.style;
    const DWORD wanted = (old & ~remove) | add;
    if (wanted == old)
        return FALSE;
    if ((wanted ^ old) & WS_VISIBLE)
        ShowWindow((wanted & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    n.style = (n.style & WS_VISIBLE) | (wanted & ~WS_VISIBLE);
    n.cls->ApplyStyle(n, old);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    if (!m_native)
        return FALSE;
    const DWORD old = m_native->exStyle;
    m_native->exStyle = (old & ~remove) | add;
    if (m_native->exStyle == old)
        return FALSE;
    m_native->cls->ApplyStyle(*m_native, m_native->style);
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    SetWindowPos(HWND_TOP, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!m_native)
        return FALSE;
    SNative& n = *m_native;
    if (!(flags & SWP_NOZORDER))
        RaiseInZOrder(n, insertAfter);
    const bool topLevel = NPlatform::IsTopLevel(n);
    if (!(flags & SWP_NOMOVE))
        n.outer->move(x, y);
    if (!(flags & SWP_NOSIZE)) {
        // A top-level window's size includes the frame the window system draws around it.
        const QSize extra = topLevel ? n.outer->frameGeometry().size() - n.outer->size() : QSize(0, 0);
        n.outer->resize(std::max(0, cx - extra.width()), std::max(0, cy - extra.height()));
    }
    NPlatform::ReportGeometry(n);
    if (m_native != &n)
        return TRUE;
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect)
        return;
    *rect = m_native ? RECT{0, 0, m_native->client->width(), m_native->client->height()} : RECT{};
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect)
        return;
    if (!m_native) {
        *rect = RECT{};
        return;
    }
    const QWidget* outer = m_native->outer;
    if (outer->isWindow()) {
        *rect = ToRect(outer->frameGeometry());
        return;
    }
    *rect = ToRect(GlobalRect(outer, QRect(QPoint(0, 0), outer->size())));
}

void CWnd::ClientToScreen(POINT* point) const {
    if (!point || !m_native)
        return;
    const QPoint global = m_native->client->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{global.x(), global.y()};
}

void CWnd::ClientToScreen(RECT* rect) const {
    if (!rect || !m_native)
        return;
    const QPoint offset = m_native->client->mapToGlobal(QPoint(0, 0));
    *rect = RECT{rect->left + offset.x(), rect->top + offset.y(), rect->right + offset.x(),
                 rect->bottom + offset.y()};
}

void CWnd::ScreenToClient(POINT* point) const {
    if (!point || !m_native)
        return;
    const QPoint local = m_native->client->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{local.x(), local.y()};
}

void CWnd::ScreenToClient(RECT* rect) const {
    if (!rect || !m_native)
        return;
    const QPoint offset = m_native->client->mapToGlobal(QPoint(0, 0));
    *rect = RECT{rect->left - offset.x(), rect->top - offset.y(), rect->right - offset.x(),
                 rect->bottom - offset.y()};
}

void CWnd::Invalidate(BOOL) {
    if (m_native)
        m_native->client->update();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    if (!m_native)
        return;
    if (!rect) {
        Invalidate(erase);
        return;
    }
    m_native->client->update(
        QRect(QPoint(rect->left, rect->top), QSize(rect->right - rect->left, rect->bottom - rect->top)));
}

void CWnd::UpdateWindow() {
    if (m_native && m_native->client->isVisible())
        m_native->client->repaint();
}

bool CWnd::SaveImage(const std::string& path) const {
    if (!m_native)
        return false;
    const QImage image = NPlatform::RenderWindow(*m_native);
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

COLORREF CWnd::GetWindowPixel(int x, int y) const {
    if (!m_native)
        return CLR_INVALID;
    const QImage image = NPlatform::RenderWindow(*m_native);
    const QPoint pixel = QPoint(x, y) * image.devicePixelRatio();
    if (!image.valid(pixel))
        return CLR_INVALID;
    return NPlatform::FromQColor(image.pixelColor(pixel));
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), redraw);
}

CFont* CWnd::GetFont() const {
    if (!m_native)
        return nullptr;
    const LRESULT font = NPlatform::Send(*m_native, WM_GETFONT);
    return CFont::FromHandle(reinterpret_cast<HFONT>(font));
}

CWnd* CWnd::GetFocus() {
    return NPlatform::HandlerOf(NPlatform::NativeOf(QApplication::focusWidget()));
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (!m_native)
        return previous;
    QWidget* widget = m_native->client;
    if (widget->window()->isVisible() && !widget->isActiveWindow())
        NPlatform::ActivateTopLevel(widget);
    if (m_native)
        widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    if (!m_native)
        return previous;
    QWidget* grabber = QWidget::mouseGrabber();
    if (grabber == m_native->client)
        return previous;
    if (grabber)
        grabber->releaseMouse();
    m_native->client->grabMouse();
    if (previous)
        previous->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    return previous;
}

CWnd* CWnd::GetCapture() {
    return NPlatform::HandlerOf(NPlatform::NativeOf(QWidget::mouseGrabber()));
}

BOOL ReleaseCapture() {
    QWidget* grabber = QWidget::mouseGrabber();
    if (!grabber)
        return FALSE;
    CWnd* previous = CWnd::GetCapture();
    grabber->releaseMouse();
    if (previous)
        previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

CWnd* CWnd::GetActiveWindow() {
    return NPlatform::HandlerOf(NPlatform::NativeOf(QApplication::activeWindow()));
}

CWnd* CWnd::SetActiveWindow() {
    CWnd* previous = GetActiveWindow();
    if (m_native)
        NPlatform::ActivateTopLevel(m_native->outer);
    return previous;
}

BOOL CWnd::SetForegroundWindow() {
    if (!m_native)
        return FALSE;
    SetActiveWindow();
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_native)
        return 0;
    const NPlatform::CHandlerScope handling;
    return WindowProc(msg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_native ? ::PostMessage(this, msg, wParam, lParam) : FALSE;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(msg, wParam, lParam) : 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (!m_native)
        return 0;
    const UINT_PTR result = ::SetTimer(this, id, elapseMs, proc);
    const std::pair<CWnd*, UINT_PTR> key(this, id);
    if (result && std::find(m_native->timers.begin(), m_native->timers.end(), key) == m_native->timers.end())
        m_native->timers.push_back(key);
    return result;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (m_native)
        std::erase(m_native->timers, std::pair<CWnd*, UINT_PTR>(this, id));
    return ::KillTimer(this, id);
}

void CWnd::CheckDlgButton(int id, UINT check) {
    SendDlgItemMessage(id, BM_SETCHECK, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::MessageBox(const WCHAR* text, const WCHAR* caption, UINT type) {
    return ::MessageBox(this, text, caption, type);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
        LRESULT result = 0;
        if (control && control != this && control->OnChildNotify(msg, wParam, lParam, &result))
            return result;
        break;
    }
    default:
        break;
    }
    return DefWindowProc(msg, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_native ? m_native->cls->DefProc(*m_native, msg, wParam, lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
    if (!control || control == this)
        return FALSE;
    LRESULT result = 0;
    return control->OnChildNotify(WM_COMMAND, wParam, lParam, &result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CWnd::PostNcDestroy() {}

BOOL IsWindow(HWND hwnd) {
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd && wnd->GetSafeHwnd() ? TRUE : FALSE;
}

CWnd* AfxGetMainWnd() {
    return g_mainWnd && Handles().contains(g_mainWnd) ? g_mainWnd : nullptr;
}

void SetMainWnd(CWnd* wnd) {
    g_mainWnd = wnd;
}

int MessageBox(HWND parent, const WCHAR* text, const WCHAR* caption, UINT type) {
    NPlatform::SMessageBox box;
    box.parent = parent;
    box.text = text ? std::u16string(text) : std::u16string();
    box.caption = caption ? std::u16string(caption) : std::u16string();
    box.type = type;
    return NPlatform::CurrentDialogRunner().RunMessageBox(box);
}
