/*
 * Compares successive re-intrusions of a sample and reports the outcome as tables, two line graphs
 * and a surface. OnCalculate turns each re-intrusion into a volume table over pore size and makes
 * one result from each neighbouring pair of tables that have points. OnGenerate maps a page number
 * to an enabled output and draws it from those results, so the calculation must run first. Graphs
 * are handled in two steps, setup for axes and curves and then filling, which lets the interactive
 * page refill a graph without building it anew.
 */
#include "hgreports/reverberi/ReverberiReport.h"

#include "core/data/ByteStream.h"
#include "core/numeric/InterpTable.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/items/ItemFieldReader.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/GraphCurveStyle.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Pore sizes by the prepared data's columns: pore size and cumulative specific volume.
constexpr int kPoreSizeColumn = 3;
constexpr int kVolumeColumn = 1;
// The prepared column of the log-differential intrusion, whose caption the kind 1 and 2 axes use.
constexpr int kLogDifferentialColumn = 7;
// These codes are compared with the active unit of CircleArea_T to choose between the radius and
// diameter wording.
constexpr short kPoreSizeCodeRadius = 3;
constexpr short kPoreSizeCodeDiameter = 2;
constexpr int kColumnWidth = 100;
// Sizes the caption array in GenerateTable and bounds its column loop; the AddText calls there use
// columns 0 to 5 and have to be kept in step.
constexpr int kTableColumns = 6;

// Axis identifiers within one graph. The fill methods find their axes again by these numbers, and
// CreateSurface ties the surface to all three.
constexpr DWORD kSizeAxis = 1;
constexpr DWORD kValueAxis = 2;
constexpr DWORD kStartSizeAxis = 4;

// Opens a range to the formatter's own limits. Reset uses it so that the start-size and axis
// ranges begin at their widest.
void ToLimits(TFormattedNumeric<double>& minimum, TFormattedNumeric<double>& maximum) {
    minimum.SetValue(minimum.GetFormatter().GetMinimum());
    maximum.SetValue(maximum.GetFormatter().GetMaximum());
}

// a <= b as the user reads them: the same text on screen, or b greater.
bool IsNotAbove(const TFormattedNumeric<double>& a, const TFormattedNumeric<double>& b) {
    // The texts are compared first, so values that differ only beyond the shown digits count as
    // equal. With two decimals, 5.004 and 5.001 both read 5.00, and 5.004 is then not above 5.001.
    return a.FormatForDisplay() == b.FormatForDisplay() || b.GetValue() > a.GetValue();
}

// a >= b as the user reads them.
bool IsNotBelow(const TFormattedNumeric<double>& a, const TFormattedNumeric<double>& b) {
    return a.FormatForDisplay() == b.FormatForDisplay() || a.GetValue() > b.GetValue();
}

CStr Trimmed(CStr text) {
    text.Trim();
    return text;
}

CStr WithUnit(const TFormattedNumeric<double>& value) {
    CStr text = Trimmed(value.FormatForDisplay());
    const CStr unit = value.GetUnitsLabel();
    // A value without a unit gets no trailing space.
    if (!unit.IsEmpty()) {
        text += u' ';
        text += unit;
    }
    return text;
}

// "minimum - maximum unit".
CStr FormatValueRange(const TFormattedNumeric<double>& minimum, const TFormattedNumeric<double>& maximum) {
    return CStr(boost::wformat(L"%s - %s") % Trimmed(minimum.FormatForDisplay()).ToWide() %
                WithUnit(maximum).ToWide());
}

CStr PoreSizeLabel(int style) {
    return CBaseUnits::Instance().GetLabel(UnitExpression(CircleArea_T::Instance()), style);
}

CStr UnitCaption(UINT formatId, const CStr& unit) {
    return CStr(FormatFromResource(formatId) % unit.ToWide());
}

// "<word> <pore-size label> (<unit>)".
CStr SizeCaption(UINT wordId) {
    return CStr(boost::wformat(L"%s %s (%s)") % CStr(wordId).ToWide() % PoreSizeLabel(0).ToWide() %
                DHGPoreSize().GetUnitsLabel().ToWide());
}

CStr DistributionCaption(UINT formatId, const CStr& unit) {
    return CStr(boost::wformat(L"%s (%s)") % UnitCaption(formatId, PoreSizeLabel(1)).ToWide() %
                unit.ToWide());
}

