/*
 * Keeps the settings of a regression report, stores them in a stream and turns collected samples
 * into graphs. The run first asks CollectVariables for its table, with x at position 0 and the
 * used y slots behind it without gaps; the samples are then filled for that table, and Generate
 * reads them by the same positions. SlotOfPosition leads from a table position back to the slot,
 * whose axis range the graph needs. Reading matches each stored variable with the current list, so
 * a slot works with the list's definition and not with the one in the file.
 */
#include "spc/regression/SPCRegression.h"
#include "spc/regression/SPCRegressionEdit.h"

#include "core/catalogue/FileManager.h"
#include "core/data/ByteStream.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/regression/RegressionStatistics.h"
#include "spc/report/SPCStatisticsRow.h"
#include "spc/variables/SPCVarList.h"

#include <boost/format.hpp>
#include <vector>

namespace {

constexpr UINT kIdsRegressionTypeName = 2287;
constexpr double kClearedMaximum = 1000.0;

} // namespace

// The variable is created before Clear runs, because Clear dereferences it. The other methods do
// so too without a test: an unused slot holds a cleared variable, not a null pointer.
SRegressionAxis::SRegressionAxis() : axis(DGeneric()), variable(std::make_unique<CBaseSPCVariable>()) {
    Clear();
}

SRegressionAxis::SRegressionAxis(const SRegressionAxis& other)
    : axis(other.axis), variable(other.variable->Clone()) {}

SRegressionAxis& SRegressionAxis::operator=(const SRegressionAxis& other) {
    if (this != &other) {
        axis.Assign(other.axis);
        // A clone, so that the two slots can be changed independently.
        variable = other.variable->Clone();
    }
    return *this;
}

SRegressionAxis::~SRegressionAxis() = default;

void SRegressionAxis::Clear() {
    variable->Clear();
    axis.Clear();
    axis.autoScale = 1;
    axis.minimum.SetValue(0.0);
    axis.maximum.SetValue(kClearedMaximum);
}

CSPCRegression::CSPCRegression(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                               CMakeSPCData* maker)
    : CSPCRegression(GetFileCatalogue(), file, std::move(list), maker) {}

CSPCRegression::CSPCRegression(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                               CMakeSPCData* maker)
    : CSPCReport(hub, file, std::move(list), maker) {
    // Within the constructor this call reaches the Clear of this class, even when a derived class
    // overrides it.
    Clear();
    Bind();
}

CStr CSPCRegression::GetTypeName() const {
    return CStr(kIdsRegressionTypeName);
}

// The sort order is set before the test for x, so the caller gets one in either case. Without an x
// the table stays empty, and GenerateRegression then draws nothing, even if y slots are used.
void CSPCRegression::CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& sort) const {
    sort = CSPCSampleList::kSortByTime;
    table.RemoveAll();
    if (!slots[0].IsUsed())
        return;
    for (const SRegressionAxis& slot : slots) {
        if (slot.IsUsed())
            table.AddCopy(*slot.variable);
    }
}

// Counts the used y slots until the count reaches e. With slots 1 and 3 used and slot 2 empty,
// position 1 gives slot 1, position 2 gives slot 3 and position 3 gives kSlots. Position 0, the x
// variable, gives kSlots as well, since the count starts at 1.
std::size_t CSPCRegression::SlotOfPosition(WORD e) const {
    WORD seen = 0;
    for (std::size_t slot = 1; slot < kSlots; ++slot) {
        if (!slots[slot].IsUsed())
            continue;
        if (++seen == e)
            return slot;
    }
    return kSlots;
}

bool CSPCRegression::Edit(CWnd* parent) {
    CSPCRegressionEdit editor(parent, this);
    return editor.RunModal();
}

void CSPCRegression::Clear() {
    CSPCReport::Clear();
    SetText(GetTypeName());
    labelPoints = 0;
    for (SRegressionAxis& slot : slots)
        slot.Clear();
}

std::size_t CSPCRegression::GetSize() const {
    // The 2 bytes are labelPoints; this sum has to follow what WriteBody writes.
    std::size_t size = CSPCReport::GetSize() + 2;
    for (const SRegressionAxis& slot : slots)
        size += slot.GetSize();
    return size;
}

// The match is cloned into the slot, so later changes to the list's own object do not reach the
// report. The axis range stays in both cases.
void CSPCRegression::MatchListVariable(SRegressionAxis& slot) {
    if (const CBaseSPCVariable* found = FindListVariable(*slot.variable))
        slot.SetVariable(*found);
    else
        slot.variable->Clear();
}

