// The histogram item of a service test's report.

#include "service/report/ScrRptHistogram.h"

#include "app/Defaults.h"
#include "core/data/ByteStream.h"
#include "core/numeric/HistogramBins.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "service/ServiceStrings.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/report/ScrRecordWindow.h"
#include "service/report/ScrRptHistogramEditor.h"
#include "service/report/ScrRptHistogramView.h"

#include <boost/format.hpp>

#include <vector>

namespace {

// Counts the recorded values of the chosen variables into bins and draws each slot that is on as a
// curve over the bin centres. SetUpGraph lays out the axes, columns and curves, and FillGraph then
// counts the table into them. FillGraph finds its curves by order alone, so it needs a graph set
// up with the same slots on. ReadBody and WriteBody share one field order, which GetSize has to
// match.
constexpr DWORD kXAxis = 1;
constexpr DWORD kCountAxis = 2;
constexpr BYTE kHistogramGraphType = 0;

// An id the variant's table does not know gives an empty text, so AxisCaption then returns just
// the space and the empty brackets.
CStr VariableText(int variant, WORD id, bool units) {
    const SScrVariableDesc* variable = GetScriptVariableTable(variant).GetVariable(id);
    if (!variable)
        return CStr();
    return CStr(static_cast<UINT>(units ? variable->secondId : variable->nameId));
}

// "%s (%s)" with the variable's name and units.
CStr AxisCaption(int variant, WORD id) {
    CStr caption = VariableText(variant, id, false);
    caption += CStr(u" (");
    caption += VariableText(variant, id, true);
    caption += CStr(u")");
    return caption;
}

} // namespace

CScrRptHistogram::CScrRptHistogram(int variant) : CScrRptChartItem(variant, false) {
    Clear();
}

void CScrRptHistogram::Clear() {
    GetShowIf().SetDefaults();
    Title() = CStr(kIdsScrHistogramTitle);
    // Slot 0 starts on with id 0; the others hold id 1 but are off, so a cleared item draws a
    // single curve.
    for (int s = 0; s < kSlots; ++s) {
        m_variables[s] = s == 0 ? 0 : 1;
        m_on[s] = s == 0 ? 1 : 0;
    }
    m_linear = 1;
    m_low = 0.0;
    m_high = 1.0;
    m_bins = 128;
}

std::size_t CScrRptHistogram::GetSize() const {
    // The numbers WriteBody stores take 44 of these bytes: 12 for the variables, 12 for the on
    // flags, 2 for the scale, 16 for the two bounds and 2 for the bins. A new stored field has to
    // raise the constant as well.
    return 45 + GetShowIf().GetSize() + Title().GetStreamSize();
}

std::unique_ptr<CScrRptItemBase> CScrRptHistogram::Clone() const {
    return std::make_unique<CScrRptHistogram>(*this);
}

void CScrRptHistogram::SetSlot(int slot, bool on, WORD variable) {
    if (slot < 0 || slot >= kSlots)
        return;
    // Groups as (slot == 0 || on) ? 1 : 0, so slot 0 stays on even when false is passed. An off
    // slot still stores its variable.
    m_on[slot] = slot == 0 || on ? 1 : 0;
    m_variables[slot] = variable;
}

// Stores the values unchecked; FillGraph deals with bounds that a logarithmic scale cannot take.
void CScrRptHistogram::SetRange(bool linear, double low, double high, WORD bins) {
    m_linear = linear ? 1 : 0;
    m_low = low;
    m_high = high;
    m_bins = bins;
}