// Lets the fill methods renew the caption of an existing axis, for instance with another unit
// label; a graph without that axis is left as it is.
void SetAxisCaption(CReportGraphData* graph, DWORD axisId, const CStr& caption) {
    if (CRSGraphAxisData* axis = graph->FindAxis(axisId))
        axis->caption = caption;
}

// Converts through the value's own formatter. Curve points go through the same kind of conversion,
// so axis limits and points share one unit.
double ToDisplay(const TFormattedNumeric<double>& value) {
    return value.GetFormatter().ToDisplay(value.GetValue());
}

void FillColumn(CDataSetColumn* column, const std::vector<double>& values) {
    if (!column)
        return;
    // Cleared before the check for values, so an empty vector empties the column instead of
    // leaving its old numbers.
    column->Clear();
    if (!values.empty())
        column->AppendNumbers(values.data(), static_cast<int>(values.size()));
}

// One cycle's table: the extrusion end point before the re-intrusion (when there is one), then
// the re-intrusion's points, as the backward envelope over the pore sizes.
struct SCycleTable {
    CInterpTable table{1};
    bool hasExtrusionPoint = false;
    double firstSize = 0;
};

// Expects the index of a re-intrusion, with its extrusion directly before it: for data set 4 the
// starting point comes from set 3. The index must be at least 1, since 0 would wrap around when 1
// is subtracted.
SCycleTable MakeCycleTable(const CT2PreparedData& data, WORD intrusion) {
    SCycleTable cycle;
    const WORD extrusion = static_cast<WORD>(intrusion - 1);
    const WORD points = data.GetPointCount(intrusion);
    const WORD before = data.GetPointCount(extrusion);
    cycle.hasExtrusionPoint = before > 0;
    // Ten re-intrusion points after a non-empty extrusion make 11 entries. With neither, the
    // returned table is still empty, which OnCalculate recognises by its count.
    const std::uint32_t m = points + (cycle.hasExtrusionPoint ? 1u : 0u);
    if (m == 0)
        return cycle;
    CNumArray x(m);
    CNumArray y(m);
    std::uint32_t j = 0;
    if (cycle.hasExtrusionPoint) {
        // The extrusion's last row is where the re-intrusion sets out, so it goes in front of the
        // re-intrusion's own points.
        const CPorosityInfo& last = data.GetRow(extrusion, static_cast<WORD>(before - 1));
        x[j] = last.Get(kPoreSizeColumn);
        y[j] = last.Get(kVolumeColumn);
        ++j;
    }
    for (WORD p = 0; p < points; ++p, ++j) {
        const CPorosityInfo& row = data.GetRow(intrusion, p);
        x[j] = row.Get(kPoreSizeColumn);
        y[j] = row.Get(kVolumeColumn);
    }
    // This is the extrusion's end point when there is one, otherwise the re-intrusion's first
    // point. OnCalculate reads hasExtrusionPoint to tell the two apart.
    cycle.firstSize = x[0];
    cycle.table.SetEnvelopeBackward(x, y);
    return cycle;
}

} // namespace

CReverberiReport::CReverberiReport() {
    SetTitle(CStr(IDS_REVERBERI_TITLE));
    CReverberiReport::Reset();
}

void CReverberiReport::Reset() {
    CT2Report::Reset();
    m_tableOutput = 0;
    m_graphOutput.fill(0);
    m_allStartSizes.fill(0);
    m_autoSizeAxis.fill(0);
    for (std::size_t k = 0; k < kKinds; ++k) {
        ToLimits(m_startMin[k], m_startMax[k]);
        ToLimits(m_axisMin[k], m_axisMax[k]);
    }
}

// With 2-byte words and 8-byte doubles this gives 1 + 22 + 112 = 135 bytes. A field added to
// WriteBody has to be counted here too.
std::size_t CReverberiReport::GetSize() const {
    // Version byte, enabled word, ten switches and flags, twelve sizes, the pressure range.
    return 1 + sizeof(WORD) * 11 + sizeof(double) * 14;
}

