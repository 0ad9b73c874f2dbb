/*
 * Derives a fractal dimension from the slope of a power law fitted to volume against pressure
 * above the threshold pressure. Each page index maps to one of five outputs, and that output
 * decides which pressure range is fitted. OnGenerate calls FitSlope, which replaces the threshold,
 * residual and point lists held by the item, and the table and graph methods then read those
 * lists. One set of results is kept, not one per fit, so the fit has to be run for an output
 * before that output is filled. The values are stored in internal units and converted as they are
 * written out.
 */
#include "hgreports/models/fractal/FractalDimension.h"

#include "core/data/ByteStream.h"
#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/models/GraphTableOutputs.h"
#include "hgreports/models/ItemEditorPage.h"
#include "hgreports/models/fractal/FractalDimensionEditor.h"
#include "hgreports/models/fractal/FractalDimensionInteractiveEditor.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/GraphCurveStyle.h"

#include <boost/format.hpp>

#include <array>
#include <cmath>

namespace {

// Shared left and right limits of the tables, so that all of them line up with a width of 700.
constexpr int kLeft = 75;
constexpr int kRight = 775;
// Volumes at or below this are no intrusion yet and have no logarithm worth fitting.
constexpr double kSmallestVolume = 1e-6;
// A COLORREF holds blue in its high byte, so 0xFF0000 is blue and not red.
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr BYTE kCircleMarker = 1;
constexpr float kOutOfRangeSaturation = 0.4f;

CStr Wide(const boost::wformat& format) {
    return CStr(format);
}

// Both numbers are read before either limit is set, so a failed read leaves the old range whole.
bool ReadRange(std::istream& is, DT2Pressure& low, DT2Pressure& high) {
    double a = 0;
    double b = 0;
    if (!NStream::Read(is, a) || !NStream::Read(is, b))
        return false;
    low.SetValue(a);
    high.SetValue(b);
    return true;
}

// Steps over one stored double that some older layouts carry and that has no field here. Without
// it everything after that value would be read 8 bytes too early.
bool Skip8(std::istream& is) {
    double ignored = 0;
    return NStream::Read(is, ignored);
}

// Adds the axes without looking for existing ones, so it expects a graph that has none yet. The
// ids 1 and 2 are what FindAxis is later asked for.
void AddAxes(CReportGraphData& graph) {
    CRSGraphAxisData* x = graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Y-Axis"));
    for (CRSGraphAxisData* axis : {x, y}) {
        axis->linear = 1;
        axis->autoMinimum = 1;
        axis->autoMaximum = 1;
    }
    ApplyPreparedAxisGrid(true, *x);
    ApplyPreparedAxisGrid(false, *y);
}

void StyleCurve(CRSGraphCurveData& curve, const CStr& name, BYTE type, BYTE marker, COLORREF colour) {
    curve.SetName(name);
    curve.SetStyleFlag(1);
    curve.SetGraphType(type);
    curve.SetMarker(marker);
    curve.SetColor(colour);
    curve.SetMarkerColor(colour);
    curve.SetLineStyle(0);
    curve.Show();
}

// Adds a single value; a null curve or a missing column is skipped, so callers need no checks of
// their own.
void Append(CRSGraphCurveData* curve, int slot, double value) {
    if (CDataSetColumn* column = curve ? curve->GetColumn(slot) : nullptr)
        column->AppendNumbers(&value, 1);
}

// Empties the x and y columns but keeps the curve and its style. Needed before a refill, because
// Append adds to what is there.
void ClearCurve(CRSGraphCurveData* curve) {
    for (int slot : {int(CURVE_SLOT_X), int(CURVE_SLOT_Y)}) {
        if (CDataSetColumn* column = curve ? curve->GetColumn(slot) : nullptr)
            column->Clear();
    }
}

double PressureToDisplay(double p) {
    return DT2Pressure::Formatter().ToDisplay(p);
}

double VolumeToDisplay(double v) {
    return DT2PoreVolume::Formatter().ToDisplay(v);
}

} // namespace

CFractalDimension::CFractalDimension() {
    SetName(CStr(IDS_FRACTAL_NAME));
    SetTitle(CStr(IDS_FRACTAL_NAME));
    CFractalDimension::Reset();
}

