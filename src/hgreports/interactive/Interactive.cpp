/*
 * Runs the panes of an interactive editor: graphs, tables, messages and blank areas, each in one
 * quarter of the host form. The Create functions build a model item and then the window that shows
 * it; destruction takes the window first. A range dragged in a graph arrives with its position as
 * cookie, passes OnRangeMoved and reaches the editor's override when it is final or the pane is
 * live. Refresh lets the overrides refill the items and then tells the windows. Layout computes
 * the splits and moves all windows in one batch, with a message flag per position choosing between
 * a pane and its message.
 */
#include "hgreports/interactive/Interactive.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMFormView.h"
#include "forms/views/MMViewFrame.h"
#include "platform/controls/StatusBarCtrl.h"
#include "platform/window/DeferWindowPos.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/SystemMetrics.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The metrics the layout subtracts, read once per process.
struct SLayoutMetrics {
    int vScroll;
    int hScroll;
    int xEdge;
    int yEdge;
};

// A change of the system's scroll bar or edge sizes is not noticed until the process starts again.
const SLayoutMetrics& LayoutMetrics() {
    static const SLayoutMetrics metrics{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL),
                                        GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)};
    return metrics;
}

// A window object can exist without a window handle, as the panes do when the host form has none
// at the time they are created. Showing, hiding and placing therefore ask this first.
bool HasWindow(const CWnd* window) {
    return window && window->GetSafeHwnd();
}

// The position travels inside the pointer value itself, so there is nothing to free and the cookie
// must not be dereferenced. Position 0 becomes a null cookie, which PositionOf turns back into 0.
void* CookieOf(int position) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(position));
}

int PositionOf(void* cookie) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
}

// The number makes the name unique for each position; CreateMessagePane later finds the old report
// type by this same name.
CStr MessagePaneName(int position) {
    return CStr(boost::wformat(L"%s%d") % CStr(CInteractive::kMessageText).ToWide() % position);
}

// A report-type window is told a change of its report type as a whole.
void TellTypeWindow(CReportTypeWin* window, bool structure) {
    if (!window)
        return;
    window->OnReportTypeChanged(REPORT_CHANGE_GRAPH);
    // The notice about the items is for changes of rows or columns; the graph notice goes out in
    // either case.
    if (structure)
        window->OnReportTypeChanged(REPORT_CHANGE_ITEMS);
    // The notices also reach a window without a handle; only the repainting needs one.
    if (window->GetSafeHwnd())
        window->Invalidate(TRUE);
}

// A report window lets go of its report type before its window goes.
template <class Window> void DestroyAttachedWindow(std::shared_ptr<Window>& window) {
    if (!window)
        return;
    window->Detach();
    if (window->GetSafeHwnd())
        window->DestroyWindow();
    window.reset();
}

// For windows that have no report type to let go of, such as the blank ones.
template <class Window> void DestroyPlainWindow(std::shared_ptr<Window>& window) {
    if (!window)
        return;
    if (window->GetSafeHwnd())
        window->DestroyWindow();
    window.reset();
}

CRect TableRect(const CReportTableData* table) {
    return table ? CRect(table->GetRect()) : CRect();
}

} // namespace

// ---- The blank window ----------------------------------------------------------------------

BOOL CInteractive::CBlankWin::Create(const CStr& name, const RECT& rect, CWnd* parent) {
    return CreateEx(0, nullptr, name.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                    parent, CReportTypeWin::kControlId);
}

// The paint message is answered here completely. The paint context must be made even for a plain
// fill, because it validates the area; without it Windows would keep sending the message.
LRESULT CInteractive::CBlankWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

// ---- Construction --------------------------------------------------------------------------