// Reads in exactly the order WriteBody uses: the table switch, three groups of flags by kind, then
// for each kind the start minimum and maximum followed by the axis minimum and maximum. Changing
// the order in one method alone would put values into the wrong fields.
WORD CReverberiReport::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    bool ok = true;
    m_tableOutput = ReadNextField<WORD>(is, ok);
    for (auto* flags : {&m_graphOutput, &m_allStartSizes, &m_autoSizeAxis}) {
        for (WORD& flag : *flags)
            flag = ReadNextField<WORD>(is, ok);
    }
    for (std::size_t k = 0; k < kKinds; ++k) {
        for (DHGPoreSize* size : {&m_startMin[k], &m_startMax[k], &m_axisMin[k], &m_axisMax[k]})
            size->SetValue(ReadNextField<double>(is, ok));
    }
    // Bodies before version 2 end without a pressure range, and the item then keeps the one it
    // has.
    if (ok && version >= 2) {
        TRange pressure = GetPressureRange();
        pressure.first.SetValue(ReadNextField<double>(is, ok));
        pressure.second.SetValue(ReadNextField<double>(is, ok));
        // Both limits are set together once both have been read, so a stream that ends between
        // them does not leave a half-changed range.
        if (ok)
            SetPressureRange(pressure.first, pressure.second);
    }
    return ok && is ? 1 : 0;
}

WORD CReverberiReport::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    // From here on the ok chain stops writing at the first failure, so nothing more is put behind
    // a missing field.
    bool ok = NStream::Write(os, m_tableOutput);
    for (const auto* flags : {&m_graphOutput, &m_allStartSizes, &m_autoSizeAxis}) {
        for (WORD flag : *flags)
            ok = ok && NStream::Write(os, flag);
    }
    for (std::size_t k = 0; k < kKinds; ++k) {
        for (const DHGPoreSize* size : {&m_startMin[k], &m_startMax[k], &m_axisMin[k], &m_axisMax[k]})
            ok = ok && NStream::Write(os, size->GetValue());
    }
    // Written last, because ReadBody expects the range at the end and skips it for older versions.
    const TRange pressure = GetPressureRange();
    ok =
        ok && NStream::Write(os, pressure.first.GetValue()) && NStream::Write(os, pressure.second.GetValue());
    return ok && os ? 1 : 0;
}

// ---- Calculation ----

bool CReverberiReport::OnCalculate(CT2PreparedData& data) {
    const int n = data.GetDataSetCount();
    // The first intrusion is left out and each further cycle takes two data sets. Five sets give
    // (5 - 1) / 2 = 2 cycles, built from sets 2 and 4; six also give 2, as a final extrusion has
    // no re-intrusion after it.
    const int cycles = n > 0 ? (n - 1) / 2 : 0;
    // At least three intrusions: two pairs of tables make one result.
    if (cycles < 2)
        return false;
    m_results.clear();
    // Neighbouring pairs number one fewer than the cycles, so this is the most results the loop
    // can add.
    m_results.reserve(static_cast<std::size_t>(cycles - 1));
    SCycleTable previous;
    for (int k = 0; k < cycles; ++k) {
        SCycleTable current = MakeCycleTable(data, static_cast<WORD>(2 * k + 2));
        // A re-intrusion that starts below the last start size begins a new series. Without an
        // extrusion point the cycle's first point is its own intrusion's and is no such sign.
        if (current.hasExtrusionPoint && !m_results.empty() &&
            m_results.back().startSize.GetValue() > current.firstSize)
            m_results.clear();
        // A cycle without any points gives no result for either of its pairs.
        if (k > 0 && previous.table.GetCount() > 0 && current.table.GetCount() > 0)
            m_results.emplace_back(previous.table, current.table);
        // Handed on even when the cycle is empty, so the next cycle is not paired across the gap.
        // If cycle 1 of cycles 0 to 3 has no points, only the pair 2 and 3 gives a result.
        previous = std::move(current);
    }
    // True does not promise results: when no pair had points the list is empty, and OnGenerate
    // turns that into the error text.
    return true;
}

// ---- Pages ----

int CReverberiReport::GetOutputCount() const {
    // Must count the same switches that GetOutputKind walks through, or page numbers and outputs
    // would no longer match.
    int count = m_tableOutput != 0 ? 1 : 0;
    for (WORD output : m_graphOutput)
        count += output != 0 ? 1 : 0;
    return count;
}

WORD CReverberiReport::GetOutputKind(WORD page) const {
    // Pages run through the enabled outputs, tables first and then the graphs by kind. With tables
    // off and graphs 0 and 2 on, page 1 passes kind 0, skips kind 1 and returns kind 2.
    int index = page;
    if (m_tableOutput != 0) {
        if (index == 0)
            return kKindTables;
        --index;
    }
    for (WORD kind = 0; kind < kKinds; ++kind) {
        if (m_graphOutput[kind] == 0)
            continue;
        if (index == 0)
            return kind;
        --index;
    }
    // A page number beyond the enabled outputs is answered with the tables.
    return kKindTables;
}

