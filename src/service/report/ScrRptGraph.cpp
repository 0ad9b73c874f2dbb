// The graph item of a service test's report.

#include "service/report/ScrRptGraph.h"

#include "app/Defaults.h"
#include "core/data/ByteStream.h"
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
#include "service/report/ScrRptGraphEditor.h"
#include "service/report/ScrRptGraphView.h"

#include <boost/format.hpp>

#include <vector>

namespace {

// Draws recorded variables against time or against another variable, from settings held in slots:
// slot 0 is the horizontal axis, and each further slot has a vertical axis and can have a curve.
// SetUpGraph makes the axes, columns and curves, and FillGraph puts the records' values into those
// columns. The two match curves to slots by order alone, so the slots' on flags must not change
// between them. AddReportItems lists the same settings as a table, and ReadBody and WriteBody
// store them.
constexpr DWORD kXAxis = 1;

// An id the table does not know gives empty text, so a caption made from it reads " ()".
CStr VariableText(int variant, WORD id, bool units) {
    const SScrVariableDesc* variable = GetScriptVariableTable(variant).GetVariable(id);
    if (!variable)
        return CStr();
    return CStr(static_cast<UINT>(units ? variable->secondId : variable->nameId));
}

// "%s (%s)".
CStr Caption(const CStr& name, const CStr& units) {
    CStr caption = name;
    caption += CStr(u" (");
    caption += units;
    caption += CStr(u")");
    return caption;
}

void SetRange(CRSGraphAxisData& axis, const CScrRptGraph::SSlot& slot) {
    axis.autoMinimum = slot.autoRange ? 1 : 0;
    axis.autoMaximum = slot.autoRange ? 1 : 0;
    // With an automatic range the axis keeps whatever manual limits it had.
    if (!slot.autoRange) {
        axis.manualMinimum = slot.minimum;
        axis.manualMaximum = slot.maximum;
    }
    axis.linear = slot.linear ? 1 : 0;
    axis.reversed = 0;
}

// Lines and points: 3; lines: 1; points: 2; neither draws both.
BYTE GraphType(WORD points, WORD lines) {
    if (lines && !points)
        return 1;
    if (points && !lines)
        return 2;
    return 3;
}

} // namespace

CScrRptGraph::CScrRptGraph(int variant) : CScrRptChartItem(variant, true) {
    Clear();
}

void CScrRptGraph::Clear() {
    GetShowIf().SetDefaults();
    Title() = CStr(kIdsScrGraphTitle);
    GetLimits() = SScrRecordLimits{};
    m_showPoints = 0;
    m_showLines = 1;
    for (int s = 0; s < kSlots; ++s) {
        m_slots[s] = SSlot{};
        // Slot 1 starts with variable 0; the later slots have variable 1 preselected but are off,
        // so a new item draws a single curve.
        m_slots[s].variable = s == 0 ? kNoScrVariable : (s == 1 ? 0 : 1);
        m_slots[s].on = s <= 1 ? 1 : 0;
    }
    m_xMode = X_ELAPSED;
}

std::size_t CScrRptGraph::GetSize() const {
    // The constant covers the fixed-size part, so a change to the fields WriteBody stores needs a
    // change here too. The show-if rule and the title vary in length and are measured.
    return 205 + GetShowIf().GetSize() + Title().GetStreamSize();
}

std::unique_ptr<CScrRptItemBase> CScrRptGraph::Clone() const {
    return std::make_unique<CScrRptGraph>(*this);
}

