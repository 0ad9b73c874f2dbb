/*
 * Shows the items of a report type as child windows, scrolls them, and prints or writes them.
 * OnReportTypeChanged is the centre: it drops views whose item is gone, creates and refreshes the
 * others, links them by their anchors, lays them out and sets the scroll bars. m_views owns the
 * views, while m_header and the links between views are plain pointers into it and have to be
 * cleared before a view is released. View rectangles are kept in content coordinates; scrolling
 * moves the windows and nPos but not these rectangles. For printing, SetPageRect comes first, then
 * Paginate, then PrintPage for the pages wanted.
 */
#include "reportsys/gui/ReportTypeWin.h"

#include "platform/window/ModalDlgManager.h"

#include "platform/controls/ScrollBar.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "reportsys/gui/ReportHeaderWin.h"
#include "reportsys/model/ReportHeaderData.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr int kBarSize = 17;
constexpr UINT kVerticalBarId = 1;
constexpr UINT kHorizontalBarId = 2;

bool Contains(const std::vector<DWORD>& ids, DWORD id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Remove(std::vector<DWORD>& ids, DWORD id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

} // namespace

namespace {

// A view goes at once, unless its property dialog is open: then its window is destroyed (which
// ends the dialog) and the object goes only once the dialog's modal run has returned, since the
// command that opened it is still on the stack.
void ReleaseView(std::unique_ptr<CReportDataItemViewBase>& view) {
    auto* manager = dynamic_cast<CModalDlgManager*>(view.get());
    if (!manager || !manager->IsDialogOpen()) {
        view.reset();
        return;
    }
    // Ownership passes from the unique_ptr to the callback given to DeleteWhenClosed, so the
    // caller can erase its entry while the object lives on.
    CReportDataItemViewBase* raw = view.release();
    raw->Detach();
    if (CWnd* window = raw->GetOwnerWnd(); window && window->GetSafeHwnd())
        window->DestroyWindow();
    manager->DeleteWhenClosed([raw] { delete raw; });
}

} // namespace

CReportTypeWin::CReportTypeWin(int mode) : m_mode(mode) {}

// Callers clear the links and m_header first; this releases the views one after the other, and a
// link left over could point at one already deleted.
void CReportTypeWin::ReleaseViews() {
    for (SEntry& entry : m_views)
        ReleaseView(entry.view);
    m_views.clear();
}

CReportTypeWin::~CReportTypeWin() {
    // Links are cut in all views before the first one is released, since a view may point at a
    // neighbour that goes earlier. The window itself is destroyed last, after the views and the
    // report type are let go.
    for (SEntry& entry : m_views)
        entry.view->ResetLinks();
    m_header = nullptr;
    ReleaseViews();
    Detach();
    if (GetSafeHwnd())
        DestroyWindow();
}

bool IsReportTypeWin(const CWnd* window) {
    return dynamic_cast<const CReportTypeWin*>(window) != nullptr;
}

// Starts afresh: the old views go even if the same report type is attached again. Without a window
// yet, the final call returns at once, and WM_CREATE makes the views later. A null report type
// just leaves the window empty.
void CReportTypeWin::Attach(CReportTypeData* reportType) {
    for (SEntry& entry : m_views)
        entry.view->ResetLinks();
    m_header = nullptr;
    ReleaseViews();
    Detach();
    if (reportType)
        reportType->AttachView(this);
    OnReportTypeChanged(REPORT_CHANGE_ITEMS);
}

void CReportTypeWin::Detach() {
    if (CReportTypeData* reportType = GetReportType())
        reportType->DetachView(this);
}

BOOL CReportTypeWin::Create(const WCHAR* windowName, const RECT& rect, CWnd* parent) {
    return CreateEx(0, nullptr, windowName,
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, rect,
                    parent, kControlId);
}

// The client area without the strips of the two bars, each counted once its window exists. A
// client of 400 x 300 leaves 383 x 283; a client smaller than a bar gives zero, not a negative
// size.
CRect CReportTypeWin::GetViewArea() const {
    CRect client;
    GetClientRect(&client);
    if (m_vBar && m_vBar->GetSafeHwnd())
        client.right = std::max(client.left, client.right - kBarSize);
    if (m_hBar && m_hBar->GetSafeHwnd())
        client.bottom = std::max(client.top, client.bottom - kBarSize);
    return client;
}

// Measured from the content's origin, so space to the left of and above the first item counts.
// Without views it is 0 x 0.
CSize CReportTypeWin::GetContentExtent() const {
    int right = 0;
    int bottom = 0;
    for (const SEntry& entry : m_views) {
        const CRect r = entry.view->GetScreenRect();
        right = std::max(right, static_cast<int>(r.right));
        bottom = std::max(bottom, static_cast<int>(r.bottom));
    }
    return CSize(right, bottom);
}

// The height this window needs to show its content without vertical scrolling: content ending at
// 500 needs 517 with the horizontal bar.
int CReportTypeWin::GetHeightForContent() const {
    const int bar = m_hBar && m_hBar->GetSafeHwnd() ? kBarSize : 0;
    return GetContentExtent().cy + bar;
}

std::vector<CReportDataItemViewBase*> CReportTypeWin::GetItemViews() const {
    std::vector<CReportDataItemViewBase*> views;
    for (const SEntry& entry : m_views)
        views.push_back(entry.view.get());
    return views;
}

SCROLLINFO CReportTypeWin::GetScrollState(int bar) const {
    return bar == 0 ? m_horizontal : m_vertical;
}

// The header is recognised by its pointer, not by its kind. Modes other than the two tested show
// both the header and the items.
bool CReportTypeWin::Shows(const CReportDataItemBase* item) const {
    const CReportTypeData* reportType = GetReportType();
    const bool isHeader = reportType && item == reportType->GetHeader();
    if (m_mode == kModeHeader)
        return isHeader;
    if (m_mode == kModeItems)
        return !isHeader;
    return true;
}

// The name ties an item to its view, and it is the one stored when the view was made. Names have
// to be unique among the items shown, as a second item of the same name would be given the first
// one's view.
CReportDataItemViewBase* CReportTypeWin::FindByName(const CStr& name) const {
    for (const SEntry& entry : m_views) {
        if (entry.name == name)
            return entry.view.get();
    }
    return nullptr;
}

void CReportTypeWin::DeleteViewsWithoutItem() {
    bool removed = false;
    // A first pass only looks, so that the links stay untouched in the usual case where nothing
    // has to go.
    for (SEntry& entry : m_views) {
        if (!entry.view->GetItem())
            removed = true;
    }
    if (!removed)
        return;
    // The links are rebuilt afterwards; none may point at a window about to go.
    for (SEntry& entry : m_views)
        entry.view->ResetLinks();
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (it->view->GetItem()) {
            ++it;
            continue;
        }
        // Cleared before the release, so that m_header does not outlive the view.
        if (m_header == it->view.get())
            m_header = nullptr;
        ReleaseView(it->view);
        it = m_views.erase(it);
    }
}