// Settings and results are both listed by hand, so a new field has to be added here too or a copy
// will start with its default.
CFractalDimension::CFractalDimension(const CFractalDimension& other)
    : CModelReport(other), showThresholdGraph(other.showThresholdGraph), showFit1Graph(other.showFit1Graph),
      showFit1Table(other.showFit1Table), range1Min(other.range1Min), range1Max(other.range1Max),
      showFit2Graph(other.showFit2Graph), showFit2Table(other.showFit2Table), range2Min(other.range2Min),
      range2Max(other.range2Max), m_threshold(other.m_threshold),
      m_thresholdEntered(other.m_thresholdEntered), m_residual(other.m_residual),
      m_pressuresIn(other.m_pressuresIn), m_volumesIn(other.m_volumesIn),
      m_pressuresOut(other.m_pressuresOut), m_volumesOut(other.m_volumesOut), m_fitted(other.m_fitted) {}

CFractalDimension::~CFractalDimension() = default;

// The first fit starts with the whole pressure range of the formatter, and the graphs of both fits
// are switched on while the tables and the threshold graph are off.
void CFractalDimension::Reset() {
    CT2Report::Reset();
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    showThresholdGraph = 0;
    showFit1Graph = 1;
    showFit1Table = 0;
    range1Min.SetValue(pressure.GetMinimum());
    range1Max.SetValue(pressure.GetMaximum());
    showFit2Graph = 1;
    showFit2Table = 0;
    // A new item's second fit has no points until its range is edited.
    range2Min.SetValue(pressure.GetMinimum());
    range2Max.SetValue(pressure.GetMinimum());
    // ClearResults leaves the threshold alone, so its two fields are reset separately below.
    ClearResults();
    m_threshold = 0;
    m_thresholdEntered = 0;
}

// Empties what a fit produces. The threshold is kept on purpose of order: FitSlope stores it first
// and calls this afterwards, so clearing it here would wipe the new value.
void CFractalDimension::ClearResults() {
    m_residual = 0;
    m_pressuresIn.clear();
    m_volumesIn.clear();
    m_pressuresOut.clear();
    m_volumesOut.clear();
    m_fitted.clear();
}

// That is 10 bytes of flags and 48 of pressures, 58 beyond the base part, the same fields that
// WriteBody puts out.
std::size_t CFractalDimension::GetSize() const {
    // Five flags and six pressures.
    return CBaseReport::GetSize() + 5 * sizeof(WORD) + 6 * sizeof(double);
}

// Reads the layouts of several versions. Version 1 ends after the base part. Version 3 has one
// extra double after each fit's block, version 4 has one before the threshold flag, the flag
// itself exists from version 4 on, and the calculation range from version 6 on. The order of the
// steps is the order in the stream, so none can be moved. Fields missing from an older record keep
// their present values.
WORD CFractalDimension::ReadBody(std::istream& is) {
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    const BYTE version = GetVersionByte();
    if (version == 1)
        return 1;
    if (version == 4 && !Skip8(is))
        return 0;
    if (version >= 4 && !NStream::Read(is, showThresholdGraph))
        return 0;
    if (!NStream::Read(is, showFit1Graph) || !NStream::Read(is, showFit1Table) ||
        !ReadRange(is, range1Min, range1Max))
        return 0;
    if (version == 3 && !Skip8(is))
        return 0;
    if (!NStream::Read(is, showFit2Graph) || !NStream::Read(is, showFit2Table) ||
        !ReadRange(is, range2Min, range2Max))
        return 0;
    if (version == 3 && !Skip8(is))
        return 0;
    // Read into locals and passed on together, because the calculation range is held by the base
    // item.
    if (version >= 6) {
        DT2Pressure low;
        DT2Pressure high;
        if (!ReadRange(is, low, high))
            return 0;
        SetPressureRange(low, high);
    }
    return is ? 1 : 0;
}

