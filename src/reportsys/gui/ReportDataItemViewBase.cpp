/*
 * Ties a report item to the window that shows it and converts its rectangle between hundredths of
 * an inch, screen pixels and printer pixels. The rectangle normally lives in the item, but after
 * KeepItemRect the view holds its own in screen pixels and leaves the item's alone. Item changes
 * are turned into window moves, sizes or repaints, and can be queued while updates are held. For
 * printing, GetDeviceRect first records the device's resolution, then the paginating methods place
 * the item in page segments, following neighbours linked above or beside it, which must be
 * paginated before it.
 */
#include "reportsys/gui/ReportDataItemViewBase.h"

#include "platform/controls/CommonConst.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportTypeWin.h"

#include <algorithm>

namespace {

// Hundredths of an inch to pixels, rounded to the nearest for values from 0 up: at 96 pixels per
// inch, 50 gives (4800 + 50) / 100 = 48.
int Scale(int resolution, int value) {
    return (resolution * value + 50) / 100;
}

// The way back to hundredths: at 96 pixels per inch, 48 gives (4800 + 50) / 96 = 50. The
// resolution must not be 0, so callers test it first.
int Unscale(int pixels, int resolution) {
    return (pixels * 100 + 50) / resolution;
}

} // namespace

CReportDataItemViewBase::CReportDataItemViewBase(CWnd* owner) : m_owner(owner) {}

// Links go first, so that neighbours in the row or column drop their pointers to this view; then
// the item forgets it.
CReportDataItemViewBase::~CReportDataItemViewBase() {
    ResetLinks();
    Detach();
}

// The item focus and the window focus are kept together. Setting the window focus comes back here
// through WM_SETFOCUS, so the test for the owner already having it keeps the two from calling each
// other without end.
bool CReportDataItemViewBase::TakeFocus() {
    const bool taken = CFocusItem::TakeFocus();
    if (taken && m_owner && m_owner->GetSafeHwnd() && CWnd::GetFocus() != m_owner)
        m_owner->SetFocus();
    return taken;
}

// The previous item is let go first, so a null item simply leaves the view empty.
void CReportDataItemViewBase::Attach(CReportDataItemBase* item) {
    Detach();
    if (!item)
        return;
    item->AttachView(this);
    // A window with its own rectangle takes the new item's rectangle into it.
    if (m_keepsOwnRect)
        SetItemRect(item->GetRect(), true);
}

void CReportDataItemViewBase::Detach() {
    if (CReportDataItemBase* item = GetItem())
        item->DetachView(this);
}

void CReportDataItemViewBase::GetSize(int& width, int& height, SIZE /*available*/) {
    const CRect screen = GetScreenRect();
    width = screen.Width();
    height = screen.Height();
}

void CReportDataItemViewBase::ReadDeviceResolution(CWnd* window) {
    CPaintDC dc(window);
    m_screenX = dc.GetDeviceCaps(LOGPIXELSX);
    m_screenY = dc.GetDeviceCaps(LOGPIXELSY);
}

// The offset is in hundredths of an inch and leaves the item's rectangle untouched; it is added
// during conversion to pixels and taken off again on the way back.
void CReportDataItemViewBase::SetVerticalOffset(int offset) {
    m_verticalOffset = offset;
    UpdateWindowPos();
}

// Printer pixels that GetDeviceRect subtracts and SetDeviceRect adds back.
void CReportDataItemViewBase::SetPageOffsets(int x, int y) {
    m_pageOffsetX = x;
    m_pageOffsetY = y;
}

void CReportDataItemViewBase::InitWindow(CReportDataItemBase* item, CWnd* parent) {
    if (parent && IsReportTypeWin(parent))
        m_parent = static_cast<CReportTypeWin*>(parent);
    // The resolution is read before attaching, because Attach may convert the item's rectangle to
    // pixels and SetItemRect ignores the call while the resolution is 0.
    ReadDeviceResolution(parent);
    if (item)
        Attach(item);
}

int CReportDataItemViewBase::ToScreenX(int value) const {
    return Scale(m_screenX, value);
}

// Value and offset are rounded separately, so an offset shifts all edges by the same number of
// pixels and cannot change a height. At 96 pixels per inch, 10 with offset 10 gives 10 + 10 = 20,
// where rounding the sum would give 19.
int CReportDataItemViewBase::ToScreenY(int value) const {
    return Scale(m_screenY, value) + Scale(m_screenY, m_verticalOffset);
}