CStr CReverberiReport::GetPageTitle(WORD page) const {
    const WORD kind = GetOutputKind(page);
    CStr title(IDS_REVERBERI_PAGE_TITLE);
    // The graph names are found by adding the kind to the first identifier, so their strings have
    // to stay consecutive and in kind order.
    title += CStr(kind == kKindTables ? IDS_REVERBERI_PAGE_TABLES : IDS_REVERBERI_PAGE_GRAPH + kind);
    return title;
}

CStr CReverberiReport::GetInteractiveEditorName(int /*index*/) const {
    return CStr(IDS_REVERBERI_TITLE);
}

void CReverberiReport::EnableAllOutputs() {
    m_tableOutput = 1;
    m_graphOutput.fill(1);
}

// The preset number makes no difference here; whichever is asked for, tables and graphs are
// switched on.
void CReverberiReport::ApplyPreset(int /*value*/) {
    EnableAllOutputs();
}

CReportDataItemBase* CReverberiReport::OnGenerate(WORD page, CT2PreparedData& /*data*/,
                                                  CReportTypeData* reportType, CReportModel* model,
                                                  CReportDataItemBase* anchor) {
    if (m_results.empty()) {
        // The general message is added only when nothing else has been reported, so a more exact
        // error from before stays the one shown.
        if (GetErrors().empty())
            AddErrorId(IDS_REVERBERI_NO_RESULTS);
        return DoError(reportType, model, anchor);
    }
    if (!reportType || !model)
        return anchor;
    const WORD kind = GetOutputKind(page);
    if (kind == kKindTables)
        return GenerateTable(reportType, model, anchor);
    return GenerateGraph(kind, reportType, model, anchor);
}

// Names both a result's table and its curve, so a reader can match the two by the start size.
CStr CReverberiReport::GetResultName(const CReverberiRow& result) const {
    return CStr(boost::wformat(L"%s %s: %s") % CStr(IDS_REVERBERI_START).ToWide() %
                PoreSizeLabel(0).ToWide() % WithUnit(result.startSize).ToWide());
}

CReportDataItemBase* CReverberiReport::GenerateTable(CReportTypeData* reportType, CReportModel* model,
                                                     CReportDataItemBase* anchor) {
    const CStr volumeUnit = DIntrusionVol().GetUnitsLabel();
    // The order of these captions is the order of the AddText columns further down; moving one
    // means moving the other.
    const std::array<CStr, kTableColumns> captions{
        GetSizeCaption(),
        CStr(IDS_REVERBERI_CONICITY),
        UnitCaption(IDS_REVERBERI_DIFFERENCE, volumeUnit),
        UnitCaption(IDS_REVERBERI_INCREMENT, volumeUnit),
        DistributionCaption(IDS_REVERBERI_DIFFERENTIAL, DT2DiffPoreVolume().GetUnitsLabel()),
        DistributionCaption(IDS_REVERBERI_LOG_DIFFERENTIAL, DT2LogDiffPoreVolume().GetUnitsLabel()),
    };
    // Each table is anchored to the one before it, and the first to the caller's anchor.
    CReportDataItemBase* last = anchor;
    for (const CReverberiRow& result : m_results) {
        CColumnTableBuilder table(reportType, last, GetResultName(result), kTableColumns, 75, 775, model);
        for (int c = 0; c < kTableColumns; ++c) {
            if (STableColumnInfo* info = table.AddCell(c, captions[static_cast<std::size_t>(c)])) {
                info->displayWidth = kColumnWidth;
                // The centred flag is removed before the right-aligned one is set, so the column
                // does not carry both; the other flags stay.
                info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_CENTRED)) | TABLE_COLUMN_RIGHT;
            }
        }
        // One step index reads six vectors of the result, so each of them has to hold
        // GetStepCount() values.
        for (std::size_t s = 0; s < result.GetStepCount(); ++s) {
            table.AddText(0, DHGPoreSize::Formatter().FormatEdit(result.poreSizes[s]));
            table.AddText(1, DConicityRatio::Formatter().FormatEdit(result.conicityRatios[s]));
            table.AddText(2, DIntrusionVol::Formatter().FormatEdit(result.volumeDifferences[s]));
            table.AddText(3, DIntrusionVol::Formatter().FormatEdit(result.volumeIncrements[s]));
            table.AddText(4, DT2DiffPoreVolume::Formatter().FormatEdit(result.differentials[s]));
            table.AddText(5, DT2LogDiffPoreVolume::Formatter().FormatEdit(result.logDifferentials[s]));
        }
        // If no table was made, the next one hangs on the last that exists.
        if (table.GetTable())
            last = table.GetTable();
    }
    return last;
}