// Reads in the order of WriteBody: the base's part, labelPoints, then variable and axis for each
// slot. A change to one of the two methods needs the same change in the other and in GetSize.
WORD CSPCRegression::ReadBody(std::istream& is) {
    if (CSPCReport::ReadBody(is) == 0)
        return 0;
    NStream::Read(is, labelPoints);
    // Every slot is read, also after a failure: the stream's state tells the caller.
    for (SRegressionAxis& slot : slots) {
        slot.variable->Read(is);
        slot.axis.Read(is);
        MatchListVariable(slot);
    }
    return is ? 1 : 0;
}

WORD CSPCRegression::WriteBody(std::ostream& os) {
    if (CSPCReport::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, labelPoints);
    for (SRegressionAxis& slot : slots) {
        slot.variable->Write(os);
        slot.axis.Write(os);
    }
    return os ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The pairs: one scatter graph per y variable of the run with its least-squares line, and under
// each graph a one-row table of the line's statistics.

namespace {

constexpr int kRegressionLeft = 75;
constexpr int kRegressionRight = 775;
constexpr unsigned kRegressionHeight = 650;
constexpr int kRegressionGraphGap = 18;
constexpr int kRegressionTableGap = 6;
constexpr int kRegressionTableHeight = 14;
constexpr DWORD kRegressionXAxis = 1;
constexpr DWORD kRegressionYAxis = 2;
// A COLORREF holds red in its lowest byte and blue in its third, the reverse of the usual RRGGBB
// notation.
constexpr COLORREF kRegressionRed = 0x0000FF;
constexpr COLORREF kRegressionBlue = 0xFF0000;

constexpr UINT kIdsRegressionTitle = 2310;
constexpr UINT kIdsSlope = 2311;
constexpr UINT kIdsIntercept = 2312;
constexpr UINT kIdsCorrelation = 2313;
constexpr UINT kIdsPoints = 2314;
constexpr UINT kIdsRegressionTable = 2590;
constexpr UINT kIdsRegressionCurve = 2591;

// With automatic scaling the axis keeps its automatic limits. Otherwise both are switched off and
// the entered limits are converted to display units, because the plotted points are display values
// too.
void ScaleRegressionAxis(CRSGraphAxisData& axis, const CGraphAxisOptions& options) {
    axis.linear = 1;
    if (options.autoScale != 0)
        return;
    axis.autoMinimum = 0;
    axis.autoMaximum = 0;
    axis.manualMinimum = options.minimum.GetFormatter().ToDisplay(options.minimum.GetValue());
    axis.manualMaximum = options.maximum.GetFormatter().ToDisplay(options.maximum.GetValue());
}

void AddRegressionTable(CReportTypeData& type, CReportModel& model, CReportGraphData& graph, WORD e,
                        const SSPCRegressionStatistics& s) {
    AddSPCStatisticsRow(
        type, model, graph, CStr(FormatFromResource(kIdsRegressionTable) % e),
        SSPCRowPlace{kRegressionLeft, kRegressionRight, kRegressionTableHeight, kRegressionTableGap},
        {{CStr(FormatFromResource(kIdsSlope) % s.slope), 150},
         {CStr(FormatFromResource(kIdsIntercept) % s.intercept), 150},
         {CStr(FormatFromResource(kIdsCorrelation) % s.correlation), 250},
         // A plain count: a list holds up to 65,535 files.
         {CStr(FormatFromResource(kIdsPoints) % s.count), 150}});
}

struct SRegressionPoints {
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<CStr> labels;
};

// A sample counts only if it has both values, so the three vectors stay equally long. The label is
// the sample's number in the whole list: if sample 3 of 4 lacks its y, the labels are 1, 2 and 4,
// and the table reports 3 points.
SRegressionPoints CollectRegressionPoints(const CSPCSampleList& samples, WORD e) {
    SRegressionPoints points;
    const WORD count = samples.GetSampleCount();
    for (WORD i = 0; i < count; ++i) {
        if (!samples.HasValue(i, 0) || !samples.HasValue(i, e))
            continue;
        points.xs.push_back(samples.GetDisplayValue(i, 0));
        points.ys.push_back(samples.GetDisplayValue(i, e));
        points.labels.push_back(CStr(boost::wformat(L"%d") % (i + 1)));
    }
    return points;
}

} // namespace

// The null result means that no job is left to step, so the run goes on to its next stage.
CInteruptFunc* CSPCRegression::Generate(CReportTypeData* type, CReportModel* model) {
    GenerateRegression(type, model);
    return nullptr;
}

void CSPCRegression::GenerateRegression(CReportTypeData* type, CReportModel* model) {
    const CSPCSampleList& samples = GetSamples();
    const WORD n = samples.GetVariableCount();
    // Without a y variable there is no pair (and no height to share).
    if (!type || !model || n < 2)
        return;
    // The graphs share 650 units by integer division: one y variable gets 650, two get 325 each,
    // three get 216 each. The gaps and the tables are not part of this sum.
    const int height = static_cast<int>(kRegressionHeight / (n - 1u));
    const CBaseSPCVariable& xVariable = *samples.GetVariable(0);
    CReportGraphData* previous = nullptr;
    for (WORD e = 1; e < n; ++e) {
        const CBaseSPCVariable& yVariable = *samples.GetVariable(e);
        const std::size_t slot = SlotOfPosition(e);
        // Table positions have no gaps but slots may, so the axis range is looked up through the
        // slot. Without a match e itself serves as index, since kSlots lies past the end of the
        // array.
        const SRegressionAxis& yOptions = slots[slot < kSlots ? slot : e];
        CReportGraphData* graph = type->AddGraph();
        if (!graph)
            return;
        graph->SetRect(RECT{kRegressionLeft, 0, kRegressionRight, height}, true);
        if (previous)
            graph->AnchorTo(previous, kRegressionGraphGap);
        else
            graph->ClearAnchors();
        // Set before the test for points, so that the next graph is anchored below this one even
        // when it stays empty.
        previous = graph;
        graph->SetTitle(CStr(FormatFromResource(kIdsRegressionTitle) % yVariable.GetNameText() %
                             xVariable.GetNameText()));
        const SRegressionPoints points = CollectRegressionPoints(samples, e);
        // A pair without a complete sample keeps its titled frame, but gets no axes, curve, line
        // or table.
        if (points.xs.empty())
            continue;
        if (CRSGraphAxisData* xAxis =
                graph->AddAxis(GRAPH_AXIS_BOTTOM, kRegressionXAxis, xVariable.GetAxisText())) {
            ScaleRegressionAxis(*xAxis, slots[0].axis);
            ApplyPreparedAxisGrid(true, *xAxis);
        }
        if (CRSGraphAxisData* yAxis =
                graph->AddAxis(GRAPH_AXIS_LEFT, kRegressionYAxis, yVariable.GetAxisText())) {
            ScaleRegressionAxis(*yAxis, yOptions.axis);
            ApplyPreparedAxisGrid(false, *yAxis);
        }
        CDataSetColumn* x = model->NewColumn();
        CDataSetColumn* y = model->NewColumn();
        CDataSetColumn* labels = model->NewColumn();
        // Ends the whole report, not just this pair; the graphs added so far remain.
        if (!x || !y || !labels)
            return;
        x->AppendNumbers(points.xs.data(), static_cast<int>(points.xs.size()));
        y->AppendNumbers(points.ys.data(), static_cast<int>(points.ys.size()));
        y->SetName(yVariable.GetNameText());
        if (labelPoints != 0) {
            for (const CStr& label : points.labels)
                labels->AppendString(label);
        }
        // Computed from the display values, so slope and intercept fit the axes as drawn and can
        // go straight into the overlay line.
        const SSPCRegressionStatistics s = ComputeSPCRegression(points.xs, points.ys);
        CRSGraphCurveData* curve = graph->AddCurve(CStr(FormatFromResource(kIdsRegressionCurve) % e), x,
                                                   kRegressionXAxis, y, kRegressionYAxis, nullptr, 0);
        if (curve) {
            curve->SetStyleFlag(0);
            curve->SetGraphType(GRAPH_POINTS);
            curve->SetMarker(1);
            curve->SetColor(kRegressionBlue);
            curve->SetMarkerColor(kRegressionBlue);
            curve->SetLineStyle(0);
            curve->legendFlag = 1;
            if (labelPoints != 0)
                curve->SetColumn(CURVE_SLOT_LABELS, labels, 0);
            curve->Show();
        }
        // The line is tied to the same two axis ids as the curve, and is added even when the curve
        // could not be.
        if (CRSGraphOverlayData* line =
                graph->AddOverlayLine(s.slope, s.intercept, kRegressionXAxis, kRegressionYAxis)) {
            line->lineColour = static_cast<std::int32_t>(kRegressionRed);
            line->lineStyle = 0;
            line->visible = 1;
        }
        AddRegressionTable(*type, *model, *graph, e, s);
    }
}
