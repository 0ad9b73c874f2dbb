#pragma once
// What the live views that show a table in a report window of their own share (an item's table or
// statistics, a summary's sub-report, the sample log): the report model that holds the table, the
// report window that fills the view, its refresh after a refill and its going when the view closes.
#include "reportsys/model/ReportModel.h"
#include "service/report/ScrRptEntryView.h"

#include <memory>

class CReportTableData;
class CReportTypeData;
class CReportTypeWin;

class CScrRptReportWinView : public CScrRptEntryView {
public:
    ~CScrRptReportWinView() override;

    const CReportModel& GetModel() const { return m_model; }
    // The view's table; none before the view has one.
    virtual CReportTableData* GetTable() const = 0;
    CReportTypeWin* GetReportWindow() const { return m_window.get(); }

protected:
    CScrRptReportWinView(CWnd* parent, CWnd* host, const RECT& rect, const CStr& modelTitle);

    CReportModel& Model() { return m_model; }
    // The report window (in a report window mode) over the report type, on the view's client area.
    void OpenReportWindow(CReportTypeData* type, int mode, const WCHAR* windowName);
    // After a refill: the report window is told the data changed, then lays itself out again.
    void ShowRefilled();
    // The report window lets the report type go and is destroyed.
    void CloseReportWindow();
    // A live table takes no mouse actions of a report page.
    static void TakeNoMouse(CReportTableData* table);
    // The table and the report window take the view's client area again.
    void LayOutContents() override;

private:
    CReportModel m_model;
    std::unique_ptr<CReportTypeWin> m_window;
};