void CScrRptGraph::SetUpGraph(CReportGraphData& graph, CReportModel& model) const {
    const int variant = GetVariant();
    graph.SetTitle(Title());
    CStr xCaption;
    if (m_xMode == X_RECORD_TIME)
        xCaption = Caption(CStr(kIdsScrChoiceRecordTime), CStr(kIdsScrMinutes));
    else if (m_xMode == X_ELAPSED)
        xCaption = Caption(CStr(kIdsScrColumnElapsed), CStr(kIdsScrMinutes));
    else
        xCaption = Caption(VariableText(variant, m_slots[0].variable, false),
                           VariableText(variant, m_slots[0].variable, true));
    CRSGraphAxisData* x = graph.AddAxis(GRAPH_AXIS_BOTTOM, kXAxis, xCaption);
    std::array<CRSGraphAxisData*, kSlots> axes{};
    for (int s = 1; s < kSlots; ++s) {
        const WORD id = m_slots[s].variable;
        // Slot s gets axis number s + 1, since 1 is the horizontal axis; AddCurve below uses the
        // same sum to tie a curve to its axis. Slots that are off get an axis too, only no curve.
        axes[s] = graph.AddAxis(s == 1 ? GRAPH_AXIS_LEFT : GRAPH_AXIS_RIGHT, static_cast<DWORD>(s + 1),
                                Caption(VariableText(variant, id, false), VariableText(variant, id, true)));
    }
    const CDefaults* defaults = GetProgramDefaults();
    // SetRange must come before the grid defaults, which are given the axis's linear flag.
    SetRange(*x, m_slots[0]);
    x->colour = RGB(0, 0, 0);
    if (defaults)
        defaults->ApplyHorizontalGrid(x->linear, x->majorGrid, x->minorGrid);
    // Starts at 1 because slot 1 is drawn whatever its flag says.
    int curves = 1;
    for (int s = 2; s < kSlots; ++s)
        curves += m_slots[s].on ? 1 : 0;
    for (int s = 1; s < kSlots; ++s) {
        CRSGraphAxisData& axis = *axes[s];
        SetRange(axis, m_slots[s]);
        // Coloured axes tell the curves apart once there are more than two.
        if (curves > 2)
            axis.colour = GetCurvePaletteColor(s - 1);
        if (defaults)
            defaults->ApplyVerticalGrid(axis.position, axis.linear, axis.majorGrid, axis.minorGrid);
    }
    // One x column serves all the curves, which is why FillGraph clears and fills it only through
    // the first curve. Each slot from 1 on gets a y column, used or not.
    CDataSetColumn* xColumn = model.NewColumn();
    std::array<CDataSetColumn*, kSlots> yColumns{};
    for (int s = 1; s < kSlots; ++s)
        yColumns[s] = model.NewColumn();
    const BYTE type = GraphType(m_showPoints, m_showLines);
    for (int s = 1; s < kSlots; ++s) {
        // FillGraph repeats this choice of slots to find out which curve belongs to which slot, so
        // the two must change together.
        if (s > 1 && !m_slots[s].on)
            continue;
        CRSGraphCurveData* curve = graph.AddCurve(VariableText(variant, m_slots[s].variable, false), xColumn,
                                                  kXAxis, yColumns[s], static_cast<DWORD>(s + 1), nullptr, 0);
        const COLORREF colour = s == 1 ? RGB(255, 0, 0) : GetCurvePaletteColor(s - 1);
        curve->SetStyleFlag(0);
        curve->Show();
        curve->SetMarker(static_cast<BYTE>(s == 1 ? 1 : s % 10));
        curve->SetColor(colour);
        curve->SetMarkerColor(colour);
        curve->SetLineStyle(0);
        curve->SetGraphType(type);
    }
    graph.legend.position = LEGEND_TOP2;
}