CInteractive::CInteractive(CMMFormView* hostForm) : m_hostForm(hostForm) {
    // Without a host form the object still works on its model: windows are then made as objects
    // without handles, and Layout does nothing.
    if (!m_hostForm)
        return;
    // The size of the dialog template becomes the least area that Layout divides, so the form's
    // controls keep their room when the frame is small.
    const CSize size = MeasureDialogTemplateSize(m_hostForm->GetTemplateId());
    m_hostForm->SetMinLayoutRect(RECT{0, 0, size.cx, size.cy});
}

CInteractive::~CInteractive() {
    ReleaseAll();
}

// Within each group the window goes before its table or graph, because an attached window still
// refers to that data. Each pointer is emptied on the way, so a second call finds nothing to do.
void CInteractive::ReleaseAll() {
    for (auto& window : m_blankWindows)
        DestroyPlainWindow(window);
    for (int p = 0; p < kPositionCount; ++p) {
        DestroyAttachedWindow(m_messageWindows[static_cast<std::size_t>(p)]);
        m_messageTables[static_cast<std::size_t>(p)].reset();
    }
    DestroyAttachedWindow(m_topTableWindow);
    m_topTable.reset();
    DestroyAttachedWindow(m_sideTableWindow);
    m_sideTable.reset();
    for (int p = 0; p < kPositionCount; ++p) {
        DestroyAttachedWindow(m_graphWindows[static_cast<std::size_t>(p)]);
        m_graphItems[static_cast<std::size_t>(p)].reset();
    }
}

// ---- Virtual operations --------------------------------------------------------------------

void CInteractive::OnRangeMoved(int position, bool final, double low, double high) {
    // In a pane that is not live the steps of a drag are dropped and only the final range gets
    // through, which spares slow reductions the intermediate work.
    if (final || IsLive(position))
        OnRangeChanged(position, low, high);
}

// This overload is the notice from the range window. The two ends may arrive in either order: 5
// and 2 become low 2 and high 5, so overrides can rely on low not being above high. The marks are
// not used.
void CInteractive::OnRangeChanged(void* cookie, int final, double lower, double upper,
                                  const std::vector<WORD>& /*marks*/) {
    OnRangeMoved(PositionOf(cookie), final != 0, std::min(lower, upper), std::max(lower, upper));
}

void CInteractive::Refresh() {
    if (m_topTable) {
        // The fill functions add to the table, so the old rows have to go first or they would show
        // up again beside the new ones.
        m_topTable->ClearRows();
        FillTopTable(m_topTable.get());
        TellTypeWindow(m_topTableWindow.get(), true);
    }
    if (m_sideTable) {
        m_sideTable->ClearAllColumns();
        FillSideTable(m_sideTable.get());
        TellTypeWindow(m_sideTableWindow.get(), true);
    }
    for (int p = 0; p < kPositionCount; ++p) {
        const std::size_t i = static_cast<std::size_t>(p);
        CReportGraphWin* window = m_graphWindows[i].get();
        if (!window)
            continue;
        CReportGraphData* graph = m_graphItems[i].get();
        // Every curve the fill adds tells the window; held, the window rebuilds its views once
        // instead of once per curve, which made a page with many curves slow at every drag step.
        const bool held = window->IsHolding();
        // The state before is remembered because a caller may already hold the window; in that
        // case the hold is left in place below.
        window->HoldUpdates(true);
        FillGraph(p, graph);
        if (graph) {
            for (const auto& axis : graph->GetAxes())
                axis->RestoreRange();
        }
        if (window->GetSafeHwnd())
            window->Invalidate(TRUE);
        // Queued while the window is still held, so this change is taken up together with those of
        // the curves when the hold ends.
        window->QueueChange(REPORT_CHANGE_GRAPH);
        if (!held)
            window->HoldUpdates(false);
    }
    for (const auto& window : m_messageWindows)
        TellTypeWindow(window.get(), true);
}

