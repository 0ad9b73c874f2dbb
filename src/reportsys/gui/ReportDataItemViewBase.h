#pragma once
// What every report item window shares: the link to its item and the change codes it raises,
// the conversion of the item rectangle (1/100 inch) to screen and device pixels, the rectangle a
// window may keep for itself, the anchor links to neighbouring item windows, the pagination rule
// that cuts an item into page segments, held change codes, and focus and key handling.
//
// All conversions are 32-bit integer arithmetic truncating towards zero: pixels = (dpi × value +
// 50) / 100. Screen rectangles have exclusive right and bottom (+1); device rectangles do not.
#include "core/text/Str.h"
#include "platform/window/Geometry.h"
#include "reportsys/gui/FocusItem.h"
#include "reportsys/model/LinkBase.h"
#include "reportsys/model/NamedObject.h"
#include "reportsys/model/ReportDataItemBase.h"

#include <deque>
#include <iosfwd>
#include <memory>
#include <vector>

class CDC;
class CWnd;
class CReportTypeWin;

// The part of an item that one printed page shows, in device pixels.
struct SPageSegment {
    DWORD page = 0;
    // The content range the concrete window defines (the table window's rows); 0 in the base rule.
    int first = 0;
    int second = 0;
    RECT rect{};
    BYTE valid = 1;
};

class CReportDataItemViewBase : public CLinkView<CReportDataItemBase>,
                                public CNamedObject,
                                public CFocusItem {
public:
    enum EMode { kModeNone = 4, kModeRightOf = 1, kModeBelow = 3 };
    static constexpr int kGripSize = 30;

    // owner is the concrete window this object is part of.
    explicit CReportDataItemViewBase(CWnd* owner);
    ~CReportDataItemViewBase() override;

    // The item's change codes arrive here.
    void OnLinkChanged(DWORD code) override { OnItemChanged(code); }

    // Focus: only a selectable item can have it; taking it also gives the window the focus.
    bool CanTakeFocus() const override { return IsSelectable(); }
    bool TakeFocus() override;

    virtual void Attach(CReportDataItemBase* item);
    virtual void Detach();
    virtual void OnItemChanged(DWORD code) = 0;
    virtual void Redraw() {}
    // The window follows the item's screen rectangle: both, its position only, its size only.
    virtual void UpdateWindowRect() { PlaceWindow(true, true); }
    virtual void UpdateWindowPos() { PlaceWindow(true, false); }
    virtual void UpdateWindowSize() { PlaceWindow(false, true); }
    // Creates the child window of the report-type window and calls InitWindow.
    virtual bool CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) = 0;
    virtual void UpdateItemSize() {}
    // The size the window wants within the available size (screen pixels).
    virtual void GetSize(int& width, int& height, SIZE available);
    virtual void SetVisibleArea(int /*hiddenTop*/, int /*visibleHeight*/, int /*hiddenLeft*/,
                                int /*visibleWidth*/) {}
    virtual void ReadDeviceResolution(CWnd* window);
    virtual void SetVerticalOffset(int offset);
    virtual void SetPageOffsets(int x, int y);
    // The segments of the item on the pages; answers the last page index used.
    virtual int Paginate(CDC* dc, const RECT& page, const RECT& area);
    // Like Paginate, but an item that does not fit on the rest of its page is shrunk in the model
    // to end at the area bottom.
    virtual int PaginateToFit(CDC* dc, const RECT& page, const RECT& area);
    // Prints the item's part of one page; answers the rectangle drawn.
    virtual CRect Draw(CDC* dc, int page, const RECT& area) = 0;
    virtual void WriteText(std::wostream& os) = 0;
    virtual void WriteDataRows(std::wostream& os) = 0;

    CReportDataItemBase* GetItem() const { return GetLinkModel(); }
    CWnd* GetOwnerWnd() const { return m_owner; }
    CReportTypeWin* GetReportTypeWin() const { return m_parent; }

    void InitWindow(CReportDataItemBase* item, CWnd* parent);

    // 1/100 inch: the own rectangle converted back while the window keeps one, else the item's.
    CRect GetLayoutRect() const;
    CRect GetScreenRect() const;
    CRect GetDeviceRect(CDC* dc);

    void SetItemRect(const RECT& rect, bool notify);
    void MoveItem(int x, int y, bool notify);
    void ResizeItem(int width, int height, bool notify);
    void SetScreenRect(const RECT& rect, bool notify);
    void MoveScreen(int x, int y, bool notify);
    void ResizeScreen(int width, int height, bool notify);
    void SetScreenHeight(int height, bool notify);
    void SetDeviceRect(CDC* dc, const RECT& rect);
    void KeepItemRect();
    bool KeepsOwnRect() const { return m_keepsOwnRect; }
    void ApplyItemChange(DWORD code);

    void HoldUpdates(bool hold);
    bool IsHolding() const { return m_hold; }
    void QueueChange(DWORD code);

    const SPageSegment* FindSegment(int page) const;
    CRect GetSegmentRect(int page) const;
    bool HasSegmentOnPage(int page) const;
    const SPageSegment* GetLastSegment() const;
    const std::vector<SPageSegment>& GetSegments() const { return m_segments; }

    bool IsSelectable() const;
    CRect DeviceToTwips(const RECT& rect) const;

    void LinkRightOf(CReportDataItemViewBase* left);
    void LinkBelow(CReportDataItemViewBase* above);
    void ResetLinks();
    CReportDataItemViewBase* GetLeftNeighbour() const { return m_left; }
    CReportDataItemViewBase* GetRightNeighbour() const { return m_right; }
    CReportDataItemViewBase* GetWindowAbove() const { return m_above; }
    int GetHorizontalMode() const { return m_horizontalMode; }
    int GetVerticalMode() const { return m_verticalMode; }
    // Direction 0 walks left, 1 right, 3 both ways.
    int RowBottom(int direction) const;
    CReportDataItemViewBase* LowestInRow(int direction);

    LRESULT HandleMessage(CWnd* window, UINT msg, WPARAM wParam, LPARAM lParam);
    // The border a concrete window paints around its client: a raised edge while focused, a
    // dotted frame while the mouse is over it, else a plain frame in the window colour.
    void PaintFrame(CDC* dc, const RECT& rect) const;

    int GetScreenResolutionX() const { return m_screenX; }
    int GetScreenResolutionY() const { return m_screenY; }
    int GetDeviceResolutionX() const { return m_deviceX; }
    int GetDeviceResolutionY() const { return m_deviceY; }
    int GetVerticalOffset() const { return m_verticalOffset; }
    bool IsFocused() const { return m_focused; }
    bool IsHovered() const { return m_hover; }