// Replaces the curves' data. The columns are cleared before the recording, the variables and the
// window are checked, so a return on any of these leaves empty curves, not the values of an
// earlier fill.
void CScrRptGraph::FillGraph(CReportGraphData& graph, const CScrRecording* recording,
                             CScrCollTableData& table) const {
    // The first curve is slot 1's; the k-th further one the k-th further slot that is on.
    std::vector<int> slots{1};
    for (int s = 2; s < kSlots; ++s) {
        if (m_slots[s].on)
            slots.push_back(s);
    }
    // The graph may hold fewer curves than there are slots on; clearing stops at those it has, and
    // the test after the loop then gives up.
    const int count = std::min<int>(static_cast<int>(slots.size()), graph.GetCurveCount());
    for (int k = 0; k < count; ++k) {
        CRSGraphCurveData* curve = graph.GetCurve(k);
        if (k == 0 && curve->GetColumn(CURVE_SLOT_X))
            curve->GetColumn(CURVE_SLOT_X)->Clear();
        if (curve->GetColumn(CURVE_SLOT_Y))
            curve->GetColumn(CURVE_SLOT_Y)->Clear();
    }
    if (!recording || count < static_cast<int>(slots.size()))
        return;
    const std::size_t length = recording->GetValues().size();
    // A position at or past the number of recorded values means the variable cannot be read.
    // RecordValueOf does not check its index, so this has to be settled before any record is read.
    const std::size_t xPosition = m_xMode == X_VARIABLE ? PositionOf(m_slots[0].variable, recording) : 0;
    if (m_xMode == X_VARIABLE && xPosition >= length)
        return;
    std::vector<std::size_t> positions;
    for (int s : slots) {
        positions.push_back(PositionOf(m_slots[s].variable, recording));
        // One variable that cannot be read leaves the whole graph empty, not just its own curve.
        if (positions.back() >= length)
            return;
    }
    const SScrRecordWindow window = ChooseRecords(table, GetLimits());
    const DWORD points = window.GetPointCount();
    if (points == 0)
        return;
    // Elapsed time counts from the table's first record, not the window's, so a window that starts
    // five minutes in begins at 5 on the axis.
    const BYTE* first = table.GetRecord(0);
    if (!first)
        return;
    const DWORD t0 = RecordTimeOf(first);
    std::vector<double> xs;
    std::vector<std::vector<double>> ys(slots.size());
    xs.reserve(points);
    for (DWORD p = 0; p < points; ++p) {
        // Whole steps keep the index below window.end: start 10, end 25 and step 5 give 3 points,
        // records 10, 15 and 20.
        const BYTE* record = table.GetRecord(window.start + p * window.step);
        // A block the file cannot give ends the curves there.
        if (!record)
            break;
        const DWORD time = RecordTimeOf(record);
        if (m_xMode == X_RECORD_TIME)
            xs.push_back(time / 60000.0);
        else if (m_xMode == X_ELAPSED)
            xs.push_back((time - t0) / 60000.0);
        else
            xs.push_back(static_cast<double>(RecordValueOf(record, xPosition)));
        // Each point adds one value to xs and one to every ys, so the columns stay equally long
        // even when the loop breaks off early.
        for (std::size_t k = 0; k < slots.size(); ++k)
            ys[k].push_back(static_cast<double>(RecordValueOf(record, positions[k])));
    }
    if (CDataSetColumn* x = graph.GetCurve(0)->GetColumn(CURVE_SLOT_X))
        x->AppendNumbers(xs.data(), static_cast<int>(xs.size()));
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (CDataSetColumn* y = graph.GetCurve(static_cast<int>(k))->GetColumn(CURVE_SLOT_Y))
            y->AppendNumbers(ys[k].data(), static_cast<int>(ys[k].size()));
    }
}

bool CScrRptGraph::Edit(CWnd* parent, const CScrRecording* recording, int /*reserved*/) {
    CScrRptGraphEditor editor(parent, *this, recording);
    return editor.Run();
}

CReportDataItemBase* CScrRptGraph::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                  CReportDataItemBase* after) {
    const int variant = GetVariant();
    // The left and right edges are those of the results graph, so the listing and the graph line
    // up.
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrGraphListing), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsSectionTitleRow, Title());
    DescribeCondition(table);
    table.AddYesNoRowId(kIdsScrShowPointsRow, m_showPoints != 0);
    table.AddYesNoRowId(kIdsScrShowLinesRow, m_showLines != 0);
    CStr xChoice;
    if (m_xMode == X_RECORD_TIME)
        xChoice = CStr(kIdsScrChoiceRecordTime);
    else if (m_xMode == X_ELAPSED)
        xChoice = CStr(kIdsScrColumnElapsed);
    else
        xChoice = VariableText(variant, m_slots[0].variable, false);
    table.AddRowId(kIdsScrXAxisRow, xChoice);
    for (int s = 1; s < kSlots; ++s) {
        // Slot 1 is listed with its variable whatever its flag says, as it is also drawn; other
        // slots that are off show the text for no choice.
        const bool on = s == 1 || m_slots[s].on;
        table.AddRow(CStr(FormatFromResource(kIdsScrSlotLabel) % s),
                     on ? VariableText(variant, m_slots[s].variable, false) : CStr(kIdsScrChoiceNone));
    }
    return table.GetTable();
}

