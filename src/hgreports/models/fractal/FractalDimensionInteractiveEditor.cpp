/*
 * Shows the fractal item as four graph panes and refits it while its ranges are edited. A changed
 * fit range is written straight into the item, and the refresh that follows fills the panes from
 * it. Each fit leaves its points in the item, where the next fit replaces them, so a pane has to
 * be fitted and filled in one go. Pressures are converted where they pass between the item and the
 * range windows, which work in the display unit.
 */
#include "hgreports/models/fractal/FractalDimensionInteractiveEditor.h"

#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportGraphData.h"
#include "sample/document/T2Sample.h"

#include <boost/format.hpp>

namespace {

// The x range the fit graphs open with, in psia.
constexpr double kFit1AxisMax = 61000.0;
constexpr double kFit2AxisMax = 10000.0;

double ToDisplay(double pressure) {
    return DT2Pressure::Formatter().ToDisplay(pressure);
}

// The limit is given in psia and converted here, so the axis covers the same pressures in whatever
// unit is displayed. Without a graph or an axis 1 nothing is changed.
void FixXRange(CReportGraphData* graph, double maximum) {
    CRSGraphAxisData* x = graph ? graph->FindAxis(1) : nullptr;
    if (!x)
        return;
    x->autoMinimum = 1;
    x->autoMaximum = 1;
    x->manualMinimum = 0;
    x->manualMaximum = ToDisplay(maximum);
}

} // namespace

CFractalDimensionInteractiveEditor::CFractalDimensionInteractiveEditor(CContainer* container, Hub* hub,
                                                                       CT2Sample* sample,
                                                                       CFractalDimension* item)
    : CT2InteractiveEditor(IDD_FRACTAL_INTERACTIVE, container, hub, sample, item), m_fractal(item) {
    CreateRangeGraphWindow(kFit1Position, true);
    CreateRangeGraphWindow(kFit2Position, true);
    // Needs both fit windows to exist already, since it sets the range of each.
    SetFitRanges();
    CreateGraphWindow(kThresholdPosition, true);
    CreateRangeGraphWindow(kRangePosition, true);
    UpdateRangeWindow();
    CInteractive::Refresh();
    // The page was sized before its panes existed: place them now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

// Copies the item's stored ranges to the two fit windows, converted to the display unit; the item
// itself is left unchanged.
void CFractalDimensionInteractiveEditor::SetFitRanges() {
    SetRange(kFit1Position, ToDisplay(m_fractal->range1Min.GetValue()),
             ToDisplay(m_fractal->range1Max.GetValue()));
    SetRange(kFit2Position, ToDisplay(m_fractal->range2Min.GetValue()),
             ToDisplay(m_fractal->range2Max.GetValue()));
}

void CFractalDimensionInteractiveEditor::SetUpGraph(int position, CReportModel& model,
                                                    CReportGraphData* graph) {
    if (!graph)
        return;
    switch (position) {
    case kFit1Position:
        m_fractal->BuildFitGraph(*graph, &model, false);
        // Comes after the graph is built, because FixXRange has no effect on a graph that lacks
        // its x axis.
        FixXRange(graph, kFit1AxisMax);
        break;
    case kFit2Position:
        m_fractal->BuildFitGraph(*graph, &model, true);
        FixXRange(graph, kFit2AxisMax);
        break;
    case kThresholdPosition:
        m_fractal->BuildThresholdGraph(*graph, &model);
        break;
    case kRangePosition:
        SetUpDataGraph(model, graph);
        break;
    }
}

void CFractalDimensionInteractiveEditor::FillGraph(int position, CReportGraphData* graph) {
    if (!graph)
        return;
    if (position == kRangePosition) {
        UpdateDataCurves(graph, false);
        return;
    }
    // Every graph of the page shows the plain captions, the threshold graph too.
    CFractalDimension::SetAxisCaptions(graph->FindAxis(1), graph->FindAxis(2), false);
    const CT2PreparedData* data = GetRangeData();
    // The range pane has already returned, so the last case can only be the fit 2 pane.
    const int fitKind = position == kFit1Position        ? FRACTAL_FIT_RANGE1
                        : position == kThresholdPosition ? FRACTAL_FIT_THRESHOLD
                                                         : FRACTAL_FIT_RANGE2;
    CPowerLawFit fit;
    // The tests run left to right: no fit is tried without data or on data below the reduced
    // state, and fitted is then false.
    const bool fitted =
        data && data->GetState() >= PREPARED_REDUCED_OLD && m_fractal->FitSlope(fitKind, *data, fit);
    // The result of the fit is not checked here: FitSlope keeps the threshold and the points even
    // when it returns false.
    if (position == kThresholdPosition) {
        m_fractal->FillThresholdGraph(*graph);
        DT2Pressure threshold;
        threshold.SetValue(m_fractal->GetThresholdPressure());
        graph->SetSubtitle(
            CStr(FormatFromResource(IDS_FRACTAL_THRESHOLD_SUBTITLE) %
                 CStr(m_fractal->IsThresholdEntered() ? IDS_MODEL_ENTERED : IDS_MODEL_CALCULATED).ToWide() %
                 threshold.FormatWithUnit().ToWide()));
        return;
    }
    m_fractal->FillFitGraph(*graph);
    // The slope s of the power law gives D = 3 - s, so a slope of 0.4 is shown as 2.600. With
    // fewer than two points at different pressures in the range, the text says that no fit was
    // made.
    const CStr dimension =
        fitted ? CStr(boost::wformat(L"%.3f") % (3.0 - fit.GetSlope())) : CStr(IDS_FRACTAL_NOT_FITTED);
    graph->SetSubtitle(
        CStr(boost::wformat(L"%s %s") % CStr(IDS_FRACTAL_DIMENSION).ToWide() % dimension.ToWide()));
}

void CFractalDimensionInteractiveEditor::OnRangeChanged(int position, double low, double high) {
    if (position != kFit1Position && position != kFit2Position) {
        CT2InteractiveReport::OnRangeChanged(position, low, high);
        return;
    }
    // References into the item, so the two assignments below change its settings directly.
    DT2Pressure& first = position == kFit1Position ? m_fractal->range1Min : m_fractal->range2Min;
    DT2Pressure& second = position == kFit1Position ? m_fractal->range1Max : m_fractal->range2Max;
    first.SetFromDisplay(low);
    second.SetFromDisplay(high);
    // Must follow the assignments: FitSlope receives only the kind of fit and takes the limits
    // from the item.
    CInteractive::Refresh();
    SetModified(true);
}

void CFractalDimensionInteractiveEditor::OnUnitsChanged() {
    // The stored pressures stay as they are; only the numbers shown in the fit windows are
    // converted anew.
    SetFitRanges();
    CT2InteractiveReport::OnUnitsChanged();
}
