#pragma once
// The live view of a service test's histogram item.
#include "service/report/ScrRptChartView.h"
#include "service/report/ScrRptHistogram.h"

class CScrRptHistogramView : public CScrRptChartView {
public:
    // Over the parent window, on the host's place when there is a host.
    CScrRptHistogramView(CWnd* parent, const RECT& rect, CScrRptHistogram& item,
                         const CScrRecording* recording, CScrCollTableData* table, CWnd* host = nullptr);

protected:
    void SetUp(CReportGraphData& graph, CReportModel& model) override { m_item.SetUpGraph(graph, model); }
    void Fill(CReportGraphData& graph, const CScrRecording* recording, CScrCollTableData& table) override {
        m_item.FillGraph(graph, recording, table);
    }

private:
    CScrRptHistogram& m_item;
};