CReportDataItemBase* CReverberiReport::GenerateGraph(int kind, CReportTypeData* reportType,
                                                     CReportModel* model, CReportDataItemBase* anchor) {
    CReportGraphData* graph = reportType->AddGraph();
    if (!graph)
        return DoError(reportType, model, anchor);
    // The surface gets a place of its own, without the anchor, and has separate setup and fill
    // methods.
    if (kind == 2) {
        graph->SetRect(RECT{75, 0, 775, 650}, false);
        graph->ClearAnchors();
        SetUpSurfaceGraph(model, graph);
        FillSurfaceGraph(model, graph);
        return graph;
    }
    // With an anchor the graph hangs on it and is 200 high, without one it stands alone at 600.
    // Either way it is 775 - 75 = 700 wide.
    if (anchor) {
        graph->SetRect(RECT{75, 0, 775, 200}, false);
        graph->AnchorTo(anchor, 12);
    } else {
        graph->SetRect(RECT{75, 0, 775, 600}, false);
        graph->ClearAnchors();
    }
    // Graph type 2: the legend in its second place above the plot.
    graph->legend.position = LEGEND_TOP2;
    SetUpResultGraph(model, graph, kind);
    FillResultGraph(model, graph, kind);
    return graph;
}

// ---- Shown results and captions ----

bool CReverberiReport::IsResultShown(int kind, const CReverberiRow& result) const {
    const std::size_t k = Kind(kind);
    // This switch overrides the range, which is then not looked at.
    if (m_allStartSizes[k] != 0)
        return true;
    // Both ends belong to the range and are compared as displayed: with a maximum reading 50.00, a
    // start size of 50.004 is still shown.
    return IsNotAbove(m_startMin[k], result.startSize) && IsNotAbove(result.startSize, m_startMax[k]);
}

bool CReverberiReport::IsShownInGraph(int kind, const CReverberiRow& result) const {
    // While the interactive editor is open the start-size filter is set aside and the results are
    // all drawn.
    return IsInteractiveEditorOpen() || IsResultShown(kind, result);
}

int CReverberiReport::CountShown(int kind) const {
    // Uses the same test as the loops that build and fill curves, because a curve is matched to
    // its result by position among the shown ones.
    return static_cast<int>(std::count_if(m_results.begin(), m_results.end(),
                                          [&](const CReverberiRow& r) { return IsShownInGraph(kind, r); }));
}

CStr CReverberiReport::GetSizeCaption() const {
    return SizeCaption(IDS_REVERBERI_PORE);
}

CStr CReverberiReport::GetStartSizeCaption() const {
    return SizeCaption(IDS_REVERBERI_START);
}

CStr CReverberiReport::GetValueCaption(int kind) const {
    if (kind == 0)
        return UnitCaption(IDS_REVERBERI_DIFFERENCE, DIntrusionVol().GetUnitsLabel());
    // The second line graph and the surface both plot the log differentials, hence the shared
    // caption.
    if (kind == 1 || kind == 2)
        return GetPreparedColumnCaptionWithUnit(kLogDifferentialColumn, true);
    return CStr();
}

CStr CReverberiReport::GetGraphTitle(int kind) const {
    return CStr(static_cast<UINT>(IDS_REVERBERI_GRAPH_TITLE + Kind(kind)));
}

CStr CReverberiReport::GetPoreSizeWord(short code) {
    // Whatever is not the diameter code gets the radius word. Lower case lets the word be searched
    // for and replaced inside a label.
    CStr word(code == kPoreSizeCodeDiameter ? IDS_PORE_SIZE_DIAMETER : IDS_PORE_SIZE_RADIUS);
    word.MakeLower();
    return word;
}

// ---- Graphs ----

