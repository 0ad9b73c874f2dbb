/*
 * Feeds measured points into report columns and has a child graph window draw them. The
 * constructor builds curves and axes over the model, then creates the window, and finally joins
 * the shared list and subscribes to settings messages; the destructor undoes this. Points go
 * through StoreCurveData into a curve's two columns, and Redraw then fits the window to the view
 * and tells it that the graph changed. Names, captions and flags only alter the graph item, so a
 * caller that sets them follows with Redraw.
 */
#include "scripts/live/LiveGraphBase.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "app/zMenu.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/style/GraphCurveStyle.h"

#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr float kLinkedSaturation = 0.5F;
// Returned by reference from the value getters when there is no column, so it has to outlive the
// calls.
const std::vector<double> kNoValues;

void StyleCurve(CRSGraphCurveData& curve, COLORREF colour, BYTE marker) {
    curve.SetColor(colour);
    curve.SetMarkerColor(colour);
    curve.SetGraphType(GRAPH_LINE_POINTS);
    curve.SetLineStyle(0);
    curve.SetMarker(marker);
    curve.SetVisible(true);
}

} // namespace

// Curves take colours modulo 16 and markers modulo 9. Curve 16 is red again like curve 0 but has
// marker 7 instead of 0; a colour and marker pair first repeats at curve 144.
const COLORREF CLiveGraphBase::kColours[kColourCount] = {
    RGB(255, 0, 0),   RGB(0, 225, 0),   RGB(0, 0, 225),   RGB(0, 158, 158),
    RGB(158, 0, 158), RGB(158, 158, 0), RGB(0, 60, 120),  RGB(158, 158, 158),
    RGB(0, 205, 205), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 0),
    RGB(0, 128, 128), RGB(128, 0, 128), RGB(0, 128, 0),   RGB(0, 0, 128),
};

CLiveGraphBase* CLiveGraphBase::s_head = nullptr;

// A rectangle without area is replaced by the fixed value (0, 0, 1, 0) before it reaches the base
// class.
CLiveGraphBase::CLiveGraphBase(CMMViewFrame* frame, WORD curveCount, const RECT& rect)
    : CMMDrawView(frame, CRect(rect).IsRectEmpty() ? CRect(0, 0, 1, 0) : CRect(rect), kWhite),
      m_curveCount(curveCount), m_graph(std::make_unique<CReportGraphData>()) {
    m_model.SetTitle(CStr(u"Report Model"));
    for (WORD i = 0; i < m_curveCount; ++i) {
        CDataSetColumn* x = m_model.NewColumn();
        CDataSetColumn* y = m_model.NewColumn();
        // The curves refer to columns made by m_model. That member is declared before m_graph, so
        // it is still there while the graph is destroyed.
        CRSGraphCurveData* curve = m_graph->AddCurve(CStr(), x, kXAxis, y, kYAxis, nullptr, 0);
        StyleCurve(*curve, kColours[i % kColourCount], static_cast<BYTE>(i % kMarkerCount));
    }
    m_graph->AddAxis(GRAPH_AXIS_BOTTOM, kXAxis, CStr());
    m_graph->AddAxis(GRAPH_AXIS_LEFT, kYAxis, CStr());
    m_graph->AddAxis(GRAPH_AXIS_TOP, kHiddenAxis3, CStr())->SetVisible(false);
    m_graph->AddAxis(GRAPH_AXIS_RIGHT, kHiddenAxis4, CStr())->SetVisible(false);
    // This has to come after the AddAxis calls, since the two lookups below are used without a
    // null test.
    if (const CDefaults* defaults = GetProgramDefaults()) {
        CRSGraphAxisData* x = m_graph->FindAxis(kXAxis);
        CRSGraphAxisData* y = m_graph->FindAxis(kYAxis);
        defaults->ApplyHorizontalGrid(x->linear, x->majorGrid, x->minorGrid);
        defaults->ApplyVerticalGrid(y->position, y->linear, y->majorGrid, y->minorGrid);
    }
    // Clears only bit 3 and keeps the others: 0x0F becomes 0x07. A derived view may set the bit
    // again later.
    m_graph->optionByte = static_cast<BYTE>(m_graph->optionByte & ~kOptionBit3);
    m_graph->legend.position = LEGEND_TOP;

    m_graphWin = std::make_unique<CReportGraphWin>();
    // Without a window of its own the view cannot parent the graph window; the object is then
    // still made and initialised, and Layout does nothing.
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        m_graphWin->CreateEx(0, nullptr, u"Live graph", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, this,
                             0);
    }
    m_graphWin->InitWindow(m_graph.get(), this);
    // The graph's place is this view's client area, not a rectangle of a report page.
    m_graphWin->KeepItemRect();

    // Joins the list at its head, so no walk is needed.
    m_next = s_head;
    s_head = this;
    // The pointer is kept so that the destructor can compare it with the main frame of that
    // moment.
    m_settingsServer = CMainFrameBase::GetMainFrame();
    if (m_settingsServer)
        m_settingsServer->SubscribeMessage(this, &CLiveGraphBase::OnSettingsChanged,
                                           CDefaults::kSettingsChangedMessage,
                                           CDefaults::kSettingsChangedMessage);
}

