#pragma once
// The live view of a summary's formula sub-report: its result table in a report window of its own,
// rebuilt over the whole recorded data whenever a recording block arrives. Closing the view stops
// it following the recorded data.
#include "forms/views/MMDrawView.h"
#include "reportsys/model/ReportModel.h"
#include "service/recorded/ScrCollDataNotify.h"
#include "service/summary/ScrSummarySubRpt.h"

#include <memory>

class CMMViewFrame;
class CReportTableData;
class CReportTypeWin;
class CSummaryTableBuilder;

class CScrSummarySubRptView : public CMMDrawView, public CScrCollDataNotify {
public:
    // None of the sub-report, the recordings and the recorded data is owned.
    CScrSummarySubRptView(CMMViewFrame* parent, const RECT& rect, CScrSummarySubRpt& subReport,
                          const CScrNamedValues* recordings, CScrCollectedData* data);
    ~CScrSummarySubRptView() override;

    void OnNewData() override;
    // The report window takes the view's client area again.
    void ResizeEntryView();
    // No longer follows the recorded data; the report window goes.
    void CloseEntryView();

    void Draw(CDC* dc) override;
    const CReportModel& GetModel() const { return m_model; }
    CReportTableData* GetTable() const;
    CReportTypeWin* GetReportWindow() const { return m_window.get(); }

protected:
    void OnSizeHook(UINT type, int cx, int cy) override;

private:
    bool HasRecords() const;
    void Rebuild();

    CScrSummarySubRpt& m_subReport;
    const CScrNamedValues* m_recordings;
    CScrCollectedData* m_data;
    CReportModel m_model;
    std::unique_ptr<CSummaryTableBuilder> m_builder;
    std::unique_ptr<CReportTypeWin> m_window;
};