// Brings the views in line with the report type. A graph change is just passed on to the views,
// without new layout or scroll ranges; other codes run the full update. It does nothing before the
// window exists or without a report type.
void CReportTypeWin::OnReportTypeChanged(DWORD code) {
    CReportTypeData* reportType = GetReportType();
    if (!reportType || !GetSafeHwnd())
        return;
    if (code == REPORT_CHANGE_GRAPH) {
        for (SEntry& entry : m_views) {
            if (entry.view->GetItem())
                entry.view->OnItemChanged(REPORT_CHANGE_GRAPH);
        }
        return;
    }
    DeleteViewsWithoutItem();
    const CReportHeaderData* headerItem = reportType->GetHeader();
    for (const CReportItemEntry& itemEntry : reportType->GetItems()) {
        CReportDataItemBase* item = itemEntry.GetItem();
        if (!item || !Shows(item))
            continue;
        CReportDataItemViewBase* view = FindByName(item->GetName());
        if (!view) {
            std::unique_ptr<CReportDataItemViewBase> made = CreateItemView(item->GetKind(), item->GetName());
            if (!made)
                continue;
            view = made.get();
            // The entry is in m_views while the window is created and is taken out again on
            // failure. The item then has no view, and the next full update tries again.
            m_views.push_back({std::move(made), item->GetName()});
            if (!view->CreateItemWindow(item, this)) {
                m_views.pop_back();
                continue;
            }
            if (item == headerItem)
                view->OnItemChanged(REPORT_CHANGE_ITEMS);
        }
        // Items start one pixel below the header: with a header ending at 80 they are shifted by
        // 81. A window that shows the items alone has no header above them and leaves the offset
        // as it is.
        if (headerItem && m_mode != kModeItems && item != headerItem)
            view->SetVerticalOffset(headerItem->GetRect().bottom + 1);
        view->UpdateItemSize();
        view->OnItemChanged(REPORT_CHANGE_ITEMS);
        if (item == headerItem)
            m_header = view;
    }
    // This order matters. Anchors may name items later in the list, so linking waits until the
    // views exist; the layout follows the links, the scroll ranges follow the layout, and the bars
    // are then raised above the item windows.
    LinkAnchors();
    LayoutItems();
    UpdateScrollBars();
    PlaceScrollBars();
}