// The answer is in hundredths of an inch whichever side holds the rectangle. An unread resolution
// gives an empty rectangle instead of a division by zero.
CRect CReportDataItemViewBase::GetLayoutRect() const {
    if (m_keepsOwnRect) {
        if (m_screenX == 0 || m_screenY == 0)
            return {};
        return {Unscale(m_ownRect.left, m_screenX), Unscale(m_ownRect.top, m_screenY),
                Unscale(m_ownRect.right, m_screenX), Unscale(m_ownRect.bottom, m_screenY)};
    }
    if (const CReportDataItemBase* item = GetItem())
        return item->GetRect();
    return {};
}

CRect CReportDataItemViewBase::GetScreenRect() const {
    if (m_keepsOwnRect)
        return m_ownRect;
    const CReportDataItemBase* item = GetItem();
    if (!item || m_screenX == 0)
        return {};
    const RECT& r = item->GetRect();
    // The item's right and bottom belong to it, while a window rectangle ends one past its last
    // pixel, hence the + 1. At 96 pixels per inch, 100 to 199 becomes 96 to 192, which is 96
    // pixels wide.
    return {ToScreenX(r.left), ToScreenY(r.top), ToScreenX(r.right) + 1, ToScreenY(r.bottom) + 1};
}

int CReportDataItemViewBase::DeviceOffsetY(int resolution) const {
    return Scale(resolution, m_verticalOffset);
}

// Also stores the device resolution that StartPage, SetDeviceRect and DeviceToTwips rely on. No +
// 1 is added here, so right and bottom are the last pixels and the height is bottom - top + 1, as
// the paginating methods compute it.
CRect CReportDataItemViewBase::GetDeviceRect(CDC* dc) {
    if (!GetItem() || !dc)
        return {};
    m_deviceX = dc->GetDeviceCaps(LOGPIXELSX);
    m_deviceY = dc->GetDeviceCaps(LOGPIXELSY);
    const CRect r = GetLayoutRect();
    const int v = DeviceOffsetY(m_deviceY);
    return {Scale(m_deviceX, r.left) - m_pageOffsetX, Scale(m_deviceY, r.top) + v - m_pageOffsetY,
            Scale(m_deviceX, r.right) - m_pageOffsetX, Scale(m_deviceY, r.bottom) + v - m_pageOffsetY};
}

// Takes hundredths of an inch. When the view keeps its own rectangle, the item's is not written.
void CReportDataItemViewBase::SetItemRect(const RECT& rect, bool notify) {
    if (m_keepsOwnRect) {
        if (m_screenX == 0 || m_screenY == 0)
            return;
        SetScreenRect(
            CRect(ToScreenX(rect.left), ToScreenY(rect.top), ToScreenX(rect.right), ToScreenY(rect.bottom)),
            notify);
        return;
    }
    if (CReportDataItemBase* item = GetItem())
        item->SetRect(rect, notify);
}

void CReportDataItemViewBase::MoveItem(int x, int y, bool notify) {
    if (m_keepsOwnRect) {
        if (m_screenX == 0 || m_screenY == 0)
            return;
        MoveScreen(ToScreenX(x), ToScreenY(y), notify);
        return;
    }
    if (CReportDataItemBase* item = GetItem())
        item->MoveTo(x, y, notify);
}

void CReportDataItemViewBase::ResizeItem(int width, int height, bool notify) {
    if (m_keepsOwnRect) {
        if (m_screenX == 0 || m_screenY == 0)
            return;
        ResizeScreen(Scale(m_screenX, width), Scale(m_screenY, height), notify);
        return;
    }
    if (CReportDataItemBase* item = GetItem())
        item->SetSize(width, height, notify);
}

// An own rectangle that is already equal returns before notifying, so repeating the same placement
// causes no further change.
void CReportDataItemViewBase::SetScreenRect(const RECT& rect, bool notify) {
    if (m_keepsOwnRect) {
        const CRect next(rect);
        if (next.left == m_ownRect.left && next.top == m_ownRect.top && next.right == m_ownRect.right &&
            next.bottom == m_ownRect.bottom)
            return;
        m_ownRect = next;
        if (notify)
            OnItemChanged(REPORT_CHANGE_RECT);
        return;
    }
    CReportDataItemBase* item = ScaledItem();
    if (!item)
        return;
    // The vertical offset was added for display, so it is taken off before storing; otherwise it
    // would be counted again at the next conversion.
    const CRect hundredths(Unscale(rect.left, m_screenX), Unscale(rect.top, m_screenY) - m_verticalOffset,
                           Unscale(rect.right, m_screenX),
                           Unscale(rect.bottom, m_screenY) - m_verticalOffset);
    item->SetRect(hundredths, notify);
}

