/*
 * Stores the settings of the control-chart report and draws its charts. CollectVariables turns the
 * used chart slots into a table without gaps, the run's samples are indexed by that table, and
 * SlotOfVariable leads from a table index back to the slot with the settings. GenerateControlChart
 * then builds, for each variable, a graph with axes, centre and limit lines and a curve, followed
 * by a row of statistics. After reading, each stored variable is matched against the list the
 * report was given, so a chart does not keep one the list no longer has.
 */
#include "spc/control/SPCControl.h"
#include "spc/control/SPCControlEdit.h"

#include "core/catalogue/FileManager.h"
#include "core/data/ByteStream.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/report/SPCStatistics.h"
#include "spc/report/SPCStatisticsRow.h"
#include "spc/variables/SPCVarList.h"
#include <boost/format.hpp>
#include <vector>

namespace {

constexpr UINT kIdsTypeName = 2288;

} // namespace

CSPCControl::CSPCControl(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker)
    : CSPCControl(GetFileCatalogue(), file, std::move(list), maker) {}

// Inside a constructor the call to Clear runs this class's version, so the charts, the axis type
// and the title text have their defaults before Bind.
CSPCControl::CSPCControl(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                         CMakeSPCData* maker)
    : CSPCReport(hub, file, std::move(list), maker) {
    Clear();
    Bind();
}

CStr CSPCControl::GetTypeName() const {
    return CStr(kIdsTypeName);
}

// Variables are added in slot order and unused slots are skipped. SlotOfVariable counts by the
// same rule, so the two must change together.
void CSPCControl::CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& sort) const {
    sort = CSPCSampleList::SortFromStored(xAxisType);
    table.RemoveAll();
    for (const CControlGraph& chart : charts) {
        if (chart.IsUsed())
            table.AddCopy(chart.GetVariable());
    }
}

// Counts used slots until it reaches m. With slots 0 and 2 used, m = 0 gives 0 and m = 1 gives 2;
// m = 2 finds nothing and gives kCharts, which is no valid index.
std::size_t CSPCControl::SlotOfVariable(WORD m) const {
    WORD seen = 0;
    for (std::size_t slot = 0; slot < kCharts; ++slot) {
        if (!charts[slot].IsUsed())
            continue;
        if (seen == m)
            return slot;
        ++seen;
    }
    return kCharts;
}

bool CSPCControl::Edit(CWnd* parent) {
    CSPCControlEdit editor(parent, this);
    return editor.RunModal();
}

// The base is cleared first, so the title text and the axis type set afterwards are the ones that
// remain.
void CSPCControl::Clear() {
    CSPCReport::Clear();
    SetText(GetTypeName());
    xAxisType = CSPCSampleList::kSortByTime;
    for (CControlGraph& chart : charts)
        chart.Clear();
}

// The 2 added to the base's size is the stored axis type, a short.
std::size_t CSPCControl::GetSize() const {
    std::size_t size = CSPCReport::GetSize() + 2;
    for (const CControlGraph& chart : charts)
        size += chart.GetSize();
    return size;
}

// Clearing drops the chart's axis range and lines along with its variable, so the slot then counts
// as unused.
void CSPCControl::MatchListVariable(CControlGraph& chart) {
    if (const CBaseSPCVariable* found = FindListVariable(chart.GetVariable()))
        chart.SetVariable(*found);
    else
        chart.Clear();
}

WORD CSPCControl::ReadBody(std::istream& is) {
    if (CSPCReport::ReadBody(is) == 0)
        return 0;
    short type = 0;
    if (!NStream::Read(is, type))
        return 0;
    xAxisType = CSPCSampleList::SortFromStored(type);
    // Reads a fixed number of charts. One that cannot be read ends the loop before it is matched
    // to the list, and the result then depends on the state of the stream.
    for (CControlGraph& chart : charts) {
        if (chart.Read(is) == 0)
            break;
        MatchListVariable(chart);
    }
    return is ? 1 : 0;
}

