/*
 * Shows a report as a row of tabs above a split pane. A tab change comes from the control's
 * notification or from CRptTabCtrl::SelectTab; both call OnTabChanged, which builds a new splitter
 * for the selected report type. The splitter reads the bar's place from the profile, lays the
 * header and items panes around it, and writes the place back after a drag. m_tabState is 1 while
 * tabs stand for report types and 0 while the placeholder tab is shown. Tabs hold plain addresses
 * of report types, so InModel is asked before a type is used.
 */
#include "reportsys/gui/RSysView.h"

#include "platform/controls/CommonConst.h"
#include "platform/controls/ListConst.h"
#include "platform/runtime/Profile.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "reportsys/gui/LeadingNumber.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/style/UserDataFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>

namespace {

constexpr char kIniName[] = "rptsys.ini";
constexpr char16_t kSection[] = u"Settings";
constexpr char16_t kKey[] = u"SplitLoc";
constexpr UINT kEmptyTabText = 3074;
constexpr double kDefaultFraction = 0.2;

// The leading decimal number of the text in the classic locale, 0 when none.
double ParsePrefix(const std::u16string& text) {
    // "0.35" gives 0.35 and "abc" gives 0.0, while "nan" gives a NaN that ReadFraction replaces
    // with the default 0.2.
    if (const std::optional<double> value = ReadLeadingNumber(text))
        return *value;
    // "nan" and "inf" are no split positions; other text parses as nothing.
    return text.find_first_not_of(u" \t") != std::u16string::npos &&
                   (text.find(u"nan") != std::u16string::npos || text.find(u"inf") != std::u16string::npos)
               ? std::nan("")
               : 0.0;
}

} // namespace

bool CRptTabCtrl::TakeFocus() {
    const bool taken = CFocusItem::TakeFocus();
    // The base class has moved the ring's flag; the window focus follows only when the window
    // exists and does not have it yet.
    if (taken && GetSafeHwnd() && CWnd::GetFocus() != this)
        SetFocus();
    return taken;
}

int CRptTabCtrl::InsertTab(const CStr& text, int position, CReportTypeData* data) {
    // A position outside the present tabs appends: with three tabs, -1 and 3 or more all give
    // position 3.
    const int count = GetItemCount();
    if (position < 0 || position >= count)
        position = count;
    return InsertItem(position, text.c_str(), reinterpret_cast<LPARAM>(data));
}

CReportTypeData* CRptTabCtrl::GetTabData(int index) const {
    // The answer is null for an index out of range, such as the -1 of a control without a
    // selection, and for the placeholder tab, whose data is null.
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return reinterpret_cast<CReportTypeData*>(GetItemData(index));
}

int CRptTabCtrl::FindTab(const CReportTypeData* data) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetTabData(i) == data)
            return i;
    }
    return -1;
}

CReportTypeData* CRptTabCtrl::GetSelectedData() const {
    return GetTabData(GetCurSel());
}

void CRptTabCtrl::RemoveAllTabs() {
    // Backwards, because deleting a tab moves the later ones down by one index.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        DeleteItem(i);
}

void CRptTabCtrl::SelectTab(int index) {
    // SetCurSel does not report the change, as on Windows, so the view is told below. The index is
    // clamped: with three tabs, 7 selects tab 2.
    SetCurSel(std::clamp(index, 0, std::max(0, GetItemCount() - 1)));
    if (m_notify)
        m_notify->OnTabChanged();
}

bool CRptTabCtrl::SelectTabByData(const CReportTypeData* data) {
    const int index = FindTab(data);
    if (index < 0)
        return false;
    SelectTab(index);
    return true;
}

// The area below the tab row, 4 in from each edge: a client area of 400 by 300 with a header
// height of 21 gives left 4, top 25, right 396 and bottom 296. When the control is too low for
// that, the bottom is set to the top, so the height is never negative.
CRect CRptTabCtrl::GetDisplayRect() const {
    CRect client;
    GetClientRect(&client);
    constexpr int kFrame = 4;
    client.InflateRect(-kFrame, -kFrame);
    client.top += m_headerHeight;
    client.bottom = std::max(client.top, client.bottom);
    return client;
}

BOOL CRptTabCtrl::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == TCN_SELCHANGE && m_notify)
            m_notify->OnTabChanged();
    }
    return CTabCtrl::OnChildNotify(msg, wParam, lParam, result);
}

LRESULT CRptTabCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Tab is answered here and does not reach the base class; it walks the focus ring instead.
    if (msg == WM_KEYDOWN && wParam == VK_TAB) {
        if (GetKeyState(VK_SHIFT) < 0)
            FocusPrevious();
        else
            FocusNext();
        return 0;
    }
    // The row's height is measured on the first tab, so a tab 22 high gives 21. Without tabs the
    // last value stays.
    if (msg == WM_SIZE && GetItemCount() > 0) {
        CRect first;
        if (GetItemRect(0, &first) && first.Height() > 1)
            m_headerHeight = first.Height() - 1;
    }
    return CTabCtrl::WindowProc(msg, wParam, lParam);
}

