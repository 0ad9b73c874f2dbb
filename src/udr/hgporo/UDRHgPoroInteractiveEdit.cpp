/*
 * Runs one slot's script over a sample and shows its output beside the sample's own data graph.
 * The constructor marks the slot interactive, runs the report, then reads the output list to
 * decide which panes get a graph or a table and which get a message. Later runs go through Rerun,
 * and SetUpGraph, FillGraph and FillTopTable look the output up again by position. The slot's
 * interactive flag is set while the page lives and must be cleared when it goes.
 * OpenInteractiveEditor prepares the sample's summary before making the page.
 */
#include "udr/hgporo/UDRHgPoroInteractiveEdit.h"

#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportGraphData.h"
#include "sample/document/T2Sample.h"
#include "sample/report/T2ReportOptions.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"
#include "udr/run/SubReportItems.h"

#include <algorithm>

namespace NHgPoro {

namespace {

constexpr double kUDRTopTableSplit = 0.5;

// The result is null when the sample has no report options, no report list, or something other
// than a porosimetry summary at the summary position.
const CPorosimetrySummary* FirstSummary(const CT2Sample& sample) {
    const CT2ReportOptions* options = sample.GetReportOptions();
    CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
    return list ? dynamic_cast<const CPorosimetrySummary*>(list->GetReport(POSITION_SUMMARY)) : nullptr;
}

// The position becomes a single digit, so position 2 gives "UDRMessage2". This holds for positions
// 0 to 9 and gives each message table its own name in the shared report model.
CStr UDRPaneName(int position) {
    return CStr(u"UDRMessage" + std::u16string(1, static_cast<char16_t>(u'0' + position)));
}

} // namespace

// The output list and the configuration are held by shared pointers, so they outlive a change of
// the item's state. A slot outside the configurations makes at() throw.
CUDRHgPoroInteractiveEdit::CUDRHgPoroInteractiveEdit(CContainer* container, Hub* hub, CT2Sample* sample,
                                                     CUDRType* item, int slot)
    : CT2InteractiveEditor(IDD_UDR_INTERACTIVE, container, hub, sample, item), m_udrItem(item),
      m_output(item->GetState()->outputs.at(static_cast<std::size_t>(slot))),
      m_config(item->GetHgState().configs.at(static_cast<std::size_t>(slot))), m_slot(slot) {
    // Only this slot runs, and the range operations address it.
    m_config->interactive = 1;
    PrepareData();
    // The run has to come before the panes are created, because OutputSummary and OutputGraph
    // choose between a real pane and a message from what it produced. Without a sample nothing
    // runs and the output already held is used.
    if (sample)
        m_udrItem->InitReport(*sample);
    const std::shared_ptr<SUDRSummary> summary = OutputSummary();
    if (summary && !summary->sections.empty() && !summary->sections.front().rows.empty())
        CreateTopTable(kTopRight, kUDRTopTableSplit, summary->sections.front().name);
    else
        AddTablePane(kTopRight, IDS_UDR_NO_SUMMARY);
    if (OutputGraph(0))
        CreateGraphWindow(kTopLeft, true);
    else
        AddTablePane(kTopLeft, IDS_UDR_NO_GRAPH);
    // The second graph goes to the bottom left pane; SetUpGraph and FillGraph use the same
    // pairing, so all three must change together.
    if (OutputGraph(1))
        CreateGraphWindow(kBottomLeft, true);
    else
        AddTablePane(kBottomLeft, IDS_UDR_NO_GRAPH);
    // A run can take seconds and open the wait window: the script runs when the range is released,
    // not on every move; the range lines still follow the mouse.
    CreateRangeGraphWindow(kRangePosition, false);
    UpdateRangeWindow();
    AttachFields();
    // The script already ran above over the same sample and range: the panes take that output
    // rather than a second run, which can take seconds.
    CInteractive::Refresh();
    // The page was sized before its panes existed: place them now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    PlaceTablePanes();
}

CUDRHgPoroInteractiveEdit::~CUDRHgPoroInteractiveEdit() {
    // PostNcDestroy may already have cleared the flag. Clearing it twice does no harm, and doing
    // it here covers a page destroyed without that call.
    ReleaseSlot();
    for (auto& window : m_tableWindows) {
        if (!window)
            continue;
        // The window lets go of its report type first, while m_tables, which holds that type,
        // still exists.
        window->Detach();
        if (window->GetSafeHwnd())
            window->DestroyWindow();
        window.reset();
    }
}

void CUDRHgPoroInteractiveEdit::ReleaseSlot() {
    if (m_config)
        m_config->interactive = 0;
}

void CUDRHgPoroInteractiveEdit::PostNcDestroy() {
    ReleaseSlot();
    CT2InteractiveEditor::PostNcDestroy();
}

// The index counts graphs and skips other kinds, because the decrement is reached only when the
// kind matches. With a summary, graph A and graph B and index 1, A lowers the index to 0 and B is
// returned.
std::shared_ptr<SUDRGraph> CUDRHgPoroInteractiveEdit::OutputGraph(int index) const {
    for (const CUDRSubReport& sub : *m_output) {
        if (sub.GetKind() == CUDRSubReport::kGraph && index-- == 0)
            return sub.GetGraph();
    }
    return nullptr;
}

std::shared_ptr<SUDRSummary> CUDRHgPoroInteractiveEdit::OutputSummary() const {
    for (const CUDRSubReport& sub : *m_output) {
        if (sub.GetKind() == CUDRSubReport::kSummary)
            return sub.GetSummary();
    }
    return nullptr;
}

// The position indexes arrays of three, so it must be 0 to 2; the range pane has no message table.
void CUDRHgPoroInteractiveEdit::AddTablePane(int position, UINT messageId) {
    const std::size_t i = static_cast<std::size_t>(position);
    const CStr name = UDRPaneName(position);
    CReportTypeData* reportType = m_tables.AddReportType(name);
    auto table =
        std::make_shared<CReportOptionsTable>(reportType, nullptr, CStr(), 0, kTableRight, &m_tables);
    table->SetSelectable(false);
    table->AddRow(CStr(), CStr(messageId));
    auto window = std::make_shared<CReportTypeWin>(CReportTypeWin::kModeItems);
    if (reportType)
        window->Attach(reportType);
    // A child window needs an existing parent. If the page has none yet, the window object is
    // still stored, and PlaceTablePanes passes over it.
    if (GetSafeHwnd())
        window->Create(name.c_str(), CRect(), this);
    m_tablePanes[i] = std::move(table);
    m_tableWindows[i] = std::move(window);
}

CReportTypeWin* CUDRHgPoroInteractiveEdit::GetTablePaneWindow(int position) const {
    if (position < 0 || position >= static_cast<int>(m_tableWindows.size()))
        return nullptr;
    return m_tableWindows[static_cast<std::size_t>(position)].get();
}

CReportOptionsTable* CUDRHgPoroInteractiveEdit::GetTablePane(int position) const {
    if (position < 0 || position >= static_cast<int>(m_tablePanes.size()))
        return nullptr;
    return m_tablePanes[static_cast<std::size_t>(position)].get();
}

void CUDRHgPoroInteractiveEdit::SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) {
    if (position == kRangePosition) {
        SetUpDataGraph(model, graph);
        return;
    }
    // The bottom left pane takes the second graph and the other script panes the first. With no
    // such graph in the output, the pane's graph is left untouched.
    const std::shared_ptr<SUDRGraph> script = OutputGraph(position == kBottomLeft ? 1 : 0);
    if (!script || !graph)
        return;
    graph->SetTitle(script->title);
    BuildScriptGraph(script, &model, graph);
    FillScriptGraphCurves(script, graph);
}