void CReverberiReport::SetUpSizeAxis(CReportGraphData* graph, int kind) {
    CRSGraphAxisData* axis = graph->AddAxis(GRAPH_AXIS_BOTTOM, kSizeAxis, GetSizeCaption());
    const std::size_t k = Kind(kind);
    // The interactive page scales itself regardless of the switch, as it also draws results the
    // item's own settings may hide.
    const bool automatic = IsInteractiveEditorOpen() || m_autoSizeAxis[k] != 0;
    axis->autoMinimum = axis->autoMaximum = automatic ? 1 : 0;
    if (!automatic) {
        // The limits are stored in internal units and the axis works in display units, so they are
        // converted here.
        axis->manualMinimum = ToDisplay(m_axisMin[k]);
        axis->manualMaximum = ToDisplay(m_axisMax[k]);
    }
    axis->linear = 0;
    axis->reversed = 1;
}

void CReverberiReport::SetUpResultGraph(CReportModel* model, CReportGraphData* graph, int kind) {
    // Kind 2 is turned away here because it needs a third axis and a surface; SetUpSurfaceGraph
    // does that.
    if (!graph || kind < 0 || kind > 1)
        return;
    graph->SetTitle(GetGraphTitle(kind));
    SetUpSizeAxis(graph, kind);
    // The dereference relies on SetUpSizeAxis having just added this axis.
    ApplyPreparedAxisGrid(true, *graph->FindAxis(kSizeAxis));
    CRSGraphAxisData* value = graph->AddAxis(GRAPH_AXIS_LEFT, kValueAxis, GetValueCaption(kind));
    value->autoMinimum = value->autoMaximum = 1;
    value->linear = 1;
    value->reversed = 0;
    ApplyPreparedAxisGrid(false, *value);
    BuildResultCurves(model, graph, kind);
}

void CReverberiReport::BuildResultCurves(CReportModel* model, CReportGraphData* graph, int kind) {
    if (!graph || !model)
        return;
    // One curve per shown result: a filter that hides results leaves no stale curves behind.
    const int shown = CountShown(kind);
    while (graph->GetCurveCount() > shown)
        graph->RemoveLastCurve(model);
    // Counts the shown results, while i counts them all; the curve's place follows the first and
    // its colour the second.
    int next = 0;
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        const CReverberiRow& result = m_results[i];
        if (!IsShownInGraph(kind, result))
            continue;
        CRSGraphCurveData* curve = ReuseOrAddGraphCurve(graph, model, next++);
        if (!curve)
            return;
        curve->SetName(GetResultName(result));
        curve->SetStyleFlag(1);
        curve->SetGraphType(GRAPH_LINE);
        // Taken from the place among all results, so hiding one does not recolour the rest. With
        // result 1 of 0, 1 and 2 hidden, the two curves use palette entries 0 and 2.
        const COLORREF colour = GetCurvePaletteColor(static_cast<int>(i));
        curve->SetColor(colour);
        curve->SetMarkerColor(colour);
        curve->SetLineStyle(0);
        curve->Show();
    }
}

void CReverberiReport::FillResultGraph(CReportModel* model, CReportGraphData* graph, int kind) {
    if (!graph || !model || kind < 0 || kind > 1)
        return;
    SetAxisCaption(graph, kSizeAxis, GetSizeCaption());
    SetAxisCaption(graph, kValueAxis, GetValueCaption(kind));
    // The results may have changed in number since the graph was set up, so the curves are matched
    // to them again before any column is filled.
    BuildResultCurves(model, graph, kind);
    // Walks the results with the same filter and order as BuildResultCurves, so the n-th curve
    // belongs to the n-th shown result.
    int next = 0;
    for (const CReverberiRow& result : m_results) {
        if (!IsShownInGraph(kind, result))
            continue;
        CRSGraphCurveData* curve = graph->GetCurve(next++);
        if (!curve)
            return;
        std::vector<double> x;
        std::vector<double> y;
        for (std::size_t s = 0; s < result.GetStepCount(); ++s) {
            x.push_back(DHGPoreSize::Formatter().ToDisplay(result.poreSizes[s]));
            y.push_back(kind == 0 ? DIntrusionVol::Formatter().ToDisplay(result.volumeDifferences[s])
                                  : DT2LogDiffPoreVolume::Formatter().ToDisplay(result.logDifferentials[s]));
        }
        FillColumn(curve->GetColumn(CURVE_SLOT_X), x);
        FillColumn(curve->GetColumn(CURVE_SLOT_Y), y);
    }
}

