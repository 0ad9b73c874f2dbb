/*
 * Gives the model items their shared graph placement, pressure-range update and output defaults.
 */
#include "hgreports/models/ModelReport.h"

#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTypeData.h"

namespace {

// The page band the model items' graphs take, and the gap to the output above them.
constexpr int kModelGraphLeft = 75;
constexpr int kModelGraphRight = 775;
constexpr int kModelGraphHeight = 600;
constexpr int kModelGraphGap = 18;

} // namespace

CReportGraphData* CModelReport::AddPlacedGraph(CReportTypeData* reportType, CReportDataItemBase* anchor) {
    CReportGraphData* graph = reportType ? reportType->AddGraph() : nullptr;
    if (!graph)
        return nullptr;
    // The rectangle sets the size, 775 - 75 = 700 wide and 600 high, with its top at 0. An anchor
    // then places the graph 18 below the previous output; without one, the anchors are cleared.
    graph->SetRect(RECT{kModelGraphLeft, 0, kModelGraphRight, kModelGraphHeight}, false);
    if (anchor)
        graph->AnchorTo(anchor, kModelGraphGap);
    else
        graph->ClearAnchors();
    return graph;
}

void CModelReport::SetPressureRangeValues(double low, double high) {
    // Works on copies of the current limits and changes only their values, then sets both ends in
    // one call.
    TFormattedNumeric<double> minimum = GetPressureRange().first;
    TFormattedNumeric<double> maximum = GetPressureRange().second;
    minimum.SetValue(low);
    maximum.SetValue(high);
    SetPressureRange(minimum, maximum);
}

void CGraphTableModelReport::Reset() {
    CT2Report::Reset();
    showGraph = 1;
    showTable = 0;
}