// Positions run 0 top left, 1 top right, 2 bottom left, 3 bottom right. The scroll position is
// subtracted because child windows are placed relative to the visible client area. With 800 by
// 600, splits at 400 and 300 and a scroll of 50 down, position 3 becomes left 400, top 250, right
// 800, bottom 550.
void CInteractive::GetPaneRect(RECT& out, int position, int width, int height, int splitX, int splitY) {
    const CPoint scroll = m_hostForm ? m_hostForm->GetScrollPosition() : CPoint(0, 0);
    const int sx = scroll.x;
    const int sy = scroll.y;
    switch (position) {
    case 0:
        out = RECT{-sx, -sy, splitX - sx, splitY - sy};
        break;
    case 1:
        out = RECT{splitX - sx, -sy, width - sx, splitY - sy};
        break;
    case 2:
        out = RECT{-sx, splitY - sy, splitX - sx, height - sy};
        break;
    case 3:
        out = RECT{splitX - sx, splitY - sy, width - sx, height - sy};
        break;
    default:
        out = RECT{0, 0, 0, 0};
        break;
    }
}

// These hooks do nothing here; an editor overrides the ones for the panes it creates.
void CInteractive::OnRangeChanged(int /*position*/, double /*low*/, double /*high*/) {}
void CInteractive::SetUpGraph(int /*position*/, CReportModel& /*model*/, CReportGraphData* /*graph*/) {}
void CInteractive::FillGraph(int /*position*/, CReportGraphData* /*graph*/) {}
void CInteractive::FillTopTable(CReportOptionsTable* /*table*/) {}
void CInteractive::FillSideTable(CReportStdTable* /*table*/) {}

void CInteractive::MarkInRange(CRSGraphCurveData* curve, double low, double high) {
    MarkColumn(curve, low, high, nullptr);
}

void CInteractive::MarkInRangeExcept(CRSGraphCurveData* curve, double low, double high,
                                     const std::vector<WORD>& excluded) {
    MarkColumn(curve, low, high, &excluded);
}

// Writes a column of ones and zeros beside the x column, one mark per point, into the curve's fill
// slot. Without an x column, or with an empty one, the curve keeps the marks it had.
void CInteractive::MarkColumn(CRSGraphCurveData* curve, double low, double high,
                              const std::vector<WORD>* excluded) {
    const CDataSetColumn* x = curve ? curve->GetColumn(CURVE_SLOT_X) : nullptr;
    if (!x || x->GetValueCount() == 0)
        return;
    // An existing column is reused, so repeated calls during a drag do not pile up new columns in
    // the model.
    CDataSetColumn* target = curve->GetColumn(CURVE_SLOT_FILL);
    const bool made = target == nullptr;
    if (made)
        target = m_model.NewColumn();
    if (!target)
        return;
    // Cleared before the kind is tested, so an x column that holds no numbers ends with no marks
    // instead of old ones.
    target->Clear();
    if (x->GetKind() == CDataSetColumn::kNumbers) {
        const std::vector<double>& values = x->GetNumbers();
        std::vector<double> marks(values.size(), 0.0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The exclusion list may be shorter than the column; points beyond its end count as
            // not excluded.
            const bool excludedPoint = excluded && i < excluded->size() && (*excluded)[i] != 0;
            // Both bounds belong to the range. For 2 to 5, the values 1, 2, 5, 7 and the
            // exclusions 0, 0, 1 give the marks 0, 1, 0, 0.
            marks[i] = low <= values[i] && values[i] <= high && !excludedPoint ? 1.0 : 0.0;
        }
        if (!marks.empty())
            target->AppendNumbers(marks.data(), static_cast<int>(marks.size()));
    }
    // A new column is handed to the curve only once it is filled, so the curve does not see it
    // empty in between.
    if (made)
        curve->SetColumn(CURVE_SLOT_FILL, target, 0);
}

// Null means there is none. A window returned here is offered position 3 by Layout, where a table,
// graph or blank window of that position takes precedence.
CWnd* CInteractive::GetExtraWindow() {
    return nullptr;
}