// Null also when the resolution has not been read, so callers that get an item can divide by both
// resolutions.
CReportDataItemBase* CReportDataItemViewBase::ScaledItem() const {
    CReportDataItemBase* item = GetItem();
    return item && m_screenX != 0 && m_screenY != 0 ? item : nullptr;
}

void CReportDataItemViewBase::SizeOwnRect(int right, int bottom, bool notify) {
    if (right == m_ownRect.right && bottom == m_ownRect.bottom)
        return;
    m_ownRect.right = right;
    m_ownRect.bottom = bottom;
    if (notify)
        OnItemChanged(REPORT_CHANGE_SIZED);
}

void CReportDataItemViewBase::MoveScreen(int x, int y, bool notify) {
    if (m_keepsOwnRect) {
        if (x == m_ownRect.left && y == m_ownRect.top)
            return;
        m_ownRect.OffsetRect(x - m_ownRect.left, y - m_ownRect.top);
        if (notify)
            OnItemChanged(REPORT_CHANGE_MOVED);
        return;
    }
    CReportDataItemBase* item = ScaledItem();
    if (!item)
        return;
    item->MoveTo(Unscale(x, m_screenX), Unscale(y, m_screenY) - m_verticalOffset, notify);
}

// Width and height count both edge pixels: an own rectangle starting at 10 with a width of 100
// ends at 109.
void CReportDataItemViewBase::ResizeScreen(int width, int height, bool notify) {
    if (m_keepsOwnRect) {
        SizeOwnRect(m_ownRect.left + width - 1, m_ownRect.top + height - 1, notify);
        return;
    }
    CReportDataItemBase* item = ScaledItem();
    if (!item)
        return;
    item->SetSize(Unscale(width, m_screenX), Unscale(height, m_screenY), notify);
}

void CReportDataItemViewBase::SetScreenHeight(int height, bool notify) {
    if (m_keepsOwnRect) {
        SizeOwnRect(m_ownRect.right, m_ownRect.top + height - 1, notify);
        return;
    }
    CReportDataItemBase* item = ScaledItem();
    if (!item)
        return;
    const RECT& r = item->GetRect();
    const int hundredths = Unscale(height, m_screenY);
    // The item's height counts both edges, so top 100 and bottom 149 make 50. At 96 pixels per
    // inch a height of 48 pixels also gives 50, and the item is left alone without a notification.
    if (hundredths == r.bottom - r.top + 1)
        return;
    item->SetSize(r.right - r.left + 1, hundredths, notify);
}

// The inverse of GetDeviceRect: page offsets are added and the vertical offset removed before
// converting. That offset uses the resolution stored by an earlier GetDeviceRect, so call that
// first on the same device, as PaginateToFit does.
void CReportDataItemViewBase::SetDeviceRect(CDC* dc, const RECT& rect) {
    if (!dc)
        return;
    CRect r(rect);
    r.OffsetRect(m_pageOffsetX, m_pageOffsetY);
    const int v = DeviceOffsetY(m_deviceY);
    r.top -= v;
    r.bottom -= v;
    m_deviceX = dc->GetDeviceCaps(LOGPIXELSX);
    m_deviceY = dc->GetDeviceCaps(LOGPIXELSY);
    if (m_deviceX <= 0 || m_deviceY <= 0)
        return;
    // Rounded to the nearest hundredth, so that a rectangle read with GetDeviceRect comes back as
    // the same item rectangle: a shrunk graph does not creep up and left on every print.
    const auto back = [](int pixels, int resolution) { return (pixels * 100 + resolution / 2) / resolution; };
    SetItemRect(CRect(back(r.left, m_deviceX), back(r.top, m_deviceY), back(r.right, m_deviceX),
                      back(r.bottom, m_deviceY)),
                true);
}