void CReverberiReport::SetUpSurfaceGraph(CReportModel* model, CReportGraphData* graph) {
    if (!graph || !model)
        return;
    SetUpSizeAxis(graph, 2);
    CRSGraphAxisData* value = graph->AddAxis(GRAPH_AXIS_LEFT, kValueAxis, GetValueCaption(2));
    value->autoMinimum = value->autoMaximum = 1;
    value->linear = 1;
    CRSGraphAxisData* start = graph->AddAxis(GRAPH_AXIS_DEPTH2, kStartSizeAxis, GetStartSizeCaption());
    start->autoMinimum = start->autoMaximum = 1;
    start->linear = 0;
    // These two columns are made once at setup. FillSurfaceGraph empties and refills them, whereas
    // the value columns are deleted and made anew.
    CDataSetColumn* grid = model->NewColumn();
    CDataSetColumn* depth = model->NewColumn();
    CRSGraphSurfaceData* surface = graph->CreateSurface(kSizeAxis, kValueAxis, kStartSizeAxis);
    surface->SetXColumn(grid);
    surface->SetDepthColumn(depth);
}

std::vector<double> CReverberiReport::BuildSizeGrid(CDataSetColumn* gridColumn) const {
    std::vector<double> grid;
    if (m_results.empty())
        return grid;
    DHGPoreSize largest;
    DHGPoreSize smallest;
    // Each bound starts at the opposite limit, so the first result with steps replaces both.
    largest.SetValue(largest.GetFormatter().GetMinimum());
    smallest.SetValue(smallest.GetFormatter().GetMaximum());
    // Results hidden by the start-size filter count too, so the grid does not depend on that
    // setting.
    for (const CReverberiRow& result : m_results) {
        // A result without steps has nothing to draw and no say in the grid's bounds.
        if (!result.HasSteps())
            continue;
        // Taking the front as the largest and the back as the smallest size relies on the steps
        // running from large to small pores.
        largest.SetValue(std::max(largest.GetValue(), result.poreSizes.front()));
        smallest.SetValue(std::min(smallest.GetValue(), result.poreSizes.back()));
    }
    // Catches results that have no steps or share a single size. The full range of the formatter
    // is used then, as the step below would otherwise be zero or negative.
    if (IsNotBelow(smallest, largest)) {
        smallest.SetValue(smallest.GetFormatter().GetMinimum());
        largest.SetValue(largest.GetFormatter().GetMaximum());
    }
    const double hi = ToDisplay(largest);
    const double lo = ToDisplay(smallest);
    // The points are evenly spaced by logarithm, which needs both bounds above zero. From 100 down
    // to 1 the logarithms run from 2 to 0, so the step is 2 / (kGridSize - 1).
    const double step = (std::log10(hi) - std::log10(lo)) / (kGridSize - 1);
    grid.resize(kGridSize);
    // Both end points are stored directly instead of through the power function, so rounding
    // cannot move them off the bounds.
    grid[0] = hi;
    for (int i = 1; i < kGridSize - 1; ++i)
        grid[static_cast<std::size_t>(i)] = std::pow(10.0, std::log10(hi) - i * step);
    grid[kGridSize - 1] = lo;
    if (gridColumn)
        gridColumn->AppendNumbers(grid.data(), kGridSize);
    return grid;
}