// The caller takes ownership of the result, so an override has to return a table made with new.
// Null leaves the side position with an empty placeholder window.
CReportStdTable* CInteractive::CreateSideTable() {
    return nullptr;
}

void CInteractive::RebuildSideTable(CReportStdTable* /*table*/) {}

int CInteractive::AddContextMenuItems(CMenu* /*menu*/, int /*position*/) {
    return 0;
}

bool CInteractive::OnContextCommand(WPARAM /*id*/, LPARAM /*param*/) {
    return true;
}

// The side table is rebuilt before Refresh, since Refresh only empties and refills the columns
// that exist. Attaching again makes the window take up the rebuilt report type.
void CInteractive::OnUnitsChanged() {
    if (m_sideTable && m_sideTableWindow) {
        RebuildSideTable(m_sideTable.get());
        if (CReportTypeData* reportType = m_sideTable->GetReportType())
            m_sideTableWindow->Attach(reportType);
    }
    Refresh();
}

// ---- Creating the panes --------------------------------------------------------------------

void CInteractive::CreateGraphWindow(int position, bool live) {
    MakeGraphWindow(position, live, std::make_shared<CReportGraphWin>());
}

// Only this kind of window can carry a range: SetRange passes its limits to nothing else, and
// GetRangeWindow answers null for a plain graph.
void CInteractive::CreateRangeGraphWindow(int position, bool live) {
    MakeGraphWindow(position, live, std::make_shared<CReportGraphRangeWin>());
}

void CInteractive::MakeGraphWindow(int position, bool live, std::shared_ptr<CReportGraphWin> window) {
    if (!IsPosition(position))
        return;
    const std::size_t i = static_cast<std::size_t>(position);
    m_live[i] = live ? 1 : 0;
    // The old window has to be gone before the next line replaces the graph it shows.
    DestroyAttachedWindow(m_graphWindows[i]);
    m_graphItems[i] = std::make_shared<CReportGraphData>();
    m_graphWindows[i] = std::move(window);
    CReportGraphData* graph = m_graphItems[i].get();
    CReportGraphWin* view = m_graphWindows[i].get();
    // Each graph gets a hidden message pane at the same position, so a message can later take its
    // place without creating anything.
    CreateMessagePane(position, CStr(kMessageText));
    graph->ClearAnchors();
    // A user with restricted rights only looks: no drags, no menu.
    const CFileSubsystem* files = GetFileSubsystem();
    const bool restricted = files && files->IsRestricted();
    // Only the mouse bit is changed; the other flags of the graph stay as they were.
    const BYTE flags = graph->GetFlags();
    graph->SetFlags(static_cast<BYTE>(restricted ? (flags & ~CReportDataItemBase::kFlagMouse)
                                                 : (flags | CReportDataItemBase::kFlagMouse)));
    // Called before the view takes its name and its data, so an override can still set the graph's
    // name, axes and curves.
    SetUpGraph(position, m_model, graph);
    view->SetName(graph->GetName());
    // The pane's place comes from the layout, not from a rectangle of a report page.
    view->KeepItemRect();
    if (m_hostForm && m_hostForm->GetSafeHwnd())
        view->CreateEx(0, nullptr, graph->GetName().c_str(),
                       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN | WS_TABSTOP, CRect(), m_hostForm,
                       0);
    view->InitWindow(graph, m_hostForm);
    // Makes this object a menu extension of the view, through which an editor adds its own
    // commands to the graph's menu.
    view->AddMenuExtension(this);
    if (view->GetSafeHwnd())
        view->UpdateWindow();
    view->OnItemChanged(REPORT_CHANGE_GRAPH);
    view->UpdateWindowSize();
}