void CScrRptHistogram::SetUpGraph(CReportGraphData& graph, CReportModel& model) const {
    const int variant = GetVariant();
    graph.SetTitle(Title());
    CRSGraphAxisData* x = graph.AddAxis(GRAPH_AXIS_BOTTOM, kXAxis, AxisCaption(variant, m_variables[0]));
    CRSGraphAxisData* y = graph.AddAxis(GRAPH_AXIS_LEFT, kCountAxis, CStr(u"Counts"));
    // The counted range as stored, even when the counting swaps it.
    x->autoMinimum = 0;
    x->autoMaximum = 0;
    x->manualMinimum = m_low;
    x->manualMaximum = m_high;
    x->linear = m_linear != 0 ? 1 : 0;
    x->reversed = 0;
    x->colour = RGB(0, 0, 0);
    // Counts start at a fixed zero and only the top adapts. This axis stays linear even when the
    // horizontal one is logarithmic.
    y->autoMinimum = 0;
    y->manualMinimum = 0.0;
    y->autoMaximum = 1;
    y->linear = 1;
    y->reversed = 0;
    // The grid calls take the linear flags, so those have to be set before this point.
    if (const CDefaults* defaults = GetProgramDefaults()) {
        defaults->ApplyHorizontalGrid(x->linear, x->majorGrid, x->minorGrid);
        defaults->ApplyVerticalGrid(y->position, y->linear, y->majorGrid, y->minorGrid);
    }
    // All curves share this one column of bin centres, which is why FillGraph clears and fills it
    // through the first curve only.
    CDataSetColumn* xColumn = model.NewColumn();
    std::array<CDataSetColumn*, kSlots> counts{};
    for (CDataSetColumn*& column : counts)
        column = model.NewColumn();
    // Off slots get a column but no curve, so curve numbers close up: with slots 0, 2 and 5 on,
    // the curves are 0, 1 and 2. The colour goes by slot, so the last of them has palette colour 5
    // and keeps it when slot 2 goes off.
    for (int s = 0; s < kSlots; ++s) {
        if (!m_on[s])
            continue;
        CRSGraphCurveData* curve = graph.AddCurve(VariableText(variant, m_variables[s], false), xColumn,
                                                  kXAxis, counts[s], kCountAxis, nullptr, 0);
        curve->Show();
        curve->SetColor(GetCurvePaletteColor(s));
        curve->SetMarkerColor(GetCurvePaletteColor(s));
        curve->SetLineStyle(0);
        curve->SetGraphType(kHistogramGraphType);
    }
    graph.legend.position = LEGEND_TOP2;
}

void CScrRptHistogram::FillGraph(CReportGraphData& graph, const CScrRecording* recording,
                                 CScrCollTableData& table) const {
    // The k-th curve belongs to the k-th slot that is on.
    std::vector<int> slots;
    for (int s = 0; s < kSlots; ++s) {
        if (m_on[s])
            slots.push_back(s);
    }
    // Clearing comes before every early return, so a graph that cannot be filled ends up empty and
    // does not keep its earlier counts.
    for (std::size_t k = 0; k < slots.size() && static_cast<int>(k) < graph.GetCurveCount(); ++k) {
        CRSGraphCurveData* curve = graph.GetCurve(static_cast<int>(k));
        if (k == 0 && curve->GetColumn(CURVE_SLOT_X))
            curve->GetColumn(CURVE_SLOT_X)->Clear();
        if (curve->GetColumn(CURVE_SLOT_Y))
            curve->GetColumn(CURVE_SLOT_Y)->Clear();
    }
    if (!recording || static_cast<int>(slots.size()) > graph.GetCurveCount())
        return;
    std::vector<std::size_t> positions;
    for (int s : slots) {
        // PositionOf gives the recording's length for an absent variable, which the next test
        // catches. One absent variable leaves the whole graph empty, not just its own curve.
        positions.push_back(PositionOf(m_variables[s], recording));
        if (positions.back() >= recording->GetValues().size())
            return;
    }
    double low = m_low;
    double high = m_high;
    // A logarithm needs positive bounds, so zero or less is raised to the floor: -5 to 100 is
    // counted as 1e-30 to 100. Only the local copies change; the stored range and the axis keep
    // -5.
    if (m_linear == 0) {
        low = low > 0.0 ? low : kLogFloor;
        high = high > 0.0 ? high : kLogFloor;
    }
    const int scale = m_linear == 0 ? CHistogramBins::kLogarithmic : 0;
    std::vector<CHistogramBins> bins(slots.size());
    for (CHistogramBins& accumulator : bins)
        accumulator.Setup(m_bins, low, high, scale);
    // Every record counts, however long the run.
    for (DWORD r = 0; r < table.RecordCount; ++r) {
        const BYTE* record = table.GetRecord(r);
        // A missing record ends the counting, but what was counted up to there is still drawn.
        if (!record)
            break;
        for (std::size_t k = 0; k < slots.size(); ++k)
            bins[k].FindBin(static_cast<double>(RecordValueOf(record, positions[k]))) += 1.0;
    }
    CNumArray centres;
    // Clear, SetSlot and ReadBody all keep slot 0 on, so bins[0] exists. Every accumulator had the
    // same setup, so its centres hold for all the curves.
    bins[0].GetBinCenters(centres);
    if (CDataSetColumn* x = graph.GetCurve(0)->GetColumn(CURVE_SLOT_X))
        x->AppendNumbers(centres.GetData(), static_cast<int>(centres.GetCount()));
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (CDataSetColumn* y = graph.GetCurve(static_cast<int>(k))->GetColumn(CURVE_SLOT_Y))
            y->AppendNumbers(bins[k].GetBins().GetData(), static_cast<int>(bins[k].GetBinCount()));
    }
}

