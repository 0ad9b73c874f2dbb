/*
 * Runs the interactive page on which a user drags the fit range and sees the curve, coefficients
 * and points follow. The item holds both the settings and the results: a drag writes the new
 * limits into it, Refresh prepares the data again if needed and refits, and the fill methods then
 * draw from the item through its own output helpers. The order matters, since the fit reads the
 * prepared data and the drawing reads the fit. Range windows work in display units, while the item
 * keeps internal ones.
 */
#include "hgreports/models/compressibility/MaterialCompressibilityInteractiveEditor.h"

#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportGraphData.h"
#include "sample/document/T2Sample.h"
#include "sample/report/T2ReportOptions.h"

namespace {

double ToDisplay(double pressure) {
    return DT2Pressure::Formatter().ToDisplay(pressure);
}

constexpr int kTableColumns = 4;

// Both conditions count: the correction has to be switched on and its source has to be the fit.
// Otherwise moving the fit range cannot change the volumes and there is no need to prepare the
// data again.
bool CorrectsWithItemFit(const CT2Sample* sample) {
    const CT2ReportOptions* options = sample ? sample->GetReportOptions() : nullptr;
    if (!options)
        return false;
    const CT2ReportParams& params = options->GetParams();
    return params.correctCompressibility != 0 && params.compressibilitySource == COMPRESSIBILITY_FROM_FIT;
}

} // namespace

// m_reprepare is settled once here, so a page that is already open does not follow a later change
// of the correction parameters.
CMaterialCompressibilityInteractiveEditor::CMaterialCompressibilityInteractiveEditor(
    CContainer* container, Hub* hub, CT2Sample* sample, CMaterialCompressibility* item)
    : CT2InteractiveEditor(IDD_COMPRESSIBILITY_INTERACTIVE, container, hub, sample, item), m_item(item),
      m_reprepare(CorrectsWithItemFit(sample)) {
    CreateRangeGraphWindow(kFitPosition, true);
    SetFitRange();
    CreateSideTableWindow(kPointsPosition);
    CreateDefaultTopTable(kResultsPosition, 0.5);
    CreateRangeGraphWindow(kRangePosition, true);
    UpdateRangeWindow();
    AttachFields();
    // Same order as in Refresh: prepare, fit, then draw. The windows above have to exist before
    // anything is drawn into them.
    if (m_reprepare)
        PrepareData();
    FitRangeData();
    CInteractive::Refresh();
    // The page was sized before its panes existed: place them now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

// The limits are converted for the range window; OnRangeChanged takes the way back with
// SetFromDisplay.
void CMaterialCompressibilityInteractiveEditor::SetFitRange() {
    SetRange(kFitPosition, ToDisplay(m_item->GetFit().GetFitMinimum().GetValue()),
             ToDisplay(m_item->GetFit().GetFitMaximum().GetValue()));
}

bool CMaterialCompressibilityInteractiveEditor::FitRangeData() {
    const CT2PreparedData* data = GetRangeData();
    CQuadraticFit fit;
    fit.status = CQuadraticFit::kStatusPreset;
    if (!data) {
        // Nothing prepared: the results are cleared rather than left from an earlier range.
        m_item->GetFit().Fit(0, {}, {}, fit);
        return false;
    }
    m_item->Fit(*data, fit);
    return fit.IsFitted();
}

void CMaterialCompressibilityInteractiveEditor::Refresh() {
    if (m_reprepare)
        PrepareData();
    FitRangeData();
    CInteractive::Refresh();
}

void CMaterialCompressibilityInteractiveEditor::OnRangeChanged(int position, double low, double high) {
    if (position == kRangePosition) {
        CT2InteractiveReport::OnRangeChanged(position, low, high);
        return;
    }
    if (position != kFitPosition)
        return;
    // The limits have to be in the item before Refresh, because the refit takes its range from
    // there. The fit range is a setting of the item, so the page is then marked as modified.
    m_item->GetFit().FitMinimumRef().SetFromDisplay(low);
    m_item->GetFit().FitMaximumRef().SetFromDisplay(high);
    Refresh();
    SetModified(true);
}

void CMaterialCompressibilityInteractiveEditor::SetUpGraph(int position, CReportModel& model,
                                                           CReportGraphData* graph) {
    if (position == kFitPosition)
        m_item->SetUpGraph(&model, graph);
    else if (position == kRangePosition)
        SetUpDataGraph(model, graph);
}

void CMaterialCompressibilityInteractiveEditor::FillGraph(int position, CReportGraphData* graph) {
    if (!graph)
        return;
    if (position == kRangePosition) {
        UpdateDataCurves(graph, false);
        return;
    }
    if (position != kFitPosition || !GetRangeData())
        return;
    // The captions are renewed with each fill, so they match the units in which FillCurves writes
    // the points.
    m_item->SetAxisCaptions(graph->FindAxis(1), graph->FindAxis(2));
    FitRangeData();
    m_item->FillCurves(graph->GetCurve(0), graph->GetCurve(1));
}

void CMaterialCompressibilityInteractiveEditor::FillTopTable(CReportOptionsTable* table) {
    if (table)
        m_item->AddResultRows(*table);
}

void CMaterialCompressibilityInteractiveEditor::FillSideTable(CReportStdTable* table) {
    // Cleared before the fit is tried, so a failed fit shows the message over an empty table and
    // not over rows of an earlier range.
    if (table)
        table->ClearAllColumns();
    if (table && FitRangeData()) {
        HidePositionMessage(kPointsPosition);
        m_item->FillTableRows(*table);
        return;
    }
    ShowPositionMessage(CStr(IDS_COMPRESSIBILITY_NO_FIT), CStr(IDS_MODEL_CALCULATION_FAILED),
                        kPointsPosition);
}

CReportStdTable* CMaterialCompressibilityInteractiveEditor::CreateSideTable() {
    const CStr name(IDS_COMPRESSIBILITY_NAME);
    auto* table = new CReportStdTable(GetModel().AddReportType(name), nullptr, CStr(), kTableColumns, 0,
                                      CInteractive::kTableRight, &GetModel());
    m_item->SetUpTableColumns(*table);
    return table;
}

// Renews captions and formats for the current units; the rows are written by FillSideTable.
void CMaterialCompressibilityInteractiveEditor::RebuildSideTable(CReportStdTable* table) {
    if (table)
        m_item->SetTableHeaders(*table);
}

void CMaterialCompressibilityInteractiveEditor::OnUnitsChanged() {
    // The limits are put into the range window in the new units before the base class handles the
    // change.
    SetFitRange();
    CT2InteractiveReport::OnUnitsChanged();
}