void CReportDataItemViewBase::KeepItemRect() {
    // The copy must come before the flag, since GetScreenRect returns m_ownRect itself once the
    // flag is set.
    m_ownRect = GetScreenRect();
    m_keepsOwnRect = true;
}

// Compares with the rectangle last placed, so a change too small to alter a pixel does not touch
// the window. A move looks at the corner alone and a sizing at width and height alone; a graph
// change repaints without comparing.
void CReportDataItemViewBase::ApplyItemChange(DWORD code) {
    const CRect screen = GetScreenRect();
    switch (code) {
    case REPORT_CHANGE_ITEMS:
    case REPORT_CHANGE_RECT:
        if (screen.left != m_lastWindowRect.left || screen.top != m_lastWindowRect.top ||
            screen.right != m_lastWindowRect.right || screen.bottom != m_lastWindowRect.bottom)
            UpdateWindowRect();
        break;
    case REPORT_CHANGE_MOVED:
        if (screen.left != m_lastWindowRect.left || screen.top != m_lastWindowRect.top)
            UpdateWindowPos();
        break;
    case REPORT_CHANGE_SIZED:
        if (screen.Width() != m_lastWindowRect.Width() || screen.Height() != m_lastWindowRect.Height())
            UpdateWindowSize();
        break;
    case REPORT_CHANGE_GRAPH:
        Redraw();
        break;
    default:
        break;
    }
}

void CReportDataItemViewBase::HoldUpdates(bool hold) {
    m_hold = hold;
    if (hold)
        return;
    while (!m_held.empty()) {
        const DWORD code = m_held.front();
        // The code leaves the queue before it is handled, so the same code queued again during
        // handling is not discarded as a duplicate.
        m_held.pop_front();
        OnItemChanged(code);
    }
}

// One entry per code is enough, because ApplyItemChange reads the current rectangle at replay.
// Codes keep the order of their first arrival: rect, moved, rect is held as rect, moved.
void CReportDataItemViewBase::QueueChange(DWORD code) {
    if (std::find(m_held.begin(), m_held.end(), code) == m_held.end())
        m_held.push_back(code);
}

const SPageSegment* CReportDataItemViewBase::FindSegment(int page) const {
    for (const SPageSegment& segment : m_segments) {
        if (static_cast<int>(segment.page) == page)
            return &segment;
    }
    return nullptr;
}

// A page without a segment gives an empty rectangle.
CRect CReportDataItemViewBase::GetSegmentRect(int page) const {
    const SPageSegment* segment = FindSegment(page);
    return segment ? CRect(segment->rect) : CRect();
}

bool CReportDataItemViewBase::HasSegmentOnPage(int page) const {
    return FindSegment(page) != nullptr;
}

// The pointer refers into the segment list and is no longer valid once the view is paginated
// again.
const SPageSegment* CReportDataItemViewBase::GetLastSegment() const {
    return m_segments.empty() ? nullptr : &m_segments.back();
}

bool CReportDataItemViewBase::IsSelectable() const {
    const CReportDataItemBase* item = GetItem();
    return item && (item->GetFlags() & CReportDataItemBase::kFlagMouse) != 0;
}

// There are 1440 twips to an inch: at 600 pixels per inch, 600 gives (300 + 864000) / 600 = 1440.
// Empty until a device resolution has been stored.
CRect CReportDataItemViewBase::DeviceToTwips(const RECT& rect) const {
    if (m_deviceX <= 0 || m_deviceY <= 0)
        return {};
    const auto twips = [](int value, int resolution) { return (resolution / 2 + value * 1440) / resolution; };
    return {twips(rect.left, m_deviceX), twips(rect.top, m_deviceY), twips(rect.right, m_deviceX),
            twips(rect.bottom, m_deviceY)};
}

// Sets both directions of the link, which the row walks need. The left neighbour remembers one
// right neighbour, the latest. An earlier link of this view is not undone here; ResetLinks does
// that.
void CReportDataItemViewBase::LinkRightOf(CReportDataItemViewBase* left) {
    m_left = left;
    m_horizontalMode = kModeRightOf;
    if (left)
        left->m_right = this;
    m_linksDirty = true;
}

void CReportDataItemViewBase::LinkBelow(CReportDataItemViewBase* above) {
    m_above = above;
    m_verticalMode = kModeBelow;
    if (above)
        above->m_below = this;
    m_linksDirty = true;
}