// Writes the layout with the calculation range at the end, which ReadBody expects from version 6
// on. The first fit comes before the second here, the reverse of the page order in GetOutputKind.
WORD CFractalDimension::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    const auto [low, high] = GetPressureRange();
    const bool written = NStream::Write(os, showThresholdGraph) && NStream::Write(os, showFit1Graph) &&
                         NStream::Write(os, showFit1Table) && NStream::Write(os, range1Min.GetValue()) &&
                         NStream::Write(os, range1Max.GetValue()) && NStream::Write(os, showFit2Graph) &&
                         NStream::Write(os, showFit2Table) && NStream::Write(os, range2Min.GetValue()) &&
                         NStream::Write(os, range2Max.GetValue()) && NStream::Write(os, low.GetValue()) &&
                         NStream::Write(os, high.GetValue());
    return written && os ? 1 : 0;
}

// Counts the same five flags that GetOutputKind walks through, so page indexes from 0 to one below
// this count have an output.
int CFractalDimension::GetOutputCount() const {
    int count = 0;
    for (WORD flag : {showThresholdGraph, showFit2Graph, showFit2Table, showFit1Graph, showFit1Table})
        count += flag != 0 ? 1 : 0;
    return count;
}

// Turns a page index, counted over the enabled outputs, into the output's place in the list plus
// one. With the defaults just the two fit graphs are on: page 0 gives 2, page 1 gives 4, and page
// 2 gives none. The list order has to agree with the FRACTAL_OUTPUT constants.
int CFractalDimension::GetOutputKind(WORD page) const {
    const std::array<WORD, 5> flags{showThresholdGraph, showFit2Graph, showFit2Table, showFit1Graph,
                                    showFit1Table};
    int seen = 0;
    for (std::size_t k = 0; k < flags.size(); ++k) {
        if (flags[k] == 0)
            continue;
        if (seen == page)
            return static_cast<int>(k) + 1;
        ++seen;
    }
    return FRACTAL_OUTPUT_NONE;
}

CStr CFractalDimension::GetInteractiveEditorName(int /*index*/) const {
    return CStr(IDS_FRACTAL_NAME);
}

CStr CFractalDimension::GetPageTitle(WORD page) const {
    const int kind = GetOutputKind(page);
    if (kind == FRACTAL_OUTPUT_THRESHOLD_GRAPH)
        return CStr(IDS_FRACTAL_THRESHOLD_GRAPH);
    if (kind == FRACTAL_OUTPUT_NONE)
        return GetTitle();
    // The threshold graph and the empty case have returned above, so everything up to the second
    // fit's table belongs to the second fit and the rest to the first.
    const UINT fit = kind <= FRACTAL_OUTPUT_FIT2_TABLE ? IDS_FRACTAL_FIT2 : IDS_FRACTAL_FIT1;
    const bool graph = kind == FRACTAL_OUTPUT_FIT2_GRAPH || kind == FRACTAL_OUTPUT_FIT1_GRAPH;
    return GraphTablePageTitle(CStr(fit), graph ? 1 : 2);
}

// Any kind other than the two ranges gets the span from the threshold up to the formatter's
// maximum. That case reads m_threshold, so it is valid once FitSlope has stored the value of the
// current data.
std::pair<double, double> CFractalDimension::GetFitRange(int fitKind) const {
    if (fitKind == FRACTAL_FIT_RANGE2)
        return {range2Min.GetValue(), range2Max.GetValue()};
    if (fitKind == FRACTAL_FIT_RANGE1)
        return {range1Min.GetValue(), range1Max.GetValue()};
    return {m_threshold, DT2Pressure::Formatter().GetMaximum()};
}