WORD CSPCControl::WriteBody(std::ostream& os) {
    if (CSPCReport::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, xAxisType);
    // Unused charts are written too, because ReadBody expects kCharts of them and no count is
    // stored.
    for (CControlGraph& chart : charts)
        chart.Write(os);
    return os ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The charts: one graph per variable of the run with its centre and limit lines, and under each
// graph a one-row table of its statistics.

namespace {

constexpr int kLeft = 75;
constexpr int kRight = 775;
// Shared by all graphs of the report: one gets 650, two get 325 each and three get 216 each, the
// remainder being dropped.
constexpr unsigned kChartsHeight = 650;
constexpr int kGraphGap = 18;
constexpr int kTableGap = 6;
constexpr int kTableHeight = 14;
// These two ids tie the parts of a graph together: the axes are added under them, and the curve
// and the overlay lines name them to be placed on the same scales.
constexpr DWORD kXAxis = 1;
constexpr DWORD kYAxis = 2;
// A COLORREF holds red in its lowest byte and blue in its third, the reverse of the usual RGB
// notation.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr BYTE kCurveAndPoints = 3;
constexpr BYTE kCircle = 1;
constexpr std::int32_t kDashed = 1;

constexpr UINT kIdsGraphTitle = 2299;
constexpr UINT kIdsMean = 2302;
constexpr UINT kIdsDeviation = 2303;
constexpr UINT kIdsVariation = 2304;
constexpr UINT kIdsCount = 2306;
constexpr UINT kIdsCurveName = 2307;
constexpr UINT kIdsTableTitle = 2308;

// The table needs SortFromStored to give 0 to 4; a new sort order needs a caption here as well.
UINT XAxisCaptionId(CSPCSampleList::ESort sort) {
    static constexpr UINT kIds[] = {2300, 2301, 2318, 2319, 2320};
    return kIds[CSPCSampleList::SortFromStored(sort)];
}

// Draws a centre or limit line at height y of the left axis. If the graph gives no overlay line,
// the chart simply goes without it.
void AddLine(CReportGraphData& graph, double y, std::int32_t style) {
    CRSGraphOverlayData* line = graph.AddOverlayLine(0.0, y, kXAxis, kYAxis);
    if (!line)
        return;
    line->lineColour = static_cast<std::int32_t>(kRed);
    line->lineStyle = style;
    line->visible = 1;
}

// The four cell widths, 160 + 220 + 160 + 160, add up to 700, which is kRight minus kLeft; a
// change to one must be balanced in the others.
void AddStatisticsTable(CReportTypeData& type, CReportModel& model, CReportGraphData& graph, WORD m,
                        const SSPCStatistics& s) {
    AddSPCStatisticsRow(type, model, graph, CStr(FormatFromResource(kIdsTableTitle) % m),
                        SSPCRowPlace{kLeft, kRight, kTableHeight, kTableGap},
                        {{CStr(FormatFromResource(kIdsMean) % s.mean), 160},
                         {CStr(FormatFromResource(kIdsDeviation) % s.deviation), 220},
                         {CStr(FormatFromResource(kIdsVariation) % s.variation), 160},
                         // A plain count: a list holds up to 65,535 files.
                         {CStr(FormatFromResource(kIdsCount) % s.count), 160}});
}

} // namespace

CInteruptFunc* CSPCControl::Generate(CReportTypeData* type, CReportModel* model) {
    GenerateControlChart(type, model);
    return nullptr;
}

// Works from the variables of the collected samples, not from the chart slots. With no variables
// it returns before the height is divided by their number. If a graph or a data column cannot be
// made it stops, and the graphs finished before stay in the report.
void CSPCControl::GenerateControlChart(CReportTypeData* type, CReportModel* model) {
    const CSPCSampleList& samples = GetSamples();
    const WORD n = samples.GetVariableCount();
    if (!type || !model || n == 0)
        return;
    const auto sort = CSPCSampleList::SortFromStored(xAxisType);
    const int height = static_cast<int>(kChartsHeight / n);
    const CStr xCaption(XAxisCaptionId(sort));
    const WORD count = samples.GetSampleCount();
    CReportGraphData* previous = nullptr;
    for (WORD m = 0; m < n; ++m) {
        const CBaseSPCVariable& variable = *samples.GetVariable(m);
        const std::size_t slot = SlotOfVariable(m);
        // Slot 0 stands in when no slot matches, which keeps the index inside the array.
        const CControlGraph& chart = charts[slot < kCharts ? slot : 0];
        CReportGraphData* graph = type->AddGraph();
        if (!graph)
            return;
        graph->SetRect(RECT{kLeft, 0, kRight, height}, true);
        // Only the first graph stands free; each later one is anchored to the graph before it, so
        // the top of 0 in its rectangle is not its final place.
        if (previous)
            graph->AnchorTo(previous, kGraphGap);
        else
            graph->ClearAnchors();
        // Set before the test for empty data, so that a graph without points still serves as the
        // anchor of the next one.
        previous = graph;
        graph->SetTitle(CStr(FormatFromResource(kIdsGraphTitle) % variable.GetNameText() % xCaption));
        std::vector<double> xs;
        std::vector<double> ys;
        for (WORD i = 0; i < count; ++i) {
            // A sample needs both a value and a place on the chosen axis. Skipping it here keeps
            // xs and ys equally long, so that their entries pair up in the curve.
            if (!samples.HasValue(i, m) || !samples.IsOnAxis(sort, i))
                continue;
            xs.push_back(samples.GetXPosition(sort, i));
            ys.push_back(samples.GetDisplayValue(i, m));
        }
        // Without points the graph keeps its place and title but gets no axes, lines, curve or
        // table.
        if (ys.empty())
            continue;
        CRSGraphAxisData* xAxis = graph->AddAxis(GRAPH_AXIS_BOTTOM, kXAxis, xCaption);
        // For these two orders the axis is fixed from 0 to count + 1: 20 samples give 0 to 21. The
        // count includes samples skipped above, so all charts of the report share the same x
        // range.
        if (xAxis && (sort == CSPCSampleList::kSortByTime || sort == CSPCSampleList::kSortByName)) {
            xAxis->autoMinimum = 0;
            xAxis->autoMaximum = 0;
            xAxis->manualMinimum = 0.0;
            xAxis->manualMaximum = static_cast<double>(count) + 1.0;
            // Sample numbers: a tick at each sample, none between two.
            xAxis->wholeSteps = 1;
        }
        if (xAxis) {
            xAxis->linear = 1;
            // Years are written as years: "2026.5", not "2,026.5".
            xAxis->groupDigits = sort == CSPCSampleList::kSortDate ? 0 : 1;
            ApplyPreparedAxisGrid(true, *xAxis);
        }
        CRSGraphAxisData* yAxis = graph->AddAxis(GRAPH_AXIS_LEFT, kYAxis, variable.GetAxisText());
        if (yAxis) {
            yAxis->linear = 1;
            // Only a chart with automatic scaling turned off imposes its own range; otherwise the
            // axis keeps its automatic limits.
            if (chart.axis.autoScale == 0) {
                yAxis->autoMinimum = 0;
                yAxis->autoMaximum = 0;
                yAxis->manualMinimum = chart.axis.minimum.GetValue();
                yAxis->manualMaximum = chart.axis.maximum.GetValue();
            }
            ApplyPreparedAxisGrid(false, *yAxis);
        }
        CDataSetColumn* x = model->NewColumn();
        CDataSetColumn* y = model->NewColumn();
        if (!x || !y)
            return;
        // The sizes fit an int, as there are at most as many points as samples and those are
        // counted in a WORD.
        x->AppendNumbers(xs.data(), static_cast<int>(xs.size()));
        y->AppendNumbers(ys.data(), static_cast<int>(ys.size()));
        y->SetName(variable.GetNameText());
        // Computed from the display values of the plotted points alone, so the lines and the table
        // are in the units of the y axis and ignore skipped samples.
        const SSPCStatistics s = ComputeSPCStatistics(ys);
        if (chart.centerMode == CControlGraph::kCenterAtMean)
            AddLine(*graph, s.mean, 0);
        else if (chart.centerMode == CControlGraph::kCenterAtValue)
            AddLine(*graph, chart.centerValue.GetValue(), 0);
        // Sigma limits lie around the mean even when the centre line stands at a typed value. With
        // mean 10, deviation 0.5 and sigma 3 they are at 11.5 and 8.5. Mode kNoLimits matches
        // neither branch and draws none.
        if (chart.limitMode == CControlGraph::kLimitsAtSigma) {
            const double sigma = chart.sigma.GetValue();
            AddLine(*graph, s.mean + sigma * s.deviation, kDashed);
            AddLine(*graph, s.mean - sigma * s.deviation, kDashed);
        } else if (chart.limitMode == CControlGraph::kLimitsAtValues) {
            AddLine(*graph, chart.limit1.GetValue(), kDashed);
            AddLine(*graph, chart.limit2.GetValue(), kDashed);
        }
        CRSGraphCurveData* curve =
            graph->AddCurve(CStr(FormatFromResource(kIdsCurveName) % m), x, kXAxis, y, kYAxis, nullptr, 0);
        if (curve) {
            curve->SetStyleFlag(0);
            curve->SetGraphType(kCurveAndPoints);
            curve->SetMarker(kCircle);
            curve->SetColor(kBlue);
            curve->SetMarkerColor(kBlue);
            curve->SetLineStyle(0);
            curve->legendFlag = 1;
            curve->Show();
        }
        AddStatisticsTable(*type, *model, *graph, m, s);
    }
}