void CReportDataItemViewBase::ResetLinks() {
    // The neighbours forget this window too, so that no link outlives it.
    if (m_left && m_left->m_right == this)
        m_left->m_right = nullptr;
    if (m_right && m_right->m_left == this)
        m_right->m_left = nullptr;
    if (m_above && m_above->m_below == this)
        m_above->m_below = nullptr;
    if (m_below && m_below->m_above == this)
        m_below->m_above = nullptr;
    m_left = m_right = m_above = m_below = nullptr;
    m_horizontalMode = kModeNone;
    m_verticalMode = kModeNone;
    m_linksDirty = true;
}

namespace {

// A neighbour placed below another item starts a row of its own.
bool Followed(const CReportDataItemViewBase* neighbour) {
    if (!neighbour)
        return false;
    const CReportDataItemBase* item = neighbour->GetItem();
    return !item || item->GetVerticalAnchorMode() != CReportDataItemBase::kAnchorBelow;
}

} // namespace

// Direction 0 looks left, 1 looks right and other values look both ways; this view counts in each
// case. The result is in hundredths of an inch. The step limit also ends a ring that does not lead
// back to this view.
int CReportDataItemViewBase::RowMaxBottom(int direction) const {
    int bottom = GetLayoutRect().bottom;
    // A row is walked once; a ring of links ends where it started.
    int steps = 0;
    if (direction != 1) {
        for (const CReportDataItemViewBase* w = m_left; Followed(w) && w != this && steps < 10000;
             w = w->m_left, ++steps)
            bottom = std::max(bottom, static_cast<int>(w->GetLayoutRect().bottom));
    }
    steps = 0;
    if (direction != 0) {
        for (const CReportDataItemViewBase* w = m_right; Followed(w) && w != this && steps < 10000;
             w = w->m_right, ++steps)
            bottom = std::max(bottom, static_cast<int>(w->GetLayoutRect().bottom));
    }
    return bottom;
}

// The bottom edge belongs to the row, so the first free position below it is one further.
int CReportDataItemViewBase::RowBottom(int direction) const {
    return 1 + RowMaxBottom(direction);
}

namespace {

// The page decides before the height: bottom 200 on page 1 is lower than bottom 3000 on page 0.
bool EndsLower(const SPageSegment& a, const SPageSegment& b) {
    if (a.page != b.page)
        return a.page > b.page;
    return a.rect.bottom > b.rect.bottom;
}

// Views without segments are passed over, so a chosen best has a last segment to compare with. On
// a tie the one found first stays.
void Consider(CReportDataItemViewBase* w, CReportDataItemViewBase*& best) {
    const SPageSegment* last = w->GetLastSegment();
    if (!last)
        return;
    if (!best || EndsLower(*last, *best->GetLastSegment()))
        best = w;
}

} // namespace

void CReportDataItemViewBase::RowLowest(int direction, CReportDataItemViewBase*& best) {
    Consider(this, best);
    int steps = 0;
    if (direction != 1) {
        for (CReportDataItemViewBase* w = m_left; Followed(w) && w != this && steps < 10000;
             w = w->m_left, ++steps)
            Consider(w, best);
    }
    steps = 0;
    if (direction != 0) {
        for (CReportDataItemViewBase* w = m_right; Followed(w) && w != this && steps < 10000;
             w = w->m_right, ++steps)
            Consider(w, best);
    }
}

// Null when no view of the row has a segment, as before pagination or after a dropped item.
CReportDataItemViewBase* CReportDataItemViewBase::LowestInRow(int direction) {
    CReportDataItemViewBase* best = nullptr;
    RowLowest(direction, best);
    return best;
}