// An id match in any view wins over a name match, so the name counts only when no shown item has
// the id.
CReportDataItemViewBase* CReportTypeWin::FindItemView(DWORD itemId, const CStr& itemName) const {
    for (const SEntry& entry : m_views) {
        const CReportDataItemBase* item = entry.view->GetItem();
        if (item && item->GetId() == itemId)
            return entry.view.get();
    }
    for (const SEntry& entry : m_views) {
        if (entry.view->GetName() == itemName)
            return entry.view.get();
    }
    return nullptr;
}

void CReportTypeWin::LinkAnchors() {
    for (SEntry& entry : m_views) {
        CReportDataItemViewBase* view = entry.view.get();
        const CReportDataItemBase* item = view->GetItem();
        if (!item)
            continue;
        if (item->IsUnanchored())
            view->ResetLinks();
        if (item->GetHorizontalAnchorMode() == CReportDataItemBase::kAnchorHorizontal) {
            const auto& anchor = item->GetAnchor(CReportDataItemBase::kSlotHorizontal);
            CReportDataItemViewBase* left = FindItemView(static_cast<DWORD>(anchor.id), anchor.name);
            // An item anchored to itself, or to one that is not shown here, gets no new link.
            if (left && left != view)
                view->LinkRightOf(left);
        }
        if (item->GetVerticalAnchorMode() == CReportDataItemBase::kAnchorBelow) {
            const auto& anchor = item->GetAnchor(CReportDataItemBase::kSlotAbove);
            CReportDataItemViewBase* above = FindItemView(static_cast<DWORD>(anchor.id), anchor.name);
            if (above && above != view)
                view->LinkBelow(above);
        }
    }
}

void CReportTypeWin::LayoutItems() {
    // A single view is not placed by anchors: it sits at the origin with the size it picks for the
    // visible area.
    if (m_views.size() == 1) {
        CReportDataItemViewBase* view = m_views.front().view.get();
        const CRect area = GetViewArea();
        int width = 0;
        int height = 0;
        view->GetSize(width, height, area.Size());
        view->KeepItemRect();
        view->SetScreenRect(CRect(0, 0, width, height), true);
        return;
    }
    std::vector<DWORD> done;
    std::vector<DWORD> path;
    for (SEntry& entry : m_views)
        LayoutOne(entry.view.get(), done, path);
}

