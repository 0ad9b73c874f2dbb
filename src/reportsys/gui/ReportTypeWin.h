#pragma once
// The scrolling window that shows one report type: one item window per item, laid out from the
// item rectangles and anchors, scrolled, cut into printed pages, printed a page at a time, and
// written as text or data rows. Mode 0 shows only the header item (the upper pane of the report
// view), mode 1 every other item (the lower pane), mode 2 everything (printing and exports).
#include "core/text/Str.h"
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportDataItemViewBase.h"
#include "reportsys/model/LinkBase.h"
#include "reportsys/model/ReportTypeData.h"

#include <iosfwd>
#include <list>
#include <memory>

class CDC;
class CScrollBar;

class CReportTypeWin : public CWnd, public CLinkView<CReportTypeData> {
public:
    enum EMode { kModeHeader = 0, kModeItems = 1, kModeAll = 2 };
    static constexpr UINT kControlId = 7453;

    explicit CReportTypeWin(int mode);
    ~CReportTypeWin() override;

    void OnLinkChanged(DWORD code) override { OnReportTypeChanged(code); }

    // Drops every item window and follows the new report type.
    void Attach(CReportTypeData* reportType);
    void Detach();
    CReportTypeData* GetReportType() const { return GetLinkModel(); }

    BOOL Create(const WCHAR* windowName, const RECT& rect, CWnd* parent);

    void OnReportTypeChanged(DWORD code);
    void LinkAnchors();
    void LayoutItems();
    void UpdateScrollBars();
    void JoinFocusRing(CFocusItem* ring);
    CReportDataItemViewBase* FindItemView(DWORD itemId, const CStr& itemName) const;
    void SetPageRect(CDC* dc, const RECT& page);
    int Paginate(CDC* dc);
    void PrintPage(CDC* dc, int pageIndex, int pageNumber, int totalPages);
    void WriteText(std::wostream& os);
    void WriteDataRows(std::wostream& os);
    void ScrollIntoView(CReportDataItemViewBase* view);
    void ScrollHorizontallyBy(int pixels);
    virtual void RedrawItems();
    virtual void Relayout();

    int GetMode() const { return m_mode; }
    int GetPageCount() const { return m_pageCount; }
    const CRect& GetPageRect() const { return m_pageRect; }
    const CRect& GetUsableArea() const { return m_usableArea; }
    CReportDataItemViewBase* GetHeaderView() const { return m_header; }
    // The item windows in list order.
    std::vector<CReportDataItemViewBase*> GetItemViews() const;
    // The scroll state of SB_HORZ or SB_VERT.
    SCROLLINFO GetScrollState(int bar) const;
    // The top left of the visible part in content pixels; item windows sit at their screen
    // rectangle less this.
    CPoint GetScrollOrigin() const { return {m_horizontal.nPos, m_vertical.nPos}; }
    // The area the items are shown in: the client less the scroll bars.
    CRect GetViewArea() const;
    // The view area's size that shows every item whole without scrolling.
    CSize GetContentExtent() const;
    // The window's height that shows every item whole above the horizontal scroll bar.
    int GetHeightForContent() const;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct SEntry {
        std::unique_ptr<CReportDataItemViewBase> view;
        CStr name;
    };

    bool Shows(const CReportDataItemBase* item) const;
    // Lets go of every item window (see ReleaseView).
    void ReleaseViews();
    void DeleteViewsWithoutItem();
    CReportDataItemViewBase* FindByName(const CStr& name) const;
    void LayoutOne(CReportDataItemViewBase* view, std::vector<DWORD>& done, std::vector<DWORD>& path);
    int PaginateOne(CDC* dc, CReportDataItemViewBase* view, std::vector<std::pair<DWORD, int>>& done,
                    std::vector<DWORD>& path);
    void OnScroll(bool vertical, WORD code, int thumb);
    void MoveItemWindows(int dx, int dy);
    void SetVisibleAreas();
    void ApplyScrollBars();
    void SortByTop();
    void PrintHeader(CDC* dc, int pageNumber, int totalPages);
    void PlaceScrollBars();

    int m_mode;
    std::list<SEntry> m_views;
    CReportDataItemViewBase* m_header = nullptr;
    CRect m_pageRect;
    CRect m_usableArea;
    int m_pageCount = 0;
    CPoint m_pageOffsets;
    SCROLLINFO m_horizontal{};
    SCROLLINFO m_vertical{};
    std::unique_ptr<CScrollBar> m_vBar;
    std::unique_ptr<CScrollBar> m_hBar;
};

// Whether the window is a report-type window (a type check of the object).
bool IsReportTypeWin(const CWnd* window);