// With a page height of 3299 and an area top of 300, the content height is 3000; an item at 6500
// falls on page 2, as 6200 / 3000 truncates to 2, with its top at 6500 - 6000 = 500. A view linked
// below another drops this result if the row above has segments.
void CReportDataItemViewBase::StartPage(const CRect& r, const RECT& area, int pageHeight, bool moveOn,
                                        int& page, int& top) {
    const int contentHeight = pageHeight + 1 - area.top;
    // The item's top on a continuous strip cut into pages of the content height, each page
    // showing the header band above the area top.
    page = contentHeight > 0
               ? static_cast<int>(static_cast<float>(r.top - area.top) / static_cast<float>(contentHeight))
               : 0;
    top = r.top - page * contentHeight;
    if (m_verticalMode != kModeBelow || !m_above)
        return;
    CReportDataItemViewBase* lowest = m_above->LowestInRow(3);
    if (!lowest)
        return;
    const SPageSegment* segment = lowest->GetLastSegment();
    const CReportDataItemBase* item = GetItem();
    const int gap = item ? item->GetAnchor(CReportDataItemBase::kSlotAbove).offset : 0;
    page = static_cast<int>(segment->page);
    // Follows where the row above really ended, which may differ from its layout position after
    // page breaks. The gap is in hundredths: a bottom of 2000 and a gap of 10 at 600 pixels per
    // inch give 2060.
    top = segment->rect.bottom + gap * m_deviceY / 100;
    if (moveOn && top >= area.bottom) {
        top = area.top;
        ++page;
    }
}

// Places the item whole in one segment and returns its page, counted from 0. An item that would
// reach the area's bottom goes to the top of the next page: with the bottom at 3000, a height of
// 700 at 2500 reaches 3200 and moves on.
int CReportDataItemViewBase::Paginate(CDC* dc, const RECT& pageRect, const RECT& area) {
    const CRect r = GetDeviceRect(dc);
    int page = 0;
    int y = 0;
    StartPage(r, area, pageRect.bottom - pageRect.top, true, page, y);
    if (r.bottom - r.top + 1 + y >= area.bottom) {
        y = area.top;
        ++page;
    }
    m_segments.clear();
    SPageSegment segment;
    segment.page = static_cast<DWORD>(page);
    segment.rect = {r.left, y, r.right, y + (r.bottom - r.top)};
    if (segment.rect.bottom > area.bottom) {
        const CReportDataItemBase* item = GetItem();
        // A dropped item leaves no segment, so it is not on any page and items below it take their
        // position from the rest of the row.
        if (item && (item->GetFlags() & CReportDataItemBase::kFlagDropWhenSplit))
            return 0;
        segment.rect.bottom = area.bottom;
    }
    m_segments.push_back(segment);
    return static_cast<int>(m_segments.size()) - 1 + page;
}

// Shrinks the item into the space left on its page instead of moving it on. The shrunken rectangle
// is written back with a notification, so it outlasts the print.
int CReportDataItemViewBase::PaginateToFit(CDC* dc, const RECT& pageRect, const RECT& area) {
    CRect r = GetDeviceRect(dc);
    int page = 0;
    int y = 0;
    StartPage(r, area, pageRect.bottom - pageRect.top, false, page, y);
    if (r.bottom - r.top + 1 + y >= area.bottom) {
        CRect shrunk = r;
        // Chosen so that the last pixel falls just inside the area: with y at 2500 and the area's
        // bottom at 3000, bottom - top becomes 499 and the segment ends at 2999.
        shrunk.bottom = r.top - 1 + (area.bottom - y);
        SetDeviceRect(dc, shrunk);
        // Read again because storing rounds to hundredths of an inch; the std::min below catches a
        // rounding that would pass the area's bottom.
        r = GetDeviceRect(dc);
    }
    m_segments.clear();
    SPageSegment segment;
    segment.page = static_cast<DWORD>(page);
    segment.rect = {r.left, y, r.right,
                    std::min(static_cast<int>(y + r.bottom - r.top), static_cast<int>(area.bottom))};
    m_segments.push_back(segment);
    return static_cast<int>(m_segments.size()) - 1 + page;
}

namespace {

constexpr UINT kMouseLeave = 0x02A3;
constexpr UINT kSetCursor = 0x0020;

} // namespace