// Each new splitter reads the profile, so a place written after one drag also holds for the report
// types opened later. A missing entry gives 0.2, a stored 5 gives 1.0 and a negative number gives
// 0.0.
double CRSysSplitterWnd::ReadFraction() {
    std::u16string text;
    NPlatform::GetPrivateProfileString(kSection, kKey, u"0.2", text, 65, NReportFiles::PathToRead(kIniName));
    const double value = ParsePrefix(text);
    if (!std::isfinite(value))
        return kDefaultFraction;
    // A stored 5 would give the lower pane a negative height.
    return std::clamp(value, 0.0, 1.0);
}

// Writes the program's copy, or the user's copy when that fails; true when either write succeeded.
// Four decimals are kept, so 0.375 is stored as "0.3750".
bool CRSysSplitterWnd::WriteFraction(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", fraction);
    const std::u16string value(text, text + std::char_traits<char>::length(text));
    if (NPlatform::WritePrivateProfileString(kSection, kKey, value, NReportFiles::ProgramCopy(kIniName))) {
        // The user's older copy would hide the new one.
        const std::string user = NReportFiles::UserCopy(kIniName);
        std::error_code ignored;
        if (!user.empty())
            std::filesystem::remove(user, ignored);
        return true;
    }
    const std::string user = NReportFiles::UserCopy(kIniName);
    if (user.empty())
        return false;
    // A folder that cannot be made is not reported here; the write that follows decides the
    // answer.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(user).parent_path(), ignored);
    return NPlatform::WritePrivateProfileString(kSection, kKey, value, user);
}

CRSysSplitterWnd::CRSysSplitterWnd(CWnd* view, const RECT& rect) : m_fraction(ReadFraction()) {
    CreateEx(0, nullptr, u"CReportTypeWinFrame", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, view,
             kControlId);
    CRect client;
    GetClientRect(&client);
    // The height is never less than the bar's, so the room that SplitY divides cannot be negative.
    m_width = std::max(1, static_cast<int>(client.Width()));
    m_height = std::max(kBarHeight, static_cast<int>(client.Height()));
}

CRSysSplitterWnd::~CRSysSplitterWnd() {
    // The panes are destroyed while their parent window still exists.
    m_upper.reset();
    m_lower.reset();
    if (GetSafeHwnd())
        DestroyWindow();
}

// The top of the bar. Until the user moves it, the header may push it down to fit its content, but
// not past half the room. With a room of 400 and a fraction of 0.2 the stored place is 80: a
// header needing 150 gives 150, one needing 300 gives 200, and one needing 50 leaves 80. Once the
// user has moved the bar, the stored place counts alone.
int CRSysSplitterWnd::SplitY() const {
    const int room = m_height - kBarHeight;
    const int stored = static_cast<int>(room * m_fraction);
    if (m_movedByUser || !m_upper || !m_upper->GetSafeHwnd())
        return stored;
    return std::max(stored, std::min(m_upper->GetHeightForContent(), room / 2));
}

void CRSysSplitterWnd::CreatePanes(CReportTypeData* reportType) {
    m_upper = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeHeader);
    m_lower = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeItems);
    if (reportType) {
        // Attached before the windows are created, so that each pane knows its report type from
        // the start.
        m_upper->Attach(reportType);
        m_lower->Attach(reportType);
    }
    const CStr name = reportType ? reportType->GetName() : CStr(u"EmptyTop");
    m_upper->Create(name.c_str(), CRect(), this);
    m_lower->Create(reportType ? name.c_str() : u"EmprtBottom", CRect(), this);
    // The windows were created with empty rectangles. They get their places here, once both exist,
    // because the split depends on the header's height.
    Layout();
}

void CRSysSplitterWnd::Layout() {
    // Without a header window there is no split, and the lower pane fills the whole window.
    if (!m_upper || !m_upper->GetSafeHwnd()) {
        if (m_lower && m_lower->GetSafeHwnd())
            m_lower->MoveWindow(0, 0, m_width, m_height, TRUE);
        return;
    }
    // The header lays itself out again at the pane's new width, which may change the height it
    // needs: once more then, so that the bar sits where the header at this width needs it.
    for (int pass = 0; pass < 2; ++pass) {
        const int split = SplitY();
        m_upper->MoveWindow(0, 0, m_width, split, TRUE);
        // The lower pane begins on the bar's last row and ends at the window's bottom. With a
        // height of 500, a split of 100 and a bar of 5, it starts at 104 and is 396 high.
        if (m_lower && m_lower->GetSafeHwnd())
            m_lower->MoveWindow(0, split + kBarHeight - 1, m_width,
                                std::max(0, m_height - split - kBarHeight + 1), TRUE);
        // A split that has not moved needs no second pass. The limit of two also ends the loop for
        // a header whose height changes with each pass.
        if (SplitY() == split)
            return;
    }
}