// Places what a view hangs on before the view itself, since its position is computed from their
// rectangles. done holds the ids already placed, path those still being worked on. If A hangs
// below B and B below A, the inner call for A returns at once, B is placed against A's present
// position, and A then against B. Ids have to be unique, as a second view with the same id is
// skipped.
void CReportTypeWin::LayoutOne(CReportDataItemViewBase* view, std::vector<DWORD>& done,
                               std::vector<DWORD>& path) {
    const CReportDataItemBase* item = view ? view->GetItem() : nullptr;
    if (!item || Contains(done, item->GetId()) || Contains(path, item->GetId()))
        return;
    path.push_back(item->GetId());
    if (view->GetVerticalMode() == CReportDataItemViewBase::kModeBelow && view->GetWindowAbove()) {
        CReportDataItemViewBase* above = view->GetWindowAbove();
        LayoutOne(above, done, path);
        // With an anchor offset of 10 and a bottom of 200 for the row above, the view starts at
        // 210.
        const int y = item->GetAnchor(CReportDataItemBase::kSlotAbove).offset + above->RowBottom(3);
        view->MoveItem(view->GetLayoutRect().left, y, true);
    }
    if (view->GetHorizontalMode() == CReportDataItemViewBase::kModeRightOf && view->GetLeftNeighbour()) {
        CReportDataItemViewBase* left = view->GetLeftNeighbour();
        LayoutOne(left, done, path);
        const int x =
            left->GetLayoutRect().right + item->GetAnchor(CReportDataItemBase::kSlotHorizontal).offset;
        // The top is read again here, because the step above may just have moved the view; this
        // step changes the left edge alone.
        view->MoveItem(x, view->GetLayoutRect().top, true);
    }
    Remove(path, item->GetId());
    done.push_back(item->GetId());
}

// Derives both scroll ranges from the rectangle around the views, then updates the bars and tells
// the views which part of them is visible. Without views, or with content of no width or height,
// the ranges stay as they were.
void CReportTypeWin::UpdateScrollBars() {
    if (!GetSafeHwnd())
        return;
    for (int pass = 0; pass < 2; ++pass) {
        if (m_views.empty())
            return;
        int left = 0, top = 0, right = 0, bottom = 0;
        bool first = true;
        for (const SEntry& entry : m_views) {
            const CRect r = entry.view->GetScreenRect();
            left = first ? r.left : std::min(left, static_cast<int>(r.left));
            top = first ? r.top : std::min(top, static_cast<int>(r.top));
            right = first ? r.right : std::max(right, static_cast<int>(r.right));
            bottom = first ? r.bottom : std::max(bottom, static_cast<int>(r.bottom));
            first = false;
        }
        const CRect area = GetViewArea();
        const int clientWidth = area.Width();
        const int clientHeight = area.Height();
        const bool empty = bottom - 1 < top || right - 1 < left;
        // The content starts above the visible part although it would fit: scroll up to it. Run
        // again only when that moved the position, and only once.
        if (pass == 0 && top < m_vertical.nPos && bottom - top < clientHeight && !empty) {
            // Content from 0 to 200 in an area 300 high, at position 50 with nMax 350, gives
            // min(0, 350 - 300) = 0: the windows move down by 50 and the second pass computes the
            // range for position 0.
            const int target = std::max(std::min(top, m_vertical.nMax - static_cast<int>(m_vertical.nPage)),
                                        m_vertical.nMin);
            if (target != m_vertical.nPos) {
                MoveItemWindows(0, m_vertical.nPos - target);
                m_vertical.nPos = target;
                continue;
            }
        }
        if (empty)
            return;
        // Keeps the present position inside the range, even where the content has shrunk away from
        // it. Content 0 to 1000 with a page of 300 at position 0 gives 0 to 999. Content 0 to 200
        // first gives nMax 0, is raised to 0 + 300 so that position 0 stays reachable, and then,
        // being just one page, falls back to nMin: equal limits are what greys the bar.
        const auto range = [](SCROLLINFO& info, int least, int greatest, int page) {
            info.nPage = static_cast<UINT>(std::max(0, page));
            info.nMin = std::min(info.nPos, least);
            info.nMax = least + page < greatest - 1 ? greatest - 1 : least;
            if (info.nMax - page < info.nPos)
                info.nMax = info.nPos + page;
            if (info.nMax == page + info.nMin)
                info.nMax = info.nMin;
        };
        range(m_horizontal, left, right, clientWidth);
        range(m_vertical, top, bottom, clientHeight);
        ApplyScrollBars();
        SetVisibleAreas();
        return;
    }
}