// Reads all stored versions and returns 1, or 0 once a read fails. Clear comes first so that
// fields an older version lacks have their defaults; after a failure the item is left partly read.
WORD CScrRptGraph::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    Clear();
    if (!ReadShowIfOfVersion(is, version, 5))
        return 0;
    SScrRecordLimits& l = GetLimits();
    if (!ReadRecordLimits(is, l) || !NStream::Read(is, m_showPoints) || !NStream::Read(is, m_showLines))
        return 0;
    const int stored = version == 1 ? kLegacySlots : kSlots;
    if (version == 1) {
        // The slots the first version did not store.
        for (int s = kLegacySlots; s < kSlots; ++s)
            m_slots[s] = SSlot{1, 1, 1, 0.0, 0.0, 0};
    }
    // The slots are stored field by field, not slot by slot: first every variable, then every
    // linear flag, and so on. A version 1 file has only kLegacySlots entries in each run, so
    // reading kSlots there would shift everything after it.
    for (int s = 0; s < stored; ++s) {
        if (!NStream::Read(is, m_slots[s].variable))
            return 0;
    }
    for (int s = 0; s < stored; ++s) {
        if (!NStream::Read(is, m_slots[s].linear))
            return 0;
    }
    for (int s = 0; s < stored; ++s) {
        if (!NStream::Read(is, m_slots[s].autoRange))
            return 0;
    }
    for (int s = 0; s < stored; ++s) {
        if (!NStream::Read(is, m_slots[s].minimum))
            return 0;
    }
    for (int s = 0; s < stored; ++s) {
        if (!NStream::Read(is, m_slots[s].maximum))
            return 0;
    }
    // Versions 1 and 2 store one word that tells only a variable from the record time. Their time
    // limits are taken as plain record times, so the flag Clear had set to 1 is put to 0.
    if (version <= 2) {
        WORD xWord = 0;
        if (!NStream::Read(is, xWord))
            return 0;
        m_xMode = xWord == 0 ? X_VARIABLE : X_RECORD_TIME;
        l.timeFromFirst = 0;
    } else if (!NStream::Read(is, m_xMode) || !NStream::Read(is, l.timeFromFirst)) {
        return 0;
    }
    // Stands before the title in a version 1 file, so it must be read here although it is used
    // only after the title.
    WORD secondOn = 0;
    if (version == 1 && !NStream::Read(is, secondOn))
        return 0;
    if (version <= 3)
        Title().ReadNarrow(is, kLegacyTitleBytes);
    else
        Title().Read(is);
    // The title reads above are not checked one by one; the stream's state tells whether they
    // worked.
    if (!is)
        return 0;
    // Version 1 has a single flag, which decides slot 2; slots 0 and 1 are on and the later ones
    // off.
    if (version == 1) {
        for (int s = 0; s < kSlots; ++s)
            m_slots[s].on = s <= 1 ? 1 : (s == 2 ? (secondOn != 0 ? 1 : 0) : 0);
    } else {
        for (SSlot& slot : m_slots) {
            if (!NStream::Read(is, slot.on))
                return 0;
        }
    }
    // Holds slots 0 and 1 on whatever the file says, in line with the drawing code, which uses
    // both without asking.
    m_slots[0].on = 1;
    m_slots[1].on = 1;
    return 1;
}

// Writes the newest layout only, in the order ReadBody expects for versions above 3. A new field
// needs a place in both and a version test in ReadBody, or older files are read out of step.
WORD CScrRptGraph::WriteBody(std::ostream& os) {
    if (GetShowIf().Write(os) == 0)
        return 0;
    const SScrRecordLimits& l = GetLimits();
    WriteRecordLimits(os, l);
    NStream::Write(os, m_showPoints);
    NStream::Write(os, m_showLines);
    for (const SSlot& slot : m_slots)
        NStream::Write(os, slot.variable);
    for (const SSlot& slot : m_slots)
        NStream::Write(os, slot.linear);
    for (const SSlot& slot : m_slots)
        NStream::Write(os, slot.autoRange);
    for (const SSlot& slot : m_slots)
        NStream::Write(os, slot.minimum);
    for (const SSlot& slot : m_slots)
        NStream::Write(os, slot.maximum);
    NStream::Write(os, m_xMode);
    NStream::Write(os, l.timeFromFirst);
    Title().Write(os);
    for (const SSlot& slot : m_slots)
        NStream::Write(os, slot.on);
    // A failed stream ignores further writes and stays failed, so one test at the end covers all
    // of them.
    return os ? 1 : 0;
}

std::unique_ptr<CScrRptEntryView> CScrRptGraph::CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                           const CScrRecording* recording,
                                                           CScrCollTableData* table,
                                                           std::shared_ptr<CSampleLog> /*log*/) {
    auto view = std::make_unique<CScrRptGraphView>(parent, CScrRptEntryView::ToRect(rect), *this, recording,
                                                   table, host);
    // The caller owns the view through the returned pointer. Without this call the view would
    // delete itself when its window goes, and the owner would then delete it a second time.
    view->KeepUntilDeleted();
    return view;
}