// Replaces the whole message pane of a position; a message shown there before is lost and its flag
// is cleared. The text becomes the title of the table, which ShowPositionMessage can change later.
void CInteractive::CreateMessagePane(int position, const CStr& text) {
    if (!IsPosition(position))
        return;
    const std::size_t i = static_cast<std::size_t>(position);
    const CStr name = MessagePaneName(position);
    // The old window lets go of its report type before that goes.
    DestroyAttachedWindow(m_messageWindows[i]);
    m_messageTables[i].reset();
    m_messageShown[i] = 0;
    // The old report type is removed so that the name is free again when the new one is added.
    if (CReportTypeData* old = m_model.FindReportType(name))
        m_model.RemoveReportType(old);
    CReportTypeData* reportType = m_model.AddReportType(name);
    auto table = std::make_shared<CReportOptionsTable>(reportType, nullptr, text, 0, kTableRight, &m_model);
    table->SetLabelWidthRatio(kMessageLabelSplit);
    table->SetSelectable(false);
    auto window = std::make_shared<CReportTypeWin>(CReportTypeWin::kModeItems);
    if (m_hostForm && m_hostForm->GetSafeHwnd()) {
        // Without a report type an empty window is created in its place, so the position still has
        // a window to lay out.
        if (reportType) {
            window->Attach(reportType);
            window->Create(name.c_str(), TableRect(table->GetTable()), m_hostForm);
        } else {
            window->Create(u"EmptyError", CRect(), m_hostForm);
        }
        // The message shows only when asked for.
        if (window->GetSafeHwnd())
            window->ShowWindow(SW_HIDE);
    } else if (reportType) {
        window->Attach(reportType);
    }
    // Stored only when both are ready; until here the two members of this position are empty.
    m_messageTables[i] = std::move(table);
    m_messageWindows[i] = std::move(window);
}

void CInteractive::CreateTopTable(int position, double labelSplit, const CStr& title) {
    if (!IsPosition(position))
        return;
    CreateMessagePane(position, title);
    // Layout and GetPositionWindow find the table's window by this number, since the window itself
    // does not know its position.
    m_topTablePosition = position;
    DestroyAttachedWindow(m_topTableWindow);
    m_topTable.reset();
    CReportTypeData* reportType = m_model.AddReportType(title);
    m_topTable = std::make_shared<CReportOptionsTable>(reportType, nullptr, title, 0, kTableRight, &m_model);
    m_topTable->SetLabelWidthRatio(labelSplit);
    m_topTable->SetSelectable(true);
    m_topTableWindow = std::make_shared<CReportTypeWin>(CReportTypeWin::kModeItems);
    // With no handle to be a child of, the window is only attached, so filling the table and
    // sending notices still work.
    if (!m_hostForm || !m_hostForm->GetSafeHwnd()) {
        if (reportType)
            m_topTableWindow->Attach(reportType);
        return;
    }
    if (reportType) {
        m_topTableWindow->Attach(reportType);
        m_topTableWindow->Create(title.c_str(), TableRect(m_topTable->GetTable()), m_hostForm);
    } else {
        m_topTableWindow->Create(u"EmptyTop", CRect(), m_hostForm);
    }
}

void CInteractive::CreateDefaultTopTable(int position, double labelSplit) {
    CreateTopTable(position, labelSplit, CStr(kDefaultTopTitle));
}

// Unlike the top table, the report type comes from the table that CreateSideTable returns and is
// not added to the model here.
void CInteractive::CreateSideTableWindow(int position) {
    if (!IsPosition(position))
        return;
    CreateMessagePane(position, CStr(kMessageText));
    m_sideTablePosition = position;
    DestroyAttachedWindow(m_sideTableWindow);
    m_sideTable.reset(CreateSideTable());
    if (m_sideTable)
        m_sideTable->SetSelectable(true);
    // Made even when there is no table, because the position needs a window that Layout can place.
    m_sideTableWindow = std::make_shared<CReportTypeWin>(CReportTypeWin::kModeItems);
    CReportTypeData* reportType = m_sideTable ? m_sideTable->GetReportType() : nullptr;
    if (reportType)
        m_sideTableWindow->Attach(reportType);
    if (!m_hostForm || !m_hostForm->GetSafeHwnd())
        return;
    if (reportType)
        m_sideTableWindow->Create(reportType->GetName().c_str(), TableRect(m_sideTable->GetTable()),
                                  m_hostForm);
    else
        m_sideTableWindow->Create(u"EmptyTop", CRect(), m_hostForm);
}