void CReportTypeWin::ApplyScrollBars() {
    const auto apply = [](CScrollBar* bar, const SCROLLINFO& state) {
        if (!bar || !bar->GetSafeHwnd())
            return;
        // Works on a copy, so the mask does not get into the stored state.
        SCROLLINFO info = state;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        bar->SetScrollInfo(&info, TRUE);
        // A bar with nothing to scroll stays shown but greyed.
        bar->EnableWindow(state.nMax > state.nMin);
    };
    apply(m_vBar.get(), m_vertical);
    apply(m_hBar.get(), m_horizontal);
}

// Tells each view how much of it is hidden above and to the left and how much is in view. An item
// from 100 to 900 at position 250 in an area 300 high has 150 hidden and 900 - 250 - 350 = 300
// visible. One from 600 to 700 gives 700 - 600 - 150 = -50, which counts as 0.
void CReportTypeWin::SetVisibleAreas() {
    const CRect area = GetViewArea();
    const int visibleTop = m_vertical.nPos;
    const int visibleBottom = visibleTop + area.Height();
    const int visibleLeft = m_horizontal.nPos;
    const int visibleRight = visibleLeft + area.Width();
    for (SEntry& entry : m_views) {
        const CRect r = entry.view->GetScreenRect();
        const int hiddenTop = r.top < visibleTop ? visibleTop - r.top : 0;
        const int visibleHeight =
            std::max(0, static_cast<int>(r.bottom) - std::max(static_cast<int>(r.top), visibleTop) -
                            std::max(0, static_cast<int>(r.bottom) - visibleBottom));
        const int hiddenLeft = r.left < visibleLeft ? visibleLeft - r.left : 0;
        const int visibleWidth =
            std::max(0, static_cast<int>(r.right) - std::max(static_cast<int>(r.left), visibleLeft) -
                            std::max(0, static_cast<int>(r.right) - visibleRight));
        entry.view->SetVisibleArea(hiddenTop, visibleHeight, hiddenLeft, visibleWidth);
    }
}

// Moves the windows and leaves the views' stored rectangles alone. The caller changes nPos itself
// and passes the old position minus the new one, so a scroll from 0 to 50 moves the windows by
// -50.
void CReportTypeWin::MoveItemWindows(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    for (SEntry& entry : m_views) {
        CWnd* window = entry.view->GetOwnerWnd();
        if (!window || !window->GetSafeHwnd())
            continue;
        CRect r;
        window->GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates, while MoveWindow expects those of the
        // parent's client area.
        ScreenToClient(&r);
        window->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height(), TRUE);
    }
    Invalidate();
}

// Turns a scroll code into a new position, limits it to the range and moves the windows by the
// difference. A line step is an eighth of the page, so 50 pixels for a page of 400.
void CReportTypeWin::OnScroll(bool vertical, WORD code, int thumb) {
    SCROLLINFO& info = vertical ? m_vertical : m_horizontal;
    const int page = static_cast<int>(info.nPage);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= page / 8;
        break;
    case SB_LINEDOWN:
        position += page / 8;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax - page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = thumb;
        break;
    default:
        break;
    }
    // The lower limit is applied last and wins. With nothing to scroll nMax equals nMin, nMax -
    // page lies below nMin, and the position has to end at nMin.
    position = std::max(info.nMin, std::min(position, info.nMax - page));
    const int delta = info.nPos - position;
    if (delta != 0) {
        info.nPos = position;
        if (vertical)
            MoveItemWindows(0, delta);
        else
            MoveItemWindows(delta, 0);
        ApplyScrollBars();
    }
    // The range is left alone while the thumb is being dragged and is computed anew when it is let
    // go; during the drag the views just learn their new visible part.
    if (code == SB_THUMBTRACK)
        SetVisibleAreas();
    else if (code != SB_ENDSCROLL)
        UpdateScrollBars();
}

