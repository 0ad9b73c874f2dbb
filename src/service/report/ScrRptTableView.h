#pragma once
// The live view of a service test's table item: the item's table of the last records in a report
// window of its own, refilled whenever the recorded table grows. Closing the view stops it
// following the table.
#include "service/recorded/ScrCollDataNotify.h"
#include "service/report/ScrRptReportWinView.h"
#include "service/report/ScrRptTable.h"

#include <memory>
#include <vector>

class CColumnTableBuilder;

class CScrRptTableView : public CScrRptReportWinView, public CScrCollTableDataNotify {
public:
    // Over the parent window, on the host's place when there is a host.
    CScrRptTableView(CWnd* parent, const RECT& rect, CScrRptTable& item, const CScrRecording* recording,
                     CScrCollTableData* table, CWnd* host = nullptr);
    ~CScrRptTableView() override;

    void OnNewData() override;
    // No longer follows the table; the report window goes.
    void CloseEntryView() override;

    CReportTableData* GetTable() const override;

private:
    void Refill();

    CScrRptTable& m_item;
    const CScrRecording* m_recording;
    CScrCollTableData* m_table;
    std::vector<CScrRptTable::SActiveColumn> m_columns;
    std::unique_ptr<CColumnTableBuilder> m_builder;
};