void CInteractive::CreateBlankWindow(int position) {
    if (!IsPosition(position))
        return;
    const std::size_t i = static_cast<std::size_t>(position);
    DestroyPlainWindow(m_blankWindows[i]);
    m_blankWindows[i] = std::make_shared<CBlankWin>();
    if (m_hostForm && m_hostForm->GetSafeHwnd())
        m_blankWindows[i]->Create(CStr(boost::wformat(L"Blank%d") % position), CRect(), m_hostForm);
}

// ---- Ranges and messages -------------------------------------------------------------------

void CInteractive::SetRange(int position, double low, double high) {
    CReportGraphWin* window = GetGraphWindow(position);
    if (!window)
        return;
    // A plain graph window has no range and is only redrawn. The cookie carries the position, so
    // one object can tell the notices of several graphs apart.
    if (auto* range = dynamic_cast<CReportGraphRangeWin*>(window)) {
        range->SetRange(low, high, nullptr, {});
        range->SetOwnerNotify(this, CookieOf(position));
    }
    window->OnItemChanged(REPORT_CHANGE_GRAPH);
    if (window->GetSafeHwnd())
        window->Invalidate(TRUE);
}

void CInteractive::ShowPositionMessage(const CStr& text, const CStr& title, int position) {
    if (!IsPosition(position))
        return;
    const std::size_t i = static_cast<std::size_t>(position);
    CReportOptionsTable* table = m_messageTables[i].get();
    CReportTypeWin* window = m_messageWindows[i].get();
    if (!table || !window)
        return;
    m_messageShown[i] = 1;
    table->ClearRows();
    // An empty text leaves a bare pane: no title and one empty row.
    if (text.IsEmpty()) {
        table->SetTitle(CStr());
        table->AddRow(CStr(), CStr());
    } else {
        table->SetTitle(title);
        table->AddRowId(kMessageText, text);
    }
    // The window is told of the new rows before it is shown, so it does not appear with the old
    // text.
    TellTypeWindow(window, true);
    if (window->GetSafeHwnd())
        window->ShowWindow(SW_SHOW);
    if (CWnd* own = GetPositionWindow(position); HasWindow(own))
        own->ShowWindow(SW_HIDE);
}

void CInteractive::HidePositionMessage(int position) {
    if (!IsPosition(position))
        return;
    const std::size_t i = static_cast<std::size_t>(position);
    // Returning early avoids showing and repainting the pane again when no message was up.
    if (!m_messageShown[i])
        return;
    m_messageShown[i] = 0;
    if (CReportTypeWin* window = m_messageWindows[i].get(); HasWindow(window))
        window->ShowWindow(SW_HIDE);
    if (CWnd* own = GetPositionWindow(position); HasWindow(own)) {
        own->ShowWindow(SW_SHOW);
        own->Invalidate(TRUE);
    }
}

// ---- Layout --------------------------------------------------------------------------------