// Scrolls vertically by as little as brings the view into sight; a view already in sight does not
// move.
void CReportTypeWin::ScrollIntoView(CReportDataItemViewBase* view) {
    if (!view)
        return;
    const CRect r = view->GetScreenRect();
    const int height = GetViewArea().Height();
    const auto moveTo = [this](int position) {
        const int page = static_cast<int>(m_vertical.nPage);
        position = std::max(m_vertical.nMin, std::min(position, m_vertical.nMax - page));
        const int delta = m_vertical.nPos - position;
        if (delta == 0)
            return;
        m_vertical.nPos = position;
        MoveItemWindows(0, delta);
        ApplyScrollBars();
        UpdateScrollBars();
    };
    // The bottom is handled before the top, so a view taller than the area ends with its top
    // visible. For a view from 500 to 1100 in an area 400 high at position 0, the first move goes
    // to 700 and the second back to 500.
    if (r.bottom > m_vertical.nPos + height)
        moveTo(m_vertical.nPos + (r.bottom - (m_vertical.nPos + height)));
    if (r.top < m_vertical.nPos)
        moveTo(r.top);
}

// Positive pixels scroll to the right. The position stops at the ends of the range, and the
// windows move by what is left of the distance.
void CReportTypeWin::ScrollHorizontallyBy(int pixels) {
    const int page = static_cast<int>(m_horizontal.nPage);
    const int position =
        std::max(m_horizontal.nMin, std::min(m_horizontal.nPos + pixels, m_horizontal.nMax - page));
    const int delta = m_horizontal.nPos - position;
    m_horizontal.nPos = position;
    MoveItemWindows(delta, 0);
    ApplyScrollBars();
    UpdateScrollBars();
}

void CReportTypeWin::JoinFocusRing(CFocusItem* ring) {
    for (SEntry& entry : m_views) {
        // Each view joins behind the one before it, so the focus order is the order of m_views at
        // this moment.
        entry.view->JoinRing(ring);
        ring = entry.view.get();
    }
    OnReportTypeChanged(REPORT_CHANGE_ITEMS);
}

// Has to run before Paginate and PrintPage, which work with the rectangles set here. Items get the
// page below the header: on a page from 0 to 1000 a header ending at 900 is cut off at 750 for
// this purpose, and the items start there.
void CReportTypeWin::SetPageRect(CDC* dc, const RECT& page) {
    m_pageOffsets = CPoint(0, 0);
    m_pageRect = page;
    m_usableArea = page;
    if (!m_header)
        return;
    m_header->SetPageOffsets(0, 0);
    // A header taller than the page still leaves a quarter of it for the items.
    const int limit = m_pageRect.top + m_pageRect.Height() * 3 / 4;
    m_usableArea.top = std::min(static_cast<int>(m_header->GetDeviceRect(dc).bottom), limit);
}