LRESULT CRSysSplitterWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        m_width = std::max(1, static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam))));
        m_height = std::max(kBarHeight, static_cast<int>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        Layout();
        break;
    case WM_LBUTTONDOWN: {
        const int y = GET_Y_LPARAM(lParam);
        // The split is read before m_movedByUser is set, because SplitY leaves the header's height
        // out afterwards and the bar would jump to the stored place.
        const int split = SplitY();
        if (y >= split && y <= split + kBarHeight) {
            m_dragging = true;
            m_dragStart = y;
            // The drag moves the bar from where it is shown, which the header may have set.
            if (!m_movedByUser && m_height > kBarHeight)
                m_fraction = static_cast<double>(split) / (m_height - kBarHeight);
            m_movedByUser = true;
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (!m_dragging)
            return 0;
        m_dragging = false;
        // Without room beside the bar the division below would be by zero.
        if (m_height > kBarHeight) {
            const int y = GET_Y_LPARAM(lParam);
            // The drag's length is added as a share of the room. A bar shown at 150 in a room of
            // 400 starts from 0.375; dragged down by 50 it gains 0.125 and ends at 0.5, which is
            // 200.
            m_fraction = std::clamp(
                m_fraction + static_cast<double>(y - m_dragStart) / (m_height - kBarHeight), 0.0, 1.0);
            Invalidate();
            Layout();
            WriteFraction(m_fraction);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        return 0;
    case WM_SETFOCUS:
        if (m_upper && m_upper->GetSafeHwnd())
            m_upper->SendMessage(WM_SETFOCUS, wParam);
        if (m_lower && m_lower->GetSafeHwnd())
            m_lower->SendMessage(WM_SETFOCUS, wParam);
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, m_width, m_height, RGB(255, 255, 255));
        // The bar is drawn only when there is an upper pane to divide from the lower one.
        if (m_upper)
            dc.FillSolidRect(0, SplitY(), m_width, kBarHeight, RGB(192, 192, 192));
        return 0;
    }
    default:
        break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

CRSysView::CRSysView(IRSysViewFrame& frame) : m_frame(frame), m_tabs(this) {}

CRSysView::~CRSysView() {
    // The splitter is a child of this window and goes before it.
    m_splitter.reset();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRSysView::Create(const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, nullptr, u"Report View", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

// Compares addresses and never reads through reportType, so it can be asked about a type the model
// no longer has. A true answer also means that GetModel is not null, which the callers rely on.
bool CRSysView::InModel(const CReportTypeData* reportType) const {
    const CReportModel* model = m_frame.GetModel();
    if (!model || !reportType)
        return false;
    for (const auto& entry : model->GetReportTypes()) {
        if (entry.get() == reportType)
            return true;
    }
    return false;
}

int CRSysView::AddReportTypeTab(CReportTypeData* reportType) {
    if (!InModel(reportType))
        return 0;
    const int present = m_tabs.FindTab(reportType);
    if (present >= 0)
        return present;
    // The placeholder tab has to go before the first report type's tab comes in.
    if (m_tabState != 1) {
        m_tabs.RemoveAllTabs();
        m_tabState = 1;
    }
    // The type's place in the model, counted from 1; InsertTab appends when it is not below the
    // number of tabs. RebuildTabs adds in model order, so there each tab is appended: the third
    // type has position 3 with at most two tabs before it.
    int position = 1;
    for (const auto& entry : m_frame.GetModel()->GetReportTypes()) {
        if (entry.get() == reportType)
            break;
        ++position;
    }
    return m_tabs.InsertTab(reportType->GetName(), position, reportType);
}

void CRSysView::NewSplitter(CReportTypeData* reportType) {
    // Assignment alone would build the new splitter while the old one and its window still stood.
    m_splitter.reset();
    m_splitter = std::make_unique<CRSysSplitterWnd>(this, m_tabs.GetDisplayRect());
    m_splitter->CreatePanes(reportType);
}

void CRSysView::ShowEmpty() {
    m_splitter.reset();
    m_tabs.RemoveAllTabs();
    m_tabs.InsertTab(CStr(kEmptyTabText), 0, nullptr);
    // Not SelectTab: that would call OnTabChanged, which finds no data on the placeholder and
    // comes back here without end.
    m_tabs.SetCurSel(0);
    NewSplitter(nullptr);
    // Tells AddReportTypeTab and SelectTab to clear the placeholder before they add a tab.
    m_tabState = 0;
}

void CRSysView::ShowPanes(CReportTypeData* reportType) {
    if (!InModel(reportType))
        return;
    NewSplitter(reportType);
    if (CReportTypeWin* upper = m_splitter->GetUpperPane())
        upper->JoinFocusRing(&m_tabs);
    if (CReportTypeWin* lower = m_splitter->GetLowerPane())
        lower->JoinFocusRing(&m_tabs);
    // Comes last, when the new panes have joined the ring, so that a member holding the flag loses
    // it to the tabs.
    m_tabs.TakeFocus();
}

void CRSysView::SelectTab(CReportTypeData* reportType) {
    if (!InModel(reportType))
        return;
    if (m_tabState != 1) {
        m_tabs.RemoveAllTabs();
        m_tabState = 1;
    }
    // Selecting the tab also calls OnTabChanged, which makes the panes, so nothing more is needed
    // here.
    if (m_tabs.SelectTabByData(reportType))
        return;
    // A missing tab is added at the end, whatever the type's place in the model.
    const int index = m_tabs.InsertTab(reportType->GetName(), -1, reportType);
    m_tabs.SelectTab(index);
}

void CRSysView::RebuildTabs(CReportTypeData* reportType) {
    if (!InModel(reportType))
        return;
    // Leaves the placeholder, which the first tab added below replaces. When the frame shows no
    // report type it stays, and the view remains empty.
    ShowEmpty();
    CReportTypeData* first = nullptr;
    for (const auto& entry : m_frame.GetModel()->GetReportTypes()) {
        if (!m_frame.IsShown(entry.get()))
            continue;
        AddReportTypeTab(entry.get());
        if (!first)
            first = entry.get();
    }
    // Selected only after all tabs are in, so the panes are built for the first shown type and not
    // for each tab added.
    if (first)
        m_tabs.SelectTabByData(first);
}

void CRSysView::GetReportTypes(std::list<CReportTypeData*>& list) const {
    list.clear();
    if (const CReportModel* model = m_frame.GetModel()) {
        for (const auto& entry : model->GetReportTypes())
            list.push_back(entry.get());
    }
}

// The upper pane decides, and the lower one is asked only when there is no upper. Null asks
// whether the panes are empty, which is also true without a splitter.
bool CRSysView::IsShownInPanes(const CReportTypeData* reportType) const {
    if (!m_splitter)
        return reportType == nullptr;
    if (const CReportTypeWin* upper = m_splitter->GetUpperPane())
        return upper->GetReportType() == reportType;
    if (const CReportTypeWin* lower = m_splitter->GetLowerPane())
        return lower->GetReportType() == reportType;
    return reportType == nullptr;
}

bool CRSysView::IsShown(const CReportTypeData* reportType) const {
    return reportType && m_frame.IsShown(reportType);
}

void CRSysView::OnTabChanged() {
    if (CReportTypeData* selected = m_tabs.GetSelectedData()) {
        ShowPanes(selected);
        return;
    }
    // With no report type selected, the first tab is tried. Its data is known not to be null, so
    // the call that SelectTab makes back into this method ends in ShowPanes.
    if (m_tabs.GetTabData(0)) {
        m_tabs.SelectTab(0);
        return;
    }
    ShowEmpty();
}

LRESULT CRSysView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(msg, wParam, lParam);
        CRect client;
        GetClientRect(&client);
        m_tabs.Create(WS_CHILD | WS_VISIBLE, client, this, CRptTabCtrl::kControlId);
        m_tabs.SetWindowText(u"Report Tab Control");
        // Needs the tab control's window, for its tabs and for the rectangle the splitter is
        // given.
        ShowEmpty();
        return result;
    }
    case WM_SIZE: {
        CRect client;
        GetClientRect(&client);
        // The tabs are sized first: they measure their row again on WM_SIZE, and the splitter's
        // rectangle below depends on that height.
        if (m_tabs.GetSafeHwnd())
            m_tabs.MoveWindow(&client);
        if (m_splitter && m_splitter->GetSafeHwnd()) {
            const CRect display = m_tabs.GetDisplayRect();
            m_splitter->MoveWindow(&display);
        }
        break;
    }
    case WM_SETFOCUS:
        // This is the ring's flag, not the window focus. When the tabs have it they get the window
        // focus; otherwise the splitter passes the message on to its panes.
        if (m_tabs.HasFocus()) {
            m_tabs.SetFocus();
            return 0;
        }
        if (m_splitter && m_splitter->GetSafeHwnd())
            m_splitter->SendMessage(WM_SETFOCUS, wParam);
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}