void CReverberiReport::FillSurfaceGraph(CReportModel* model, CReportGraphData* graph) {
    CRSGraphSurfaceData* surface = graph ? graph->GetSurface() : nullptr;
    if (!surface || !model)
        return;
    SetAxisCaption(graph, kSizeAxis, GetSizeCaption());
    SetAxisCaption(graph, kValueAxis, GetValueCaption(2));
    SetAxisCaption(graph, kStartSizeAxis, GetStartSizeCaption());
    if (surface->xColumn)
        surface->xColumn->Clear();
    if (surface->depthColumn)
        surface->depthColumn->Clear();
    // The columns are deleted from the model while the surface still lists them; clearing that
    // list first would lose the pointers.
    for (CDataSetColumn* column : surface->columns) {
        if (column)
            model->DeleteColumn(column);
    }
    surface->ClearColumns();
    // Stops after the clean-up, so an item without results shows an empty surface and not the
    // previous one.
    if (m_results.empty())
        return;
    const std::vector<double> grid = BuildSizeGrid(surface->xColumn);
    if (CRSGraphAxisData* axis = graph->FindAxis(kSizeAxis)) {
        // The grid runs from large to small, so its last entry is the minimum and its first the
        // maximum.
        axis->storedMinimum = grid.back();
        axis->storedMaximum = grid.front();
        axis->storedAutoMinimum = axis->autoMinimum;
        axis->storedAutoMaximum = axis->autoMaximum;
        axis->storedValid = 1;
    }
    // The start sizes pair with the value columns one to one, so only the results that get a
    // column are listed, in the same order (the last result first).
    std::vector<double> starts;
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it) {
        const CReverberiRow& result = *it;
        if (!IsShownInGraph(2, result) || !result.HasSteps())
            continue;
        const auto count = static_cast<std::uint32_t>(result.GetStepCount());
        CNumArray x(count);
        CNumArray y(count);
        for (std::uint32_t s = 0; s < count; ++s) {
            x[s] = DHGPoreSize::Formatter().ToDisplay(result.poreSizes[s]);
            y[s] = DT2LogDiffPoreVolume::Formatter().ToDisplay(result.logDifferentials[s]);
        }
        // Each result has its own pore sizes, but the surface needs values at common ones, so the
        // curve is put into a table and read off at the grid points.
        CInterpTable table(1);
        table.SetEnvelopeBackward(x, y);
        std::vector<double> values;
        values.reserve(grid.size());
        for (double size : grid)
            values.push_back(table.Evaluate(size));
        CDataSetColumn* column = model->NewColumn();
        if (!column)
            continue;
        column->AppendNumbers(values.data(), static_cast<int>(values.size()));
        surface->AddColumn(column);
        // Reached only after the column was added, so a column that could not be made leaves no
        // start size behind to shift the pairing.
        starts.push_back(ToDisplay(result.startSize));
    }
    if (surface->depthColumn && !starts.empty())
        surface->depthColumn->AppendNumbers(starts.data(), static_cast<int>(starts.size()));
}

// ---- Settings report ----

CReportDataItemBase* CReverberiReport::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                            BYTE exportFlag, CReportDataItemBase* anchor) {
    if (!reportType || !model)
        return anchor;
    CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, CStr(IDS_REVERBERI_TITLE), 75, 775,
                               model);
    table.AddYesNoRowId(IDS_REVERBERI_SHOW_TABLE, m_tableOutput != 0);
    const bool radius = CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance()) == kPoreSizeCodeRadius;
    for (std::size_t k = 0; k < kKinds; ++k) {
        CStr label(static_cast<UINT>(IDS_REVERBERI_SHOW_GRAPH + k));
        // The label texts speak of the diameter; with the radius as active unit that word is
        // exchanged, so the report agrees with the units shown.
        if (radius)
            label.ReplaceAll(GetPoreSizeWord(kPoreSizeCodeDiameter), GetPoreSizeWord(kPoreSizeCodeRadius));
        table.AddYesNoRow(label, m_graphOutput[k] != 0);
        // A graph that is switched off gets its yes/no row alone, as its start-size and axis
        // settings have no effect.
        if (m_graphOutput[k] == 0)
            continue;
        table.AddYesNoRowId(IDS_REVERBERI_ALL_START_SIZES, m_allStartSizes[k] != 0);
        // The range is listed only when it is in force, not when the start sizes are all shown;
        // the axis range below follows the same rule.
        if (m_allStartSizes[k] == 0)
            table.AddRowId(IDS_REVERBERI_RANGE, FormatValueRange(m_startMin[k], m_startMax[k]));
        table.AddYesNoRowId(IDS_REVERBERI_AUTO_SIZE_AXIS, m_autoSizeAxis[k] != 0);
        if (m_autoSizeAxis[k] == 0)
            table.AddRowId(IDS_REVERBERI_RANGE, FormatValueRange(m_axisMin[k], m_axisMax[k]));
    }
    return table.GetTable() ? table.GetTable() : anchor;
}

// ---- Editors and registration ----

void RegisterReverberiReport() {
    // Gives the item factory its maker for this kind of item. The arguments are ignored, and each
    // call returns a new item in its reset state, owned by the caller.
    SetReportItemMaker(EHgReportItem::Reverberi,
                       [](const SGraphItemArgs&) { return std::make_unique<CReverberiReport>(); });
}
