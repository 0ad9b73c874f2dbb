/*
 * Fills an interactive page with two graphs over the particle size, a results table and a range
 * graph, all fed from the prepared data that GetRangeData returns. The constructor creates the
 * panes, then calculates and refreshes; later refreshes repeat these last two steps. SetUpGraph
 * gives a graph its axes and its curve, and FillGraph puts points into that curve, so set-up has
 * to come first. Both leave the range position to the base class's data-graph methods.
 */
#include "hgreports/models/mayerstowe/MayerStoweInteractiveEditor.h"

#include "hgreports/models/mayerstowe/MayerStoweIds.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/document/T2Sample.h"

#include <boost/format.hpp>

namespace {

// Column numbers of the prepared data, not positions on the page; the first two have to match
// those in MayerStoweReport.cpp if page and report are to plot the same values.
constexpr int kParticleColumn = 21;
constexpr int kVoidColumn = 20;
constexpr int kPercentColumn = 11;
constexpr int kCurveColourIndex = 3;

// A position other than the void graph's gives the percentage column, so the callers rule out
// foreign positions first.
int ColumnOf(int position) {
    return position == CMayerStoweInteractiveEditor::kVoidPosition ? kVoidColumn : kPercentColumn;
}

} // namespace

CMayerStoweInteractiveEditor::CMayerStoweInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample,
                                                           CMayerStoweReport* item)
    : CT2InteractiveEditor(IDD_MAYER_STOWE_INTERACTIVE, container, hub, sample, item), m_mayerStowe(item) {
    CreateGraphWindow(kVoidPosition, true);
    CreateGraphWindow(kPercentPosition, true);
    CreateTopTable(kResultsPosition, 0.5, CStr(IDS_MAYER_STOWE_RESULTS));
    CreateRangeGraphWindow(kRangePosition, true);
    UpdateRangeWindow();
    if (GetRangeData())
        m_mayerStowe->Calculate(*GetRangeData());
    CInteractive::Refresh();
    // The page was sized before its panes existed: place them now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

// Calculates before the base class refreshes, so that the panes work from results for the current
// range. Without data the refresh still runs and the panes show their empty state.
void CMayerStoweInteractiveEditor::Refresh() {
    if (GetRangeData())
        m_mayerStowe->Calculate(*GetRangeData());
    CInteractive::Refresh();
}

void CMayerStoweInteractiveEditor::SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) {
    if (position == kRangePosition) {
        SetUpDataGraph(model, graph);
        return;
    }
    if (!graph || (position != kVoidPosition && position != kPercentPosition))
        return;
    const int column = ColumnOf(position);
    AddPreparedDataAxis(graph, XAXIS_PARTICLE_SIZE, column, kPreparedNoColumn);
    CRSGraphCurveData* curve = ReuseOrAddGraphCurve(graph, &model, -1);
    if (!curve)
        return;
    // The cycle number in the curve's name is the constant 1, whatever the sample holds.
    curve->SetName(CStr(boost::wformat(L"%s %s %d") % GetPreparedColumnCaption(column, true).ToWide() %
                        CStr(IDS_MAYER_STOWE_CYCLE).ToWide() % 1));
    ApplyDefaultCurveStyle(curve, GRAPH_POINTS, kCurveColourIndex, 0);
}

void CMayerStoweInteractiveEditor::FillGraph(int position, CReportGraphData* graph) {
    if (position == kRangePosition) {
        UpdateDataCurves(graph, false);
        return;
    }
    if (!graph || (position != kVoidPosition && position != kPercentPosition))
        return;
    const int column = ColumnOf(position);
    UpdatePreparedDataAxisCaptions(graph, XAXIS_PARTICLE_SIZE, column, kPreparedNoColumn);
    CRSGraphCurveData* curve = graph->GetCurve(0);
    const CT2PreparedData* data = GetRangeData();
    if (!curve)
        return;
    if (data) {
        data->FillCurveSeries(curve, 0, kParticleColumn, column, 1);
        return;
    }
    // Without data both coordinates are emptied, or the curve would keep the points of an earlier
    // fill.
    for (int slot : {int(CURVE_SLOT_X), int(CURVE_SLOT_Y)}) {
        if (CDataSetColumn* values = curve->GetColumn(slot))
            values->Clear();
    }
}

void CMayerStoweInteractiveEditor::FillTopTable(CReportOptionsTable* table) {
    // Hidden first, since a message from an earlier fill would otherwise stay although the table
    // now has results.
    HidePositionMessage(kResultsPosition);
    const CT2PreparedData* data = GetRangeData();
    if (table && data && data->IsMayerStoweValid()) {
        CMayerStoweReport::AddResultRows(*table, *data);
        return;
    }
    ShowPositionMessage(CStr(IDS_MAYER_STOWE_NO_MODEL), CStr(CInteractive::kMessageText), kResultsPosition);
}
