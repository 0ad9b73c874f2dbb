#pragma once
// The live view of a summary's formula sub-report: its result table in a report window of its own,
// rebuilt over the whole recorded data whenever a recording block arrives. Closing the view stops
// it following the recorded data.
#include "service/recorded/ScrCollDataNotify.h"
#include "service/report/ScrRptReportWinView.h"
#include "service/summary/ScrSummarySubRpt.h"

#include <memory>

class CSummaryTableBuilder;

class CScrSummarySubRptView : public CScrRptReportWinView, public CScrCollDataNotify {
public:
    // Over the parent window, on the host's place when there is a host. None of the sub-report,
    // the recordings and the recorded data is owned.
    CScrSummarySubRptView(CWnd* parent, const RECT& rect, CScrSummarySubRpt& subReport,
                          const CScrNamedValues* recordings, CScrCollectedData* data, CWnd* host = nullptr);
    ~CScrSummarySubRptView() override;

    void OnNewData() override;
    // No longer follows the recorded data; the report window goes.
    void CloseEntryView() override;

    CReportTableData* GetTable() const override;

private:
    bool HasRecords() const;
    void Rebuild();

    CScrSummarySubRpt& m_subReport;
    const CScrNamedValues* m_recordings;
    CScrCollectedData* m_data;
    std::unique_ptr<CSummaryTableBuilder> m_builder;
};