CLiveGraphBase::~CLiveGraphBase() {
    // The main frame may have gone first at the program's end; only a live one is told.
    if (m_settingsServer && m_settingsServer == CMainFrameBase::GetMainFrame())
        m_settingsServer->Unsubscribe(this, MENU_EVENT_MESSAGE);
    // Leaves the list before the members go, so that a walk from GetFirst does not meet a
    // half-destroyed graph.
    Unlink();
    if (m_graphWin) {
        m_graphWin->Detach();
        if (m_graphWin->GetSafeHwnd())
            m_graphWin->DestroyWindow();
    }
    // The window was given a raw pointer to the graph in InitWindow, so it is released before the
    // graph.
    m_graphWin.reset();
    m_graph.reset();
}

void CLiveGraphBase::Unlink() {
    // Walks the addresses of the links rather than the nodes, so the head needs no special case.
    // With C, B, A on the list, removing B stops at C's m_next and sets it to A.
    for (CLiveGraphBase** link = &s_head; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    m_next = nullptr;
}

CRSGraphCurveData* CLiveGraphBase::GetCurve(WORD curve) const {
    // The bound is checked here, so callers only have to test for null.
    return curve < m_curveCount ? m_graph->GetCurve(curve) : nullptr;
}

const std::vector<double>& CLiveGraphBase::GetXValues(WORD curve) const {
    const CRSGraphCurveData* data = GetCurve(curve);
    const CDataSetColumn* column = data ? data->GetColumn(CURVE_SLOT_X) : nullptr;
    return column ? column->GetNumbers() : kNoValues;
}

const std::vector<double>& CLiveGraphBase::GetYValues(WORD curve) const {
    const CRSGraphCurveData* data = GetCurve(curve);
    const CDataSetColumn* column = data ? data->GetColumn(CURVE_SLOT_Y) : nullptr;
    return column ? column->GetNumbers() : kNoValues;
}

// The redraw also happens when StoreCurveData turned the data down.
void CLiveGraphBase::SetCurveData(WORD curve, int n, const double* x, const double* y, bool append) {
    StoreCurveData(curve, n, x, y, append);
    Redraw();
}

void CLiveGraphBase::StoreCurveData(WORD curve, int n, const double* x, const double* y, bool append) {
    CRSGraphCurveData* data = GetCurve(curve);
    // An unknown curve or a negative count leaves the columns as they were.
    if (!data || n < 0)
        return;
    CDataSetColumn* xColumn = data->GetColumn(CURVE_SLOT_X);
    CDataSetColumn* yColumn = data->GetColumn(CURVE_SLOT_Y);
    if (!xColumn || !yColumn)
        return;
    // In append mode n is the full length of x and y, not the number of new points. With 100
    // values held and n = 103, the elements 100 to 102 are added; with n at or below 100 nothing
    // changes. The x count serves as the offset for both columns, so the two must stay equally
    // long.
    if (append) {
        const int held = xColumn->GetValueCount();
        if (n > held) {
            xColumn->AppendNumbers(x + held, n - held);
            yColumn->AppendNumbers(y + held, n - held);
        }
    } else {
        xColumn->SetNumbers(x, n);
        yColumn->SetNumbers(y, n);
    }
}

void CLiveGraphBase::SetCurveName(WORD curve, const CStr& name) {
    if (CRSGraphCurveData* data = GetCurve(curve))
        data->SetName(name);
}

void CLiveGraphBase::SetXCaption(const CStr& text) {
    if (CRSGraphAxisData* axis = m_graph->FindAxis(kXAxis))
        axis->caption = text;
}

void CLiveGraphBase::SetYCaption(const CStr& text) {
    if (CRSGraphAxisData* axis = m_graph->FindAxis(kYAxis))
        axis->caption = text;
}

void CLiveGraphBase::SetXAxisFlag(bool linear) {
    if (CRSGraphAxisData* axis = m_graph->FindAxis(kXAxis))
        axis->linear = linear ? 1 : 0;
}

void CLiveGraphBase::SetUnitNumber(int n) {
    // Stored before LoadSettings, so that an override using GetSectionName gets the new unit's
    // section.
    m_unitNumber = n;
    LoadSettings();
    Refresh();
}

CStr CLiveGraphBase::GetSectionName() const {
    CStr name;
    name = "Unit " + std::to_string(m_unitNumber);
    return name;
}

// Each call makes two new columns and a new linked curve per curve, so a view needs to call it
// only once. The linked curve shares its owner's marker and axes.
void CLiveGraphBase::AddLinkedCurves() {
    for (WORD i = 0; i < m_curveCount; ++i) {
        CRSGraphCurveData* owner = GetCurve(i);
        if (!owner)
            continue;
        auto linked = std::make_unique<CRSGraphCurveData>();
        linked->SetColumn(CURVE_SLOT_X, m_model.NewColumn(), kXAxis);
        linked->SetColumn(CURVE_SLOT_Y, m_model.NewColumn(), kYAxis);
        StyleCurve(*linked, AdjustColorSaturation(owner->GetColor(), kLinkedSaturation),
                   static_cast<BYTE>(i % kMarkerCount));
        // The owner takes over the linked curve; its columns stay with m_model.
        owner->AddLinkedCurve(std::move(linked));
    }
}

// Resets the markers of the main curves to their index modulo 9, whatever was set since; linked
// curves are not touched. The layout comes before the change notice, so the window already has its
// new size when it hears of it.
void CLiveGraphBase::Redraw() {
    for (WORD i = 0; i < m_curveCount; ++i) {
        if (CRSGraphCurveData* curve = GetCurve(i))
            curve->SetMarker(static_cast<BYTE>(i % kMarkerCount));
    }
    ++m_redrawCount;
    Layout();
    if (m_graphWin)
        m_graphWin->OnItemChanged(REPORT_CHANGE_GRAPH);
}

void CLiveGraphBase::Layout() {
    if (!GetSafeHwnd() || !m_graphWin || !m_graphWin->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_graphWin->SetScreenRect(client, false);
    CRect current;
    // GetWindowRect answers in screen coordinates, so the result is converted before it is
    // compared with the client area. The window is moved only when an edge differs, which spares a
    // needless repaint on each Redraw.
    m_graphWin->GetWindowRect(&current);
    ScreenToClient(&current);
    if (current.left != client.left || current.top != client.top || current.right != client.right ||
        current.bottom != client.bottom)
        m_graphWin->MoveWindow(&client, TRUE);
}

void CLiveGraphBase::RefreshAxes() {
    if (const CDefaults* defaults = GetProgramDefaults()) {
        if (CRSGraphAxisData* x = m_graph->FindAxis(kXAxis))
            defaults->ApplyHorizontalGrid(x->linear, x->majorGrid, x->minorGrid);
        if (CRSGraphAxisData* y = m_graph->FindAxis(kYAxis))
            defaults->ApplyVerticalGrid(y->position, y->linear, y->majorGrid, y->minorGrid);
    }
    Redraw();
}

INT CLiveGraphBase::OnSettingsChanged(zEvent* /*event*/) {
    RefreshAxes();
    // Every live graph hears the message: none claims it.
    return 0;
}

void CLiveGraphBase::Draw(CDC* /*dc*/) {
    // The graph window covers the whole view and draws the graph.
}

// A new size needs only the layout; markers and the redraw count stay as they are.
void CLiveGraphBase::OnSizeHook(UINT /*type*/, int /*cx*/, int /*cy*/) {
    Layout();
}