bool CScrRptHistogram::Edit(CWnd* parent, const CScrRecording* recording, int /*reserved*/) {
    CScrRptHistogramEditor editor(parent, *this, recording);
    return editor.Run();
}

CReportDataItemBase* CScrRptHistogram::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                      CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrHistogramListing), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsSectionTitleRow, Title());
    DescribeCondition(table);
    // Every slot gets a row, the off ones reading as none, so the listing has the same length
    // whatever is chosen.
    for (int s = 0; s < kSlots; ++s) {
        const CStr value =
            m_on[s] ? VariableText(GetVariant(), m_variables[s], false) : CStr(kIdsScrChoiceNone);
        table.AddRow(CStr(FormatFromResource(kIdsScrSlotLabel) % s), value);
    }
    return table.GetTable();
}

WORD CScrRptHistogram::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    // Version 4 holds the whole rule, version 3 a block number, and versions 1 and 2 no condition,
    // so nothing is read for them here. A failure anywhere returns 0 with the fields read so far
    // already overwritten.
    if (!ReadShowIfOfVersion(is, version, 3))
        return 0;
    for (WORD& variable : m_variables) {
        if (!NStream::Read(is, variable))
            return 0;
    }
    if (version == 1)
        Title().ReadNarrow(is, kLegacyTitleBytes);
    else
        Title().Read(is);
    // The title reads return nothing that is tested, so the stream itself is checked before going
    // on.
    if (!is)
        return 0;
    for (WORD& on : m_on) {
        if (!NStream::Read(is, on))
            return 0;
    }
    // Whatever flag was stored, slot 0 is forced on, because FillGraph relies on at least one
    // slot.
    m_on[0] = 1;
    if (!NStream::Read(is, m_linear) || !NStream::Read(is, m_low) || !NStream::Read(is, m_high) ||
        !NStream::Read(is, m_bins))
        return 0;
    return 1;
}

WORD CScrRptHistogram::WriteBody(std::ostream& os) {
    // Written in the layout of the current version only. A change of order or fields needs a new
    // version number and a matching branch in ReadBody.
    if (GetShowIf().Write(os) == 0)
        return 0;
    for (WORD variable : m_variables)
        NStream::Write(os, variable);
    Title().Write(os);
    for (WORD on : m_on)
        NStream::Write(os, on);
    NStream::Write(os, m_linear);
    NStream::Write(os, m_low);
    NStream::Write(os, m_high);
    NStream::Write(os, m_bins);
    // The single writes go untested because a failed stream stays failed, so this one test covers
    // them all.
    return os ? 1 : 0;
}

std::unique_ptr<CScrRptEntryView> CScrRptHistogram::CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                               const CScrRecording* recording,
                                                               CScrCollTableData* table,
                                                               std::shared_ptr<CSampleLog> /*log*/) {
    // The view keeps a reference to this item, so the item has to outlive it.
    auto view = std::make_unique<CScrRptHistogramView>(parent, CScrRptEntryView::ToRect(rect), *this,
                                                       recording, table, host);
    view->KeepUntilDeleted();
    return view;
}