LRESULT CReportDataItemViewBase::HandleMessage(CWnd* window, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_CREATE:
        m_frameColour = GetSysColor(COLOR_WINDOW);
        return 0;
    case WM_SETFOCUS:
        if (!IsSelectable())
            return 0;
        TakeFocus();
        m_focused = true;
        DrawFrame(window);
        if (m_parent)
            m_parent->ScrollIntoView(this);
        return 0;
    case WM_KILLFOCUS: {
        if (!IsSelectable())
            return 0;
        CWnd* next = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
        // Focus passing to a child of this window still counts as focus here, so the frame stays.
        if (next && window && window->IsChild(next))
            return 0;
        m_focused = false;
        DrawFrame(window);
        return 0;
    }
    case kSetCursor:
        return m_cursorSet ? 1 : 0;
    case WM_KEYDOWN: {
        const bool control = GetKeyState(VK_CONTROL) < 0;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        if (wParam == VK_TAB) {
            // Shift+Tab goes back with or without Ctrl; Ctrl+Tab alone moves nothing.
            if (shift)
                FocusPrevious();
            else if (!control)
                FocusNext();
            return 0;
        }
        // The paging keys scroll the report-type window: Ctrl turns the page and line keys sideways.
        const UINT bar = control ? WM_HSCROLL : WM_VSCROLL;
        struct SScrollKey {
            WPARAM key;
            UINT message;
            WPARAM code;
        };
        const SScrollKey keys[] = {{VK_PRIOR, bar, SB_PAGEUP},      {VK_NEXT, bar, SB_PAGEDOWN},
                                   {VK_UP, bar, SB_LINEUP},         {VK_DOWN, bar, SB_LINEDOWN},
                                   {VK_END, WM_VSCROLL, SB_BOTTOM}, {VK_HOME, WM_VSCROLL, SB_TOP}};
        for (const SScrollKey& k : keys) {
            if (k.key == wParam && m_parent)
                m_parent->SendMessage(k.message, k.code);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // The focus frame takes precedence over the hover frame in PaintFrame, so a focused view
        // needs no repaint here.
        if (!IsSelectable() || m_focused)
            return 0;
        m_hover = true;
        m_onBorder = false;
        DrawFrame(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (IsSelectable() && window && CWnd::GetFocus() != window)
            window->SetFocus();
        return 0;
    case kMouseLeave:
        m_hover = false;
        m_onBorder = false;
        DrawFrame(window);
        return 0;
    default:
        return 0;
    }
}

void CReportDataItemViewBase::DrawFrame(CWnd* window) {
    // The frame is painted with the window (PaintFrame); a state change asks for a repaint.
    if (window && window->GetSafeHwnd())
        window->Invalidate(FALSE);
}

// Focus is tested before hover, and a frame colour of 1 means no frame at all. The focused frame
// is two lines, a shadow outside and white one pixel inside.
void CReportDataItemViewBase::PaintFrame(CDC* dc, const RECT& rect) const {
    if (!dc || !IsSelectable() || m_frameColour == 1)
        return;
    const CRect r(rect);
    if (m_focused) {
        CBrush dark;
        dark.CreateSolidBrush(GetSysColor(COLOR_3DSHADOW));
        dc->FrameRect(&r, &dark);
        CRect inner = r;
        inner.InflateRect(-1, -1);
        CBrush light;
        light.CreateSolidBrush(RGB(255, 255, 255));
        dc->FrameRect(&inner, &light);
        return;
    }
    if (m_hover) {
        CPen dotted;
        dotted.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&dotted);
        // The null brush keeps Rectangle from filling over the item's contents. Pen and brush are
        // put back before the local pen is destroyed, as a pen must not be deleted while selected.
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&r);
        dc->SelectObject(old);
        dc->SelectObject(static_cast<CBrush*>(oldBrush));
        return;
    }
    CBrush plain;
    // Repaints are requested without erasing, so the plain frame is drawn over the outer line of
    // an earlier one.
    plain.CreateSolidBrush(m_frameColour);
    dc->FrameRect(&r, &plain);
}

void CReportDataItemViewBase::PlaceWindow(bool move, bool size) {
    if (!m_owner || !m_owner->GetSafeHwnd())
        return;
    CRect r = GetScreenRect();
    // Remembered before the scroll shift, in the same coordinates as GetScreenRect, so that
    // scrolling does not look like an item change to ApplyItemChange.
    m_lastWindowRect = r;
    if (CReportTypeWin* scrolling = GetScrollingWin()) {
        const CPoint origin = scrolling->GetScrollOrigin();
        r.OffsetRect(-origin.x, -origin.y);
    }
    // The part not asked for keeps the window's present value. MoveWindow expects the parent's
    // client coordinates, hence the conversion from screen coordinates.
    CRect current;
    m_owner->GetWindowRect(&current);
    if (CWnd* parent = m_owner->GetParent())
        parent->ScreenToClient(&current);
    m_owner->MoveWindow(move ? r.left : current.left, move ? r.top : current.top,
                        size ? r.Width() : current.Width(), size ? r.Height() : current.Height(), TRUE);
    OnWindowPlaced();
}