protected:
    // The window rectangle last applied by the concrete window.
    CRect m_lastWindowRect;
    std::vector<SPageSegment> m_segments;
    int m_pageOffsetX = 0;
    int m_pageOffsetY = 0;
    bool m_cursorSet = false;

    // The start rule of pagination shared by the table and header windows: the page and top at
    // which the item starts. moveOn lets an anchor point at or below the area bottom start on
    // the next page.
    void StartPage(const CRect& device, const RECT& area, int pageHeight, bool moveOn, int& page, int& top);
    int DeviceOffsetY(int resolution) const;
    // The window whose scrolling offsets this one's place: the report-type window it lives in.
    virtual CReportTypeWin* GetScrollingWin() const { return GetReportTypeWin(); }
    // Called after the window was moved or sized.
    virtual void OnWindowPlaced() {}

private:
    // The item, while the screen scale is known (both factors set); null otherwise.
    CReportDataItemBase* ScaledItem() const;
    // A view that keeps its own rectangle changes only that on a resize, and tells it when asked.
    void SizeOwnRect(int right, int bottom, bool notify);
    // Applies the screen rectangle to the owner window, shifted by the scrolling window's origin;
    // move and size choose what changes.
    void PlaceWindow(bool move, bool size);
    int ToScreenX(int value) const;
    int ToScreenY(int value) const;
    int RowMaxBottom(int direction) const;
    void RowLowest(int direction, CReportDataItemViewBase*& best);
    void DrawFrame(CWnd* window);

    CWnd* m_owner;
    int m_screenX = 0;
    int m_screenY = 0;
    int m_deviceX = 0;
    int m_deviceY = 0;
    CReportTypeWin* m_parent = nullptr;
    bool m_hold = false;
    std::deque<DWORD> m_held;
    bool m_keepsOwnRect = false;
    CRect m_ownRect;
    int m_verticalOffset = 0;
    COLORREF m_frameColour = 1;
    bool m_hover = false;
    bool m_onBorder = false;
    bool m_focused = false;
    CReportDataItemViewBase* m_left = nullptr;
    CReportDataItemViewBase* m_right = nullptr;
    CReportDataItemViewBase* m_above = nullptr;
    CReportDataItemViewBase* m_below = nullptr;
    bool m_linksDirty = false;
    int m_horizontalMode = kModeNone;
    int m_verticalMode = kModeNone;
};

// A new item window of the kind (0 text, 1 table, 2 graph, 3 image, 4 header), named after the item;
// null for any other kind. The window itself is created later by CreateItemWindow.
std::unique_ptr<CReportDataItemViewBase> CreateItemView(DWORD kind, const CStr& name);