void CInteractive::Layout(int cx, int cy) {
    if (!m_hostForm)
        return;
    // 1. The available size: the editor frame's client less its bars and edges, else cx by cy.
    int width = cx;
    int height = cy;
    // With a frame the passed cx and cy are ignored and the size is measured afresh. For the
    // width, a client of 1000 with a scroll bar of 17 leaves 983; without the bar, two edges of 2
    // leave 996.
    if (CMMViewFrame* frame = m_hostForm->GetFrame()) {
        CWnd* owner = m_hostForm->GetParent() ? m_hostForm->GetParent() : frame;
        CRect client;
        owner->GetClientRect(&client);
        CRect status;
        if (HasWindow(&frame->GetStatusBar()))
            frame->GetStatusBar().GetWindowRect(&status);
        const SLayoutMetrics& metrics = LayoutMetrics();
        width = client.Width() - (m_hostForm->HasVertScrollBar() ? metrics.vScroll : 2 * metrics.xEdge);
        height = client.Height() - 2 * status.Height() -
                 (m_hostForm->HasHorzScrollBar() ? metrics.hScroll : 2 * metrics.yEdge);
    }
    // 2.-4. The window of each position, shown or hidden by its message flag.
    std::array<CWnd*, kPositionCount> chosen{};
    // Later choices replace earlier ones: the extra window gives way to a table, a table to a
    // graph, and a blank window to none.
    if (CWnd* extra = GetExtraWindow(); HasWindow(extra))
        chosen[3] = extra;
    if (IsPosition(m_topTablePosition) && m_topTableWindow)
        chosen[static_cast<std::size_t>(m_topTablePosition)] = m_topTableWindow.get();
    if (IsPosition(m_sideTablePosition) && m_sideTableWindow)
        chosen[static_cast<std::size_t>(m_sideTablePosition)] = m_sideTableWindow.get();
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (m_graphWindows[i])
            chosen[i] = m_graphWindows[i].get();
    }
    // Showing and hiding come before the blank window is chosen, so the message flag does not hide
    // a blank window.
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (HasWindow(chosen[i]))
            chosen[i]->ShowWindow(m_messageShown[i] ? SW_HIDE : SW_SHOW);
        if (CReportTypeWin* message = m_messageWindows[i].get(); HasWindow(message))
            message->ShowWindow(m_messageShown[i] ? SW_SHOW : SW_HIDE);
        if (m_blankWindows[i])
            chosen[i] = m_blankWindows[i].get();
    }
    // 5.-7. The splits, over at least the template's size.
    const RECT& minimum = m_hostForm->GetMinLayoutRect();
    // Below the template's size the panes stop shrinking and the form scrolls over them instead.
    const int w = std::max(width, static_cast<int>(minimum.right - minimum.left));
    const int h = std::max(height, static_cast<int>(minimum.bottom - minimum.top));
    // The ratio is cut to whole percents before it is applied: 0.655 of a height of 600 becomes 65
    // * 600 / 100 = 390.
    const int splitY = static_cast<int>(std::floor(100.0 * m_verticalRatio)) * h / 100;
    int splitX = static_cast<int>(std::floor(100.0 * m_horizontalRatio)) * w / 100;
    // Keeps the right column at its least width: with w 800, a split at 700 and a minimum of 200,
    // the split moves back to 600.
    if (static_cast<unsigned>(w - splitX) < static_cast<unsigned>(m_minRightColumn))
        splitX = w - m_minRightColumn;
    // The form's own controls are moved by the difference from the last layout, so the old split
    // has to be read before it is overwritten.
    const int dX = splitX - m_splitX;
    m_splitX = splitX;
    m_splitY = splitY;

    struct SPlace {
        CWnd* window;
        CRect rect;
    };
    // All places are gathered first, because the batch is opened with their number.
    std::vector<SPlace> places;
    // 8. The panes.
    for (int p = 0; p < kPositionCount; ++p) {
        const std::size_t i = static_cast<std::size_t>(p);
        RECT pane{};
        GetPaneRect(pane, p, w, h, splitX, splitY);
        if (HasWindow(chosen[i]))
            places.push_back({chosen[i], CRect(pane)});
        // The message gets the same rectangle as the pane it covers; only one of the two is
        // visible, so switching later needs no new layout.
        if (CReportTypeWin* message = m_messageWindows[i].get(); HasWindow(message))
            places.push_back({message, CRect(pane)});
    }
    // 9. The form's own controls follow the split.
    if (dX != 0) {
        // Recognises windows of this object that were not chosen, such as a table behind a blank
        // window. They must not be shifted as if they were controls of the form.
        const auto ownWindow = [this](const CWnd* window) {
            for (std::size_t i = 0; i < kPositionCount; ++i) {
                if (window == m_graphWindows[i].get() || window == m_messageWindows[i].get() ||
                    window == m_blankWindows[i].get())
                    return true;
            }
            return window == m_topTableWindow.get() || window == m_sideTableWindow.get();
        };
        for (CWnd* child = m_hostForm->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            const bool placed = std::any_of(places.begin(), places.end(),
                                            [child](const SPlace& place) { return place.window == child; });
            if (placed || ownWindow(child))
                continue;
            CRect rect;
            child->GetWindowRect(&rect);
            // The rectangle comes in screen coordinates, while a child window is placed in those
            // of its parent's client area.
            m_hostForm->ScreenToClient(&rect);
            if (rect.Width() == 0 && rect.Height() == 0)
                continue;
            // Only the horizontal split moves the controls: with dX 40 a control at 420 goes to
            // 460 and keeps its height and size.
            rect.OffsetRect(dX, 0);
            places.push_back({child, rect});
        }
    }
    // 10. One batch.
    if (places.empty())
        return;
    HDWP batch = BeginDeferWindowPos(static_cast<int>(places.size()));
    for (const SPlace& place : places) {
        if (!batch)
            return;
        // The call may return a different handle, which has to be used from then on. Null means it
        // failed; the batch is then given up and must not be ended.
        batch = DeferWindowPos(batch, place.window->GetSafeHwnd(), nullptr, place.rect.left, place.rect.top,
                               place.rect.Width(), place.rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    if (batch)
        EndDeferWindowPos(batch);
}

// ---- Reading -------------------------------------------------------------------------------

CWnd* CInteractive::GetPositionWindow(int position) const {
    if (!IsPosition(position))
        return nullptr;
    const std::size_t i = static_cast<std::size_t>(position);
    CWnd* window = nullptr;
    if (position == m_topTablePosition)
        window = m_topTableWindow.get();
    else if (position == m_sideTablePosition)
        window = m_sideTableWindow.get();
    // A graph takes precedence over a table at the same position, as it does in Layout. The extra
    // and the blank windows are not reported here.
    if (m_graphWindows[i])
        window = m_graphWindows[i].get();
    return window;
}

// The pointer stays owned by this object and is no longer valid once the pane is created again or
// released.
CReportGraphData* CInteractive::GetGraphItem(int position) const {
    return IsPosition(position) ? m_graphItems[static_cast<std::size_t>(position)].get() : nullptr;
}

CReportGraphWin* CInteractive::GetGraphWindow(int position) const {
    return IsPosition(position) ? m_graphWindows[static_cast<std::size_t>(position)].get() : nullptr;
}

CReportGraphRangeWin* CInteractive::GetRangeWindow(int position) const {
    return dynamic_cast<CReportGraphRangeWin*>(GetGraphWindow(position));
}

// The position is tested first, so a number out of range answers false and does not reach the
// array.
bool CInteractive::IsLive(int position) const {
    return IsPosition(position) && m_live[static_cast<std::size_t>(position)] != 0;
}

CReportOptionsTable* CInteractive::GetMessageTable(int position) const {
    return IsPosition(position) ? m_messageTables[static_cast<std::size_t>(position)].get() : nullptr;
}

CReportTypeWin* CInteractive::GetMessageWindow(int position) const {
    return IsPosition(position) ? m_messageWindows[static_cast<std::size_t>(position)].get() : nullptr;
}

bool CInteractive::IsMessageShown(int position) const {
    return IsPosition(position) && m_messageShown[static_cast<std::size_t>(position)] != 0;
}

CInteractive::CBlankWin* CInteractive::GetBlankWindow(int position) const {
    return IsPosition(position) ? m_blankWindows[static_cast<std::size_t>(position)].get() : nullptr;
}