// Sorts the points of data set 0 into those inside and outside the chosen range, fits a power law
// to the inside ones and stores the fitted volumes and the residual. The item's lists describe the
// latest call and nothing earlier. Returns false with fewer than two points in range or when the
// fit reports no spread.
bool CFractalDimension::FitSlope(int fitKind, const CT2PreparedData& data, CPowerLawFit& fit) {
    const auto [entered, threshold] = data.GetThresholdPressure();
    m_threshold = threshold.GetValue();
    m_thresholdEntered = entered ? 1 : 0;
    // Has to follow the assignment of m_threshold, which is the lower limit of the threshold fit.
    const auto [low, high] = GetFitRange(fitKind);
    ClearResults();
    for (WORD j = 0; j < data.GetPointCount(0); ++j) {
        const CPorosityInfo& row = data.GetRow(0, j);
        const double p = row.Get(0);
        const double v = row.Get(1);
        // Such points go into neither list, so they do not appear among the out-of-range points
        // either. The volume test also keeps zero and negative volumes away from the logarithm.
        if (p < m_threshold || v <= kSmallestVolume)
            continue;
        // Both ends count as inside. With a threshold of 10 and a range of 20 to 100, a pressure
        // of 5 is dropped above, 15 and 150 are outside, and 20 and 100 are inside.
        const bool inRange = low <= p && p <= high;
        (inRange ? m_pressuresIn : m_pressuresOut).push_back(p);
        (inRange ? m_volumesIn : m_volumesOut).push_back(v);
    }
    // One point does not determine a slope. It still gets a fitted value of 0, so that m_fitted
    // has the same length as the list of points.
    if (m_pressuresIn.size() < 2) {
        if (m_pressuresIn.size() == 1)
            m_fitted.push_back(0.0);
        return false;
    }
    fit.Fit(m_pressuresIn, m_volumesIn, 0.0);
    double sum = 0;
    for (std::size_t i = 0; i < m_pressuresIn.size(); ++i) {
        const double fitted = fit.Evaluate(m_pressuresIn[i]);
        m_fitted.push_back(fitted);
        sum += (fitted - m_volumesIn[i]) * (fitted - m_volumesIn[i]);
    }
    // Root of the mean squared difference, divided by the number of points: differences of 3 and 4
    // give the root of 25 / 2, about 3.54. It is in volume units, which is why the table prints it
    // as a volume.
    m_residual = std::sqrt(sum / static_cast<double>(m_pressuresIn.size()));
    // The lists and the residual are filled by now even if this is false, so the caller has to go
    // by the return value.
    return fit.HasSpread();
}

// Fits first and writes afterwards, because the table and graph methods take their points from the
// item. Returns the last item placed, as the anchor for whatever follows.
CReportDataItemBase* CFractalDimension::OnGenerate(WORD page, CT2PreparedData& data,
                                                   CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* anchor) {
    if (const CStr status = data.GetStatusMessage(); !status.IsEmpty()) {
        AddError(status);
        return DoError(reportType, model, anchor);
    }
    const int kind = GetOutputKind(page);
    // The fit follows from the output of the page. A page without an output falls through to the
    // first range, so the item still holds results of that fit when the call returns without
    // writing anything.
    const int fitKind = kind == FRACTAL_OUTPUT_THRESHOLD_GRAPH ? FRACTAL_FIT_THRESHOLD
                        : kind == FRACTAL_OUTPUT_FIT2_GRAPH || kind == FRACTAL_OUTPUT_FIT2_TABLE
                            ? FRACTAL_FIT_RANGE2
                            : FRACTAL_FIT_RANGE1;
    CPowerLawFit fit;
    if (!FitSlope(fitKind, data, fit)) {
        // The general message is added just when no other error has been recorded.
        if (GetErrors().empty())
            AddErrorId(IDS_FRACTAL_NO_FIT);
        return DoError(reportType, model, anchor);
    }
    if (!reportType || !model || kind == FRACTAL_OUTPUT_NONE)
        return anchor;
    // The threshold graph stands alone, with no results table above it.
    if (kind == FRACTAL_OUTPUT_THRESHOLD_GRAPH) {
        CReportGraphData* graph = AddPlacedGraph(reportType, anchor);
        if (!graph)
            return anchor;
        BuildThresholdGraph(*graph, model);
        FillThresholdGraph(*graph);
        return graph;
    }
    // The results table comes first and serves as the anchor of the graph or point table that
    // follows.
    CReportDataItemBase* table = AddResultTable(kind, fit, reportType, model, anchor);
    if (kind == FRACTAL_OUTPUT_FIT2_GRAPH || kind == FRACTAL_OUTPUT_FIT1_GRAPH) {
        CReportGraphData* graph = AddPlacedGraph(reportType, table);
        if (!graph)
            return table;
        BuildFitGraph(*graph, model, kind == FRACTAL_OUTPUT_FIT2_GRAPH);
        FillFitGraph(*graph);
        return graph;
    }
    return AddPointTable(kind, reportType, model, table);
}

