/*
 * Shows the ratios for the range the user is working with. The constructor creates the four panes,
 * computes the item over the range data and then refreshes. Each later Refresh calculates first
 * and hands over to the base class afterwards, so graph and table read the item's new numbers. The
 * pane methods pick their work by position and leave the values to CPoreThroatRatio.
 */
#include "hgreports/models/porethroat/PoreThroatRatioInteractiveEditor.h"

#include "hgreports/models/porethroat/PoreThroatIds.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/document/T2Sample.h"

#include <boost/format.hpp>

namespace {

constexpr int kCurveColourIndex = 3;
constexpr int kTableWidth = 450;

} // namespace

CPoreThroatRatioInteractiveEditor::CPoreThroatRatioInteractiveEditor(CContainer* container, Hub* hub,
                                                                     CT2Sample* sample,
                                                                     CPoreThroatRatio* item)
    : CT2InteractiveEditor(IDD_PORE_THROAT_INTERACTIVE, container, hub, sample, item), m_ratio(item) {
    CreateGraphWindow(kGraphPosition, true);
    CreateSideTableWindow(kTablePosition);
    CreateBlankWindow(kBlankPosition);
    CreateRangeGraphWindow(kRangePosition, true);
    UpdateRangeWindow();
    // Calculated before the first refresh, because FillSideTable chooses between rows and message
    // by the item's computed state.
    m_ratio->Calculate(GetRangeData());
    // The qualified call runs the base refresh alone; this class's own Refresh would calculate a
    // second time.
    CInteractive::Refresh();
    // The page was sized before its panes existed: place them now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

void CPoreThroatRatioInteractiveEditor::Refresh() {
    m_ratio->Calculate(GetRangeData());
    CInteractive::Refresh();
}

CReportStdTable* CPoreThroatRatioInteractiveEditor::CreateSideTable() {
    const CStr title(IDS_PORE_THROAT_NAME);
    auto* table =
        new CReportStdTable(GetModel().AddReportType(title), nullptr, title, 2, 0, kTableWidth, &GetModel());
    CPoreThroatRatio::SetUpTableColumns(*table);
    return table;
}

void CPoreThroatRatioInteractiveEditor::SetUpGraph(int position, CReportModel& model,
                                                   CReportGraphData* graph) {
    if (position == kRangePosition) {
        SetUpDataGraph(model, graph);
        return;
    }
    if (position != kGraphPosition || !graph)
        return;
    graph->SetTitle(m_ratio->GetInteractiveEditorName(0));
    CRSGraphAxisData* x = graph->AddAxis(
        GRAPH_AXIS_BOTTOM, 1, CStr(boost::wformat(L"%s (%%)") % CStr(IDS_PORE_THROAT_PERCENT).ToWide()));
    CRSGraphAxisData* y = graph->AddAxis(GRAPH_AXIS_LEFT, 2, CStr(IDS_PORE_THROAT_RATIO));
    ApplyPreparedAxisGrid(true, *x);
    ApplyPreparedAxisGrid(false, *y);
    for (CRSGraphAxisData* axis : {x, y}) {
        axis->linear = 1;
        axis->autoMinimum = 1;
        axis->autoMaximum = 1;
    }
    x->manualMinimum = 0;
    if (CRSGraphCurveData* curve = ReuseOrAddGraphCurve(graph, &model, 0))
        ApplyDefaultCurveStyle(curve, GRAPH_LINE, kCurveColourIndex, 0);
}

void CPoreThroatRatioInteractiveEditor::FillGraph(int position, CReportGraphData* graph) {
    if (position == kRangePosition) {
        UpdateDataCurves(graph, false);
        return;
    }
    // Curve 0 is the one SetUpGraph created or reused for this pane.
    if (position == kGraphPosition && graph)
        m_ratio->FillCurve(graph->GetCurve(0));
}

void CPoreThroatRatioInteractiveEditor::FillSideTable(CReportStdTable* table) {
    // Old rows go first, so a range without ratios does not keep showing the previous ones under
    // the message.
    if (table)
        table->ClearAllColumns();
    // Only a computed item with a table returns early. A missing table ends in the message as
    // well.
    if (table && m_ratio->IsComputed()) {
        HidePositionMessage(kTablePosition);
        m_ratio->FillTable(*table);
        return;
    }
    ShowPositionMessage(CStr(IDS_PORE_THROAT_NO_EXTRUSION), CStr(CInteractive::kMessageText), kTablePosition);
}