// Answers the index of the last page that the view, or a view it hangs on, reaches. The views it
// hangs on are paginated first, and done keeps each answer so that a view shared by several others
// is paginated once. A cycle of anchors ends with 0 at the view already being worked on.
int CReportTypeWin::PaginateOne(CDC* dc, CReportDataItemViewBase* view,
                                std::vector<std::pair<DWORD, int>>& done, std::vector<DWORD>& path) {
    const CReportDataItemBase* item = view ? view->GetItem() : nullptr;
    if (!item)
        return 0;
    const DWORD id = item->GetId();
    for (const auto& [doneId, answer] : done) {
        if (doneId == id)
            return answer;
    }
    if (Contains(path, id))
        return 0;
    path.push_back(id);
    int depends = 0;
    if (view->GetVerticalMode() == CReportDataItemViewBase::kModeBelow && view->GetWindowAbove())
        depends = std::max(0, PaginateOne(dc, view->GetWindowAbove(), done, path));
    if (view->GetHorizontalMode() == CReportDataItemViewBase::kModeRightOf && view->GetLeftNeighbour())
        depends = std::max(depends, PaginateOne(dc, view->GetLeftNeighbour(), done, path));
    view->SetPageOffsets(m_pageOffsets.x, m_pageOffsets.y);
    // A short text that ends on page 0 beside a table ending on page 2 answers 2, if it is linked
    // to the table.
    const int answer = std::max(view->Paginate(dc, m_pageRect, m_usableArea), depends);
    Remove(path, id);
    done.emplace_back(id, answer);
    return answer;
}

int CReportTypeWin::Paginate(CDC* dc) {
    const CReportTypeData* reportType = GetReportType();
    if (!reportType) {
        m_pageCount = 0;
        return 0;
    }
    std::vector<std::pair<DWORD, int>> done;
    std::vector<DWORD> path;
    int last = 0;
    for (SEntry& entry : m_views)
        last = std::max(last, PaginateOne(dc, entry.view.get(), done, path));
    // A header and one graph: the graph is shrunk to the rest of the first page.
    if (reportType->GetItemCount() == 2 && reportType->GetHeader()) {
        CReportDataItemViewBase* graph = nullptr;
        for (SEntry& entry : m_views) {
            const CReportDataItemBase* item = entry.view->GetItem();
            if (item && item->GetKind() == REPORT_ITEM_GRAPH)
                graph = entry.view.get();
        }
        if (graph) {
            graph->PaginateToFit(dc, m_pageRect, m_usableArea);
            last = 0;
        }
    }
    // Page indexes start at 0, so a last index of 2 makes 3 pages. A report type without views
    // still counts one page; no report type at all counts none.
    m_pageCount = last + 1;
    return m_pageCount;
}

// pageIndex picks the segments that Paginate stored in the views, while pageNumber and totalPages
// appear just in the header's text, so the two numberings may differ.
void CReportTypeWin::PrintPage(CDC* dc, int pageIndex, int pageNumber, int totalPages) {
    PrintHeader(dc, pageNumber, totalPages);
    const CReportTypeData* reportType = GetReportType();
    for (SEntry& entry : m_views) {
        const CReportDataItemBase* item = entry.view->GetItem();
        if (!item || item->GetKind() == REPORT_ITEM_HEADER || (reportType && item == reportType->GetHeader()))
            continue;
        entry.view->Draw(dc, pageIndex, m_usableArea);
    }
}

// Reorders m_views itself, so later loops over the views run from top to bottom too. The view
// objects stay where they are in memory, which keeps m_header and the links valid. Views with
// equal tops may change places: tops 5, 5, 1 become 1, 5, 5 with the first two exchanged.
void CReportTypeWin::SortByTop() {
    std::vector<SEntry> entries;
    for (SEntry& entry : m_views)
        entries.push_back(std::move(entry));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j].view->GetLayoutRect().top < entries[i].view->GetLayoutRect().top)
                std::swap(entries[i], entries[j]);
        }
    }
    m_views.clear();
    for (SEntry& entry : entries)
        m_views.push_back(std::move(entry));
}

void CReportTypeWin::WriteText(std::wostream& os) {
    if (!GetReportType())
        return;
    SortByTop();
    // The header is written first wherever it stands on the screen, and the loop below leaves it
    // out.
    if (m_header) {
        m_header->WriteText(os);
        os << L"\r\n";
    }
    for (SEntry& entry : m_views) {
        if (entry.view.get() == m_header)
            continue;
        entry.view->WriteText(os);
        os << L"\r\n";
    }
}