void CUDRHgPoroInteractiveEdit::FillGraph(int position, CReportGraphData* graph) {
    if (position == kRangePosition) {
        UpdateDataCurves(graph, false);
        return;
    }
    const std::shared_ptr<SUDRGraph> script = OutputGraph(position == kBottomLeft ? 1 : 0);
    if (!script || !graph)
        return;
    // The title is set again with the curves because a new run may have changed it.
    graph->SetTitle(script->title);
    FillScriptGraphCurves(script, graph);
}

void CUDRHgPoroInteractiveEdit::FillTopTable(CReportOptionsTable* table) {
    const std::shared_ptr<SUDRSummary> summary = OutputSummary();
    if (!table || !summary || summary->sections.empty())
        return;
    // Rows are appended from the first section only; further sections and further summaries are
    // not shown on this page.
    for (const auto& [label, value] : summary->sections.front().rows)
        table->AddRow(label, value);
}

// The script runs before the panes are refreshed, so they read the new output. The base Refresh is
// called by its qualified name because this class's own override calls Rerun, and an unqualified
// call would recurse without end.
void CUDRHgPoroInteractiveEdit::Rerun() {
    if (CT2Sample* sample = GetSample())
        m_udrItem->InitReport(*sample);
    CInteractive::Refresh();
}

void CUDRHgPoroInteractiveEdit::Refresh() {
    Rerun();
}

void CUDRHgPoroInteractiveEdit::OnSizeHook(UINT type, int cx, int cy) {
    CT2InteractiveEditor::OnSizeHook(type, cx, cy);
    PlaceTablePanes();
}

void CUDRHgPoroInteractiveEdit::PlaceTablePanes() {
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const RECT& minimum = GetMinLayoutRect();
    // The layout does not shrink below the minimum: a client 300 wide with a minimum of 400 is
    // laid out as 400.
    const int width =
        std::max(static_cast<int>(client.Width()), static_cast<int>(minimum.right - minimum.left));
    const int height =
        std::max(static_cast<int>(client.Height()), static_cast<int>(minimum.bottom - minimum.top));
    // The array index is also the pane position. Positions that show a graph or the top table have
    // no window here and are skipped.
    for (std::size_t i = 0; i < m_tableWindows.size(); ++i) {
        CReportTypeWin* window = m_tableWindows[i].get();
        if (!window || !window->GetSafeHwnd())
            continue;
        RECT pane{};
        GetPaneRect(pane, static_cast<int>(i), width, height, GetSplitX(), GetSplitY());
        window->MoveWindow(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top, TRUE);
    }
}

bool CUDRType::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) {
    const int slot = SlotOfPage(index);
    if (!sample || slot < 0)
        return false;
    // The lookup works on a const sample, but Calculate below changes the summary, so the const is
    // cast away.
    auto* summary = const_cast<CPorosimetrySummary*>(FirstSummary(*sample));
    if (!summary)
        return false;
    {
        // The prepared data takes the address of the range, so the range is declared first and
        // outlives it. The block ends both before the page is opened.
        const SGraphRange range = summary->GetGraphRange();
        CT2PreparedData data(MakePreparedSource(*sample), &range);
        data.Prepare(0);
        summary->Calculate(sample, data, true);
    }
    return OpenInteractivePage(parent, IDD_UDR_INTERACTIVE, [&](CContainer* container) {
        new CUDRHgPoroInteractiveEdit(container, hub, sample, this, slot);
    });
}

} // namespace NHgPoro
