// What the graph and the histogram items of a service test's report share.

#include "service/report/ScrRptChartItem.h"

#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTypeData.h"

// Adds one graph to the report type, anchored to the item before when there is one, and lets the
// derived item give it axes and curves. FillGraph must follow SetUpGraph because it needs those
// curves; without a table it is not called.
CReportDataItemBase*
CScrRptChartItem::AddResultItems(CReportTypeData* reportType, CReportModel* model, CReportDataItemBase* after,
                                 const CScrRecording* recording, CScrCollTableData* table,
                                 std::shared_ptr<CSampleLog> log, const CStr* /*sectionTitle*/) {
    log.reset();
    CReportGraphData* graph = reportType->AddGraph();
    graph->SetRect(RECT{75, 0, 775, 650}, m_notifyPlacement);
    if (after)
        graph->AnchorTo(after, 6);
    else
        graph->ClearAnchors();
    SetUpGraph(*graph, *model);
    if (table)
        FillGraph(*graph, recording, *table);
    return graph;
}