CReportDataItemBase* CFractalDimension::AddResultTable(int kind, const CPowerLawFit& fit,
                                                       CReportTypeData* reportType, CReportModel* model,
                                                       CReportDataItemBase* anchor) const {
    // The threshold graph never gets here, so the comparison separates the two fits.
    const bool fit2 = kind <= FRACTAL_OUTPUT_FIT2_TABLE;
    CSummaryTableBuilder table(reportType, anchor,
                               CStr(fit2 ? IDS_FRACTAL_RESULT_FIT2 : IDS_FRACTAL_RESULT_FIT1), kLeft, kRight,
                               model);
    DT2Pressure threshold;
    threshold.SetValue(m_threshold);
    // The word in brackets tells whether the threshold was entered by the user or calculated, from
    // the flag that FitSlope took over with the value.
    table.AddRowId(IDS_FRACTAL_THRESHOLD,
                   Wide(boost::wformat(L"%s (%s)") % threshold.FormatWithUnit().ToWide() %
                        CStr(m_thresholdEntered != 0 ? IDS_MODEL_ENTERED : IDS_MODEL_CALCULATED).ToWide()));
    const DT2Pressure& low = fit2 ? range2Min : range1Min;
    const DT2Pressure& high = fit2 ? range2Max : range1Max;
    // The lower limit is formatted without its unit and the upper one with it, so the unit appears
    // once in the row.
    table.AddRowId(IDS_FRACTAL_RANGE, Wide(boost::wformat(L"%s - %s") % low.FormatForEdit().ToWide() %
                                           high.FormatWithUnit().ToWide()));
    // The dimension is 3 minus the slope of the power law: a slope of 0.45 prints as 2.550.
    table.AddRowId(IDS_FRACTAL_DIMENSION, Wide(boost::wformat(L"%.3f") % (3.0 - fit.GetSlope())));
    table.AddRowId(IDS_FRACTAL_RESIDUAL, DT2PoreVolume(m_residual).FormatWithUnit());
    // If the builder has no table, the caller's anchor is passed on, so later items still have
    // something to be placed under.
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

// The caller gets here with one of the two table outputs, so a plain comparison tells the fits
// apart.
CReportDataItemBase* CFractalDimension::AddPointTable(int kind, CReportTypeData* reportType,
                                                      CReportModel* model,
                                                      CReportDataItemBase* anchor) const {
    const bool fit2 = kind == FRACTAL_OUTPUT_FIT2_TABLE;
    CColumnTableBuilder table(reportType, anchor,
                              CStr(fit2 ? IDS_FRACTAL_FIT2_TITLE : IDS_FRACTAL_FIT1_TITLE), 4, kLeft, kRight,
                              model);
    const CStr pressureUnit = DT2Pressure().GetUnitsLabel();
    const CStr volumeUnit = DT2PoreVolume().GetUnitsLabel();
    // The fitted volume stands before the measured one. The captions and the AddNumber calls below
    // have to keep the same order.
    const std::array<CStr, 4> captions{
        Wide(boost::wformat(L"%s \b(%s)") % CStr(IDS_MODEL_PRESSURE).ToWide() % pressureUnit.ToWide()),
        Wide(boost::wformat(L" \b%s \b(%s)") % CStr(IDS_FRACTAL_FITTED).ToWide() % volumeUnit.ToWide()),
        Wide(boost::wformat(L" \b%s \b(%s)") % CStr(IDS_FRACTAL_MEASURED).ToWide() % volumeUnit.ToWide()),
        Wide(boost::wformat(L" \b%s \b(%s)") % CStr(IDS_FRACTAL_DIFFERENCE).ToWide() % volumeUnit.ToWide()),
    };
    for (std::size_t i = 0; i < m_pressuresIn.size() && i < m_fitted.size(); ++i) {
        table.AddNumber(0, PressureToDisplay(m_pressuresIn[i]));
        table.AddNumber(1, VolumeToDisplay(m_fitted[i]));
        table.AddNumber(2, VolumeToDisplay(m_volumesIn[i]));
        // Fitted minus measured between the displayed values, so the column agrees with its two
        // neighbours.
        table.AddNumber(3, VolumeToDisplay(m_fitted[i]) - VolumeToDisplay(m_volumesIn[i]));
    }
    for (int c = 0; c < 4; ++c) {
        STableColumnInfo* info = table.AddCell(c, captions[static_cast<std::size_t>(c)]);
        if (!info)
            continue;
        const TFormatter<double>& formatter = c == 0 ? DT2Pressure::Formatter() : DT2PoreVolume::Formatter();
        // The format is resolved for the first point in range, in display units, or for 0 when
        // there is none. The difference column uses the format of the volumes as well.
        const double sample = m_pressuresIn.empty() ? 0.0
                              : c == 0              ? PressureToDisplay(m_pressuresIn.front())
                                                    : VolumeToDisplay(m_volumesIn.front());
        CReportTableData::ApplyColumnFormat(info, formatter.ResolveEditFormat(sample));
    }
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

// Static in effect: it depends on the current units and the threshold flag alone, so captions can
// be renewed without a fit. Nothing is changed unless both axes are given.
void CFractalDimension::SetAxisCaptions(CRSGraphAxisData* x, CRSGraphAxisData* y, bool threshold) {
    if (!x || !y)
        return;
    x->caption = Wide(boost::wformat(L"%s (%s)") %
                      CStr(threshold ? IDS_MODEL_PRESSURE_AXIS : IDS_FRACTAL_PRESSURE_AXIS).ToWide() %
                      DT2Pressure().GetUnitsLabel().ToWide());
    y->caption = Wide(boost::wformat(L"%s (%s)") %
                      CStr(threshold ? IDS_FRACTAL_THRESHOLD_Y : IDS_FRACTAL_VOLUME_AXIS).ToWide() %
                      DT2PoreVolume().GetUnitsLabel().ToWide());
}

// Creates axes, captions and styled curves without points; FillFitGraph adds those and expects the
// measured curve at index 0 and the fitted one at index 1.
void CFractalDimension::BuildFitGraph(CReportGraphData& graph, CReportModel* model, bool fit2) const {
    graph.SetTitle(CStr(fit2 ? IDS_FRACTAL_FIT2_TITLE : IDS_FRACTAL_FIT1_TITLE));
    AddAxes(graph);
    SetAxisCaptions(graph.FindAxis(1), graph.FindAxis(2), false);
    CRSGraphCurveData* measured = ReuseOrAddGraphCurve(&graph, model, 0);
    if (measured) {
        StyleCurve(*measured, CStr(IDS_FRACTAL_MEASURED), GRAPH_POINTS, kCircleMarker, kGreen);
        // The out-of-range points are shown on the interactive page and not in a report. The curve
        // needs the model for its columns and is added once, after which the measured curve owns
        // it.
        if (IsInInteractiveEditor() && model && !measured->GetLinkedCurve()) {
            auto outside = std::make_unique<CRSGraphCurveData>();
            outside->SetColumn(CURVE_SLOT_X, model->NewColumn(), 1);
            outside->SetColumn(CURVE_SLOT_Y, model->NewColumn(), 2);
            StyleCurve(*outside, CStr(), GRAPH_POINTS, 0,
                       AdjustColorSaturation(kGreen, kOutOfRangeSaturation));
            outside->SetStyleFlag(1);
            measured->AddLinkedCurve(std::move(outside));
        }
    }
    if (CRSGraphCurveData* fitted = ReuseOrAddGraphCurve(&graph, model, 1))
        StyleCurve(*fitted, CStr(IDS_FRACTAL_FITTED), GRAPH_LINE, 0, kBlue);
}

// Empties the curves before writing, so it can be called after every new fit on the same graph.
void CFractalDimension::FillFitGraph(CReportGraphData& graph) const {
    CRSGraphCurveData* measured = graph.GetCurve(0);
    CRSGraphCurveData* fitted = graph.GetCurve(1);
    ClearCurve(measured);
    ClearCurve(fitted);
    for (std::size_t i = 0; i < m_pressuresIn.size(); ++i) {
        const double x = PressureToDisplay(m_pressuresIn[i]);
        Append(measured, CURVE_SLOT_X, x);
        Append(measured, CURVE_SLOT_Y, VolumeToDisplay(m_volumesIn[i]));
        Append(fitted, CURVE_SLOT_X, x);
        // A point without a fitted value is drawn at 0, which keeps the x and y columns equally
        // long.
        Append(fitted, CURVE_SLOT_Y, VolumeToDisplay(i < m_fitted.size() ? m_fitted[i] : 0.0));
    }
    CRSGraphCurveData* outside = measured ? measured->GetLinkedCurve() : nullptr;
    if (!outside)
        return;
    // Cleared before the check below, so points left from an interactive page disappear when the
    // graph is filled outside one.
    ClearCurve(outside);
    if (!IsInInteractiveEditor())
        return;
    for (std::size_t i = 0; i < m_pressuresOut.size(); ++i) {
        Append(outside, CURVE_SLOT_X, PressureToDisplay(m_pressuresOut[i]));
        Append(outside, CURVE_SLOT_Y, VolumeToDisplay(m_volumesOut[i]));
    }
}

// Has a single curve, at index 0, where FillThresholdGraph looks for it.
void CFractalDimension::BuildThresholdGraph(CReportGraphData& graph, CReportModel* model) const {
    graph.SetTitle(CStr(IDS_FRACTAL_THRESHOLD_GRAPH));
    AddAxes(graph);
    SetAxisCaptions(graph.FindAxis(1), graph.FindAxis(2), true);
    if (CRSGraphCurveData* curve = ReuseOrAddGraphCurve(&graph, model, 0))
        StyleCurve(*curve, CStr(IDS_FRACTAL_FITTED), GRAPH_LINE_POINTS, 0, kBlue);
}

// Plots volume against the pressure above the threshold. The measured volumes are drawn, not the
// fitted ones, although the curve carries the caption of the fit.
void CFractalDimension::FillThresholdGraph(CReportGraphData& graph) const {
    CRSGraphCurveData* curve = graph.GetCurve(0);
    ClearCurve(curve);
    const double threshold = PressureToDisplay(m_threshold);
    for (std::size_t i = 0; i < m_pressuresIn.size(); ++i) {
        // Both pressures are converted before the subtraction: a threshold of 12 and a point at 20
        // in display units give an x of 8. A point exactly at the threshold gives 0 and is kept.
        const double x = PressureToDisplay(m_pressuresIn[i]) - threshold;
        if (x < 0)
            continue;
        Append(curve, CURVE_SLOT_X, x);
        Append(curve, CURVE_SLOT_Y, VolumeToDisplay(m_volumesIn[i]));
    }
}

// Prints the stored settings and does not touch the results. The second fit is listed before the
// first, as in the page order, and the same row captions serve both under their headings.
CReportDataItemBase* CFractalDimension::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                             BYTE exportFlag, CReportDataItemBase* anchor) {
    if (!reportType || !model)
        return anchor;
    CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, CStr(IDS_FRACTAL_NAME), kLeft, kRight,
                               model);
    table.AddYesNoRowId(IDS_SETTINGS_THRESHOLD_GRAPH, showThresholdGraph != 0);
    table.AddRowIds(IDS_SETTINGS_FIT2, 0);
    table.AddRowId(IDS_SETTINGS_RANGE_MIN, range2Min.FormatWithUnit());
    table.AddRowId(IDS_SETTINGS_RANGE_MAX, range2Max.FormatWithUnit());
    table.AddYesNoRowId(IDS_SETTINGS_SHOW_GRAPH, showFit2Graph != 0);
    table.AddYesNoRowId(IDS_SETTINGS_SHOW_TABLE, showFit2Table != 0);
    table.AddRowIds(IDS_SETTINGS_FIT1, 0);
    table.AddRowId(IDS_SETTINGS_RANGE_MIN, range1Min.FormatWithUnit());
    table.AddRowId(IDS_SETTINGS_RANGE_MAX, range1Max.FormatWithUnit());
    table.AddYesNoRowId(IDS_SETTINGS_SHOW_GRAPH, showFit1Graph != 0);
    table.AddYesNoRowId(IDS_SETTINGS_SHOW_TABLE, showFit1Table != 0);
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

bool CFractalDimension::Edit(CContainer* container) {
    return OpenItemEditorPage<CFractalDimensionEditor>(container, IDD_FRACTAL_EDITOR, this);
}

// The page is handed this item itself, not a copy, so what it changes there is changed in the
// item.
bool CFractalDimension::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int /*index*/) {
    return OpenInteractivePage(parent, IDD_FRACTAL_INTERACTIVE, [&](CContainer* container) {
        new CFractalDimensionInteractiveEditor(container, hub, sample, this);
    });
}
