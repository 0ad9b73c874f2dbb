#pragma once
// The live view of a service test's graph item.
#include "service/report/ScrRptChartView.h"
#include "service/report/ScrRptGraph.h"

class CScrRptGraphView : public CScrRptChartView {
public:
    // Over the parent window, on the host's place when there is a host.
    CScrRptGraphView(CWnd* parent, const RECT& rect, CScrRptGraph& item, const CScrRecording* recording,
                     CScrCollTableData* table, CWnd* host = nullptr);

protected:
    void SetUp(CReportGraphData& graph, CReportModel& model) override { m_item.SetUpGraph(graph, model); }
    void Fill(CReportGraphData& graph, const CScrRecording* recording, CScrCollTableData& table) override {
        m_item.FillGraph(graph, recording, table);
    }

private:
    CScrRptGraph& m_item;
};
