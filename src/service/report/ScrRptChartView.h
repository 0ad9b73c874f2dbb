#pragma once
// What the live views of a service test's graph and histogram items share: a drawing view with a
// graph of its own, shown through a graph window that fills the view, set up by the item and
// filled again from the recorded table after every recording block until the view is closed.
#include "reportsys/model/ReportModel.h"
#include "service/recorded/ScrCollDataNotify.h"
#include "service/report/ScrRptEntryView.h"
#include "service/report/ScrRptItemBase.h"

#include <memory>

class CReportGraphData;
class CReportGraphWin;

class CScrRptChartView : public CScrRptEntryView, public CScrCollTableDataNotify {
public:
    ~CScrRptChartView() override;

    void OnNewData() override;
    // No longer follows the table; the graph window goes.
    void CloseEntryView() override;

    const CReportModel& GetModel() const { return m_model; }
    CReportGraphData* GetGraph() const { return m_graph.get(); }
    CReportGraphWin* GetGraphWindow() const { return m_window.get(); }

protected:
    CScrRptChartView(CWnd* parent, CWnd* host, const RECT& rect, const CStr& modelTitle,
                     const CScrRecording* recording, CScrCollTableData* table);
    // Called by the derived view's constructor once its item is known.
    void Start();
    virtual void SetUp(CReportGraphData& graph, CReportModel& model) = 0;
    virtual void Fill(CReportGraphData& graph, const CScrRecording* recording, CScrCollTableData& table) = 0;
    // The graph window takes the view's client area, enlarged as the report window draws it.
    void LayOutContents() override;

private:
    void Refill();

    const CScrRecording* m_recording;
    CScrCollTableData* m_table;
    CReportModel m_model;
    std::unique_ptr<CReportGraphData> m_graph;
    std::unique_ptr<CReportGraphWin> m_window;
};
