#pragma once
// The window of a header item: one item window per part (picture, title, identification tables,
// note), stacked in the header's area, each keeping its own rectangle. Printed at the top of
// every page with the page number put into the header for that page.
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportDataItemViewBase.h"
#include "reportsys/model/ReportHeaderData.h"

#include <list>
#include <memory>

class CReportHeaderWin : public CWnd, public CReportDataItemViewBase {
public:
    static constexpr UINT kEditProperties = 34017;
    static constexpr UINT kCopy = 34018;
    // The gap between two parts, 1/100 inch.
    static constexpr int kPartGap = 6;

    CReportHeaderWin();
    ~CReportHeaderWin() override;

    void OnItemChanged(DWORD code) override;
    bool CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) override;
    void UpdateItemSize() override;
    void SetPageOffsets(int x, int y) override;
    int Paginate(CDC* dc, const RECT& page, const RECT& area) override;
    CRect Draw(CDC* dc, int page, const RECT& area) override;
    void WriteText(std::wostream& os) override;
    void WriteDataRows(std::wostream& /*os*/) override {}

    CReportHeaderData* GetHeader() const;
    // Stacks the shown parts from the header's top; answers the arranged height (1/100 inch).
    int ArrangeParts();
    // The page text of the header (row 0 of table 1's third column) and its replacement.
    CStr GetPageText() const;
    void SetPageText(int page, int pages);
    void RestorePageText(const CStr& text);
    void CopyToClipboard();
    // The properties dialog; the header changes only on OK. Answers whether it was OK.
    bool EditProperties();
    static constexpr UINT kContextMenu = 208;
    // Menu 208 for an editable header.
    void ShowContextMenu(POINT screen);
    // The part windows in list order.
    std::vector<CReportDataItemViewBase*> GetPartViews() const;
    CReportDataItemViewBase* FindPartView(const CReportDataItemBase* part) const;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct SPart {
        std::unique_ptr<CReportDataItemViewBase> view;
        CStr name;
    };

    bool IsShownPart(const CReportDataItemBase* part) const;
    void SyncParts();

    std::list<SPart> m_parts;
    CReportTypeWin* GetScrollingWin() const override;
    void OnWindowPlaced() override;

    CReportTypeWin* m_parentWin = nullptr;
};