void CReportTypeWin::WriteDataRows(std::wostream& os) {
    if (!GetReportType())
        return;
    // The views are not sorted here: rows come out in the order m_views has at the time.
    for (SEntry& entry : m_views) {
        if (entry.view.get() != m_header)
            entry.view->WriteDataRows(os);
    }
}

void CReportTypeWin::RedrawItems() {
    const CReportTypeData* reportType = GetReportType();
    if (!reportType)
        return;
    for (const CReportItemEntry& itemEntry : reportType->GetItems()) {
        if (!itemEntry.GetItem())
            continue;
        if (CReportDataItemViewBase* view = FindByName(itemEntry.GetItem()->GetName()))
            view->Redraw();
    }
}

// Uses the existing links, so it suits a change of size; a change of anchors needs
// OnReportTypeChanged.
void CReportTypeWin::Relayout() {
    LayoutItems();
    UpdateScrollBars();
}

LRESULT CReportTypeWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(msg, wParam, lParam);
        // The bars start as small squares, and PlaceScrollBars gives them their real place. They
        // have to exist before the views are laid out, because GetViewArea subtracts them.
        m_vBar = std::make_unique<CScrollBar>();
        m_vBar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, kBarSize, kBarSize), this,
                       kVerticalBarId);
        m_hBar = std::make_unique<CScrollBar>();
        m_hBar->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, kBarSize, kBarSize), this,
                       kHorizontalBarId);
        PlaceScrollBars();
        OnReportTypeChanged(REPORT_CHANGE_ITEMS);
        return result;
    }
    case WM_SIZE: {
        PlaceScrollBars();
        // A window without width or height, as when it is minimised, keeps its layout; otherwise
        // the views would be fitted to an empty area.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != 0 &&
            HIWORD(static_cast<std::uintptr_t>(lParam)) != 0)
            Relayout();
        break;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        OnScroll(msg == WM_VSCROLL, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_SETFOCUS:
        // This window does not keep the focus for itself but hands it to the view that is marked
        // as having it.
        for (SEntry& entry : m_views) {
            if (entry.view->HasFocus()) {
                entry.view->TakeFocus();
                break;
            }
        }
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // Just the background is painted here; the items are child windows that paint themselves,
        // and WS_CLIPCHILDREN keeps this fill off them.
        dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
        return 0;
    }
    default:
        break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

// The bars leave the bottom right corner free. In a client of 400 x 300 the vertical bar stands at
// x = 383 and is 283 high, the horizontal one at y = 283 and is 383 wide.
void CReportTypeWin::PlaceScrollBars() {
    CRect client;
    GetClientRect(&client);
    if (m_vBar && m_vBar->GetSafeHwnd())
        m_vBar->MoveWindow(client.right - kBarSize, 0, kBarSize, std::max(0, client.Height() - kBarSize));
    if (m_hBar && m_hBar->GetSafeHwnd())
        m_hBar->MoveWindow(0, client.bottom - kBarSize, std::max(0, client.Width() - kBarSize), kBarSize);
    // The bars stay above the item windows.
    for (CScrollBar* bar : {m_vBar.get(), m_hBar.get()}) {
        if (bar && bar->GetSafeHwnd())
            bar->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void CReportTypeWin::PrintHeader(CDC* dc, int pageNumber, int totalPages) {
    // Without a header view the cast gives null and nothing is printed, as in a window that shows
    // the items alone.
    auto* header = dynamic_cast<CReportHeaderWin*>(m_header);
    if (!header)
        return;
    // The header shows this page's number while it prints, then its own text again.
    const CStr saved = header->GetPageText();
    // pageNumber counts from 0, so the first page is shown as 1. The header is drawn from its
    // segment for page 0 whatever page is printed, which repeats it on each of them.
    header->SetPageText(pageNumber + 1, totalPages);
    header->Draw(dc, 0, m_pageRect);
    header->RestorePageText(saved);
}
