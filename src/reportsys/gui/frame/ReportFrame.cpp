/*
 * Keeps one report's model, view, tabs and report list in step. OpenReport takes the model and
 * builds either the screen layout or a bare output view, and ReplaceReport can later swap the
 * model in the same window. m_shown runs parallel to the model's report types by index, so the two
 * must change together. The windows refer to report types the model owns, so they are emptied or
 * destroyed before the model goes. Report numbers rise as reports arrive and decide, when a print
 * preview closes, which window keeps the newest one.
 */
#include "reportsys/gui/frame/ReportFrame.h"

#include "app/MainFrameBase.h"
#include "core/runtime/UserMessage.h"
#include "platform/controls/CommonConst.h"
#include "platform/window/WheelScroll.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/RptDefStyleDialog.h"
#include "reportsys/gui/TBRptSel.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"

#include "platform/window/DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr UINT kIdsOutputTitle = 3067;
constexpr UINT kIdsNoFrame = 3341;
// Beside the page's width: the vertical scroll bar and a margin on either side, in pixels.
constexpr int kPageAllowance = 48;

// The kind is tested before the cast because the static_cast to CReportGraphData has no check of
// its own.
void RestoreAxisRanges(CReportTypeData* reportType) {
    for (const CReportItemEntry& entry : reportType->GetItems()) {
        CReportDataItemBase* item = entry.GetItem();
        if (!item || item->GetKind() != REPORT_ITEM_GRAPH)
            continue;
        for (const auto& axis : static_cast<CReportGraphData*>(item)->GetAxes())
            axis->RestoreRange();
    }
}

} // namespace

CReportFrame::CReportFrame() = default;

CReportFrame::~CReportFrame() {
    Leave();
    m_selector.reset();
    m_view.reset();
    // The windows above may still reach the model while they go.
    m_model.reset();
}

// The counter is shared by all frames and is raised before use, so the first view gets
// kFirstViewId and no two views get the same id.
UINT CReportFrame::NextViewId() {
    static UINT counter = kFirstViewId - 1;
    return ++counter;
}

// Numbering starts at 1, which leaves 0 free to mean "none" in NewestNumberElsewhere.
unsigned CReportFrame::NextReportNumber() {
    static unsigned counter = 0;
    return ++counter;
}

// Runs from both OnDestroyHook and the destructor; clearing m_listed makes the second call
// harmless, and a frame that never reached the host's list is not removed from it.
void CReportFrame::Leave() {
    if (m_listed && m_host)
        m_host->RemoveAuxiliaryWindow(this);
    m_listed = false;
}

void CReportFrame::OnDestroyHook() {
    // The host outlives its child windows, not necessarily this object, which goes a turn later.
    Leave();
    m_selector.reset();
    m_view.reset();
    CMMViewFrame::OnDestroyHook();
}

bool CReportFrame::OnCreateChild() {
    // The views come with the report, in OpenReport.
    return true;
}

CReportFrame* CReportFrame::OpenNew(CMainFrameBase* host, std::unique_ptr<CReportModel> model,
                                    WORD destination) {
    auto* frame = new CReportFrame;
    if (frame->OpenReport(host, std::move(model), destination))
        return frame;
    PostUserMessage(CStr(kIdsNoFrame));
    // A frame whose window was made deletes itself once the window is gone.
    if (frame->GetSafeHwnd())
        frame->DestroyWindow();
    else
        delete frame;
    return nullptr;
}

// The model is stored and numbered before anything can fail, so the frame owns it even when the
// answer is false. m_host is set only after the window exists. On the screen a view that cannot be
// created still gives true, while an output frame gives false, because its view is all it is for.
bool CReportFrame::OpenReport(CMainFrameBase* host, std::unique_ptr<CReportModel> model, WORD destination) {
    m_model = std::move(model);
    m_reportNumber = NextReportNumber();
    m_shown.assign(m_model ? m_model->GetReportTypes().size() : 0, 0);
    if (!CreateChild(CRect()))
        return false;
    m_host = host;
    if (destination == 0) {
        SetWindowText(m_model ? m_model->GetTitle().c_str() : u"");
        m_view = std::make_unique<CRSysView>(*this);
        m_selector = std::make_unique<CTBRptSel>(*this, m_view.get());
        if (m_host) {
            m_host->AddAuxiliaryWindow(this);
            m_listed = true;
        }
        BuildScreenView();
        return true;
    }
    SetWindowText(CStr(kIdsOutputTitle).c_str());
    m_view = std::make_unique<CRSysView>(*this);
    if (m_host) {
        m_host->AddAuxiliaryWindow(this);
        m_listed = true;
    }
    // The empty rectangle gives the view a real window, which output needs, without showing
    // anything in it.
    if (!m_view->Create(CRect(0, 0, 0, 0), this, NextViewId())) {
        m_view.reset();
        return false;
    }
    AddAllTabs();
    return true;
}

// A report without a source document has an empty path and never matches, so two such reports of
// the same title are not taken for one another.
bool CReportFrame::ShowsReportOf(const CFileSpec& source, const CStr& title) const {
    return m_model && !m_source.GetPath().IsEmpty() && m_source == source && m_model->GetTitle() == title;
}

bool CReportFrame::CanReplaceReport() const {
    return m_view && m_view->GetSafeHwnd() && !m_view->IsPrinting() && !m_view->IsSaving() &&
           !m_view->GetPrintPreview();
}

// Does nothing, and lets the model passed in go, when it is null or the view is busy; callers that
// want to keep a report for later test CanReplaceReport first.
void CReportFrame::ReplaceReport(std::unique_ptr<CReportModel> model) {
    if (!model || !CanReplaceReport())
        return;
    const CReportTypeData* selected = m_view->GetTabCtrl().GetSelectedData();
    // Copied as text because the selected type belongs to the old model, which is destroyed below.
    const CStr selectedName = selected ? selected->GetName() : CStr();
    // The tabs and panes let go of the old report's types before they go with it.
    m_view->ShowEmpty();
    m_model = std::move(model);
    m_reportNumber = NextReportNumber();
    m_shown.assign(m_model->GetReportTypes().size(), 0);
    SetWindowText(m_model->GetTitle().c_str());
    AddAllTabs();
    CReportTypeData* first =
        m_model->GetReportTypes().empty() ? nullptr : m_model->GetReportTypes().front().get();
    // The first type is the fallback when nothing was selected or no new type has the old name; of
    // several with that name the first wins.
    CReportTypeData* shown = first;
    for (const auto& entry : m_model->GetReportTypes()) {
        if (!selectedName.IsEmpty() && entry->GetName() == selectedName) {
            shown = entry.get();
            break;
        }
    }
    if (shown)
        m_view->SelectTab(shown);
    if (m_selector)
        m_selector->FillList();
}

void CReportFrame::HoldNewerReport(std::unique_ptr<CReportModel> model, const CStr& reportPath) {
    if (!model)
        return;
    m_heldModel = std::move(model);
    m_heldPath = reportPath;
    // Numbered on arrival, so that it can be compared with reports that reach other windows while
    // the preview is open.
    m_heldNumber = NextReportNumber();
}

unsigned CReportFrame::NewestNumberElsewhere() const {
    unsigned newest = 0;
    if (!m_host || !m_model)
        return newest;
    for (CWnd* window : m_host->GetAuxiliaryWindows()) {
        // The host's list can hold windows of other classes, for which the cast gives null.
        const auto* other = dynamic_cast<const CReportFrame*>(window);
        if (other && other != this && other->ShowsReportOf(m_source, m_model->GetTitle()))
            newest = std::max(newest, other->m_reportNumber);
    }
    return newest;
}

// If this window shows report 3 and holds 5 while a twin shows 4, it takes 5. If the twin shows 6,
// the held report is dropped on return and, as 6 is above 3, this window closes. The held model is
// moved out first, so HoldsNewerReport is false from here on.
void CReportFrame::OnPrintPreviewClosed() {
    const unsigned newestElsewhere = NewestNumberElsewhere();
    std::unique_ptr<CReportModel> held = std::move(m_heldModel);
    if (held && m_heldNumber > newestElsewhere && CanReplaceReport()) {
        // ReplaceReport draws a fresh number instead of reusing m_heldNumber, so this window then
        // counts as the newest.
        ReplaceReport(std::move(held));
        SetReportPath(m_heldPath);
        return;
    }
    // A stale twin of a window already showing a newer report would only mislead.
    if (newestElsewhere > m_reportNumber && GetSafeHwnd())
        PostMessage(WM_CLOSE);
}

void CReportFrame::SizeToPageWidth() {
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect area;
    parent->GetClientRect(&area);
    CRect window;
    GetWindowRect(&window);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect answers in
    // screen coordinates.
    parent->ScreenToClient(&window);
    CRect client;
    GetClientRect(&client);
    const int borders = window.Width() - client.Width();
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const int dpi = std::max(screen.GetDeviceCaps(LOGPIXELSX), 72);
    // 8.5 in (Letter) is wider than 210 mm (A4); the scroll bar and a margin on each side besides.
    const int page = dpi * 17 / 2 + kPageAllowance;
    const int areaWidth = static_cast<int>(area.Width());
    const int areaHeight = static_cast<int>(area.Height());
    const int width = std::min(page + m_selectorWidth + borders, areaWidth);
    // Where the cascade put it, moved in so that the page fits.
    const int left = std::clamp(static_cast<int>(window.left), 0, std::max(0, areaWidth - width));
    // The top stays in the upper quarter of the area, so the window keeps at least three quarters
    // of its height: in an area 800 high, top is at most 200 and the height at least 600.
    const int top = std::clamp(static_cast<int>(window.top), 0, areaHeight / 4);
    MoveWindow(left, top, width, std::max(areaHeight - top, 0));
}

void CReportFrame::AddAllTabs() {
    if (!m_model)
        return;
    for (const auto& entry : m_model->GetReportTypes()) {
        RestoreAxisRanges(entry.get());
        SetShown(entry.get(), 1);
        m_view->AddReportTypeTab(entry.get());
    }
}

// The selector window comes after the view because its own client width decides how much the view
// must give up. If it cannot be created, m_selectorWidth stays 0 and the report is shown without a
// list.
void CReportFrame::BuildScreenView() {
    CRect client;
    GetClientRect(&client);
    if (!m_view->Create(client, this, NextViewId())) {
        m_view.reset();
        m_selector.reset();
        return;
    }
    AddAllTabs();
    if (m_model && !m_model->GetReportTypes().empty())
        m_view->SelectTab(m_model->GetReportTypes().front().get());
    if (!m_selector->Create(this)) {
        m_selector.reset();
    } else {
        CRect bar;
        m_selector->GetClientRect(&bar);
        m_selectorWidth = bar.Width();
        m_selectorHeight = bar.Height();
        m_selector->ShowWindow(SW_SHOW);
    }
    // The view was created over the whole client area, so the layout is run once by hand to make
    // room for the list.
    OnSizeHook(0, client.Width(), client.Height());
}

// Compares addresses, not names, so a type from a replaced model is not found and gives -1.
int CReportFrame::IndexOf(const CReportTypeData* reportType) const {
    if (!m_model || !reportType)
        return -1;
    int index = 0;
    for (const auto& entry : m_model->GetReportTypes()) {
        if (entry.get() == reportType)
            return index;
        ++index;
    }
    return -1;
}

int CReportFrame::IsReportTypeShown(const CReportTypeData* reportType) const {
    const int index = IndexOf(reportType);
    if (index < 0 || index >= static_cast<int>(m_shown.size()))
        return 0;
    return m_shown[static_cast<std::size_t>(index)];
}

void CReportFrame::SetShown(const CReportTypeData* reportType, int shown) {
    const int index = IndexOf(reportType);
    if (index < 0)
        return;
    // A type the model gained after m_shown was sized gets its entry here; any entries added in
    // between start as hidden.
    if (index >= static_cast<int>(m_shown.size()))
        m_shown.resize(static_cast<std::size_t>(index) + 1, 0);
    m_shown[static_cast<std::size_t>(index)] = shown;
}

// Walks the report types up to the one the panes show: one not in the panes becomes the candidate;
// when the panes show the target itself, its predecessor does (for the first, the second).
CReportTypeData* CReportFrame::ChooseNextTab(const CReportTypeData* target, bool showing) const {
    const auto& types = m_model->GetReportTypes();
    CReportTypeData* candidate = showing && !types.empty() ? types.front().get() : nullptr;
    CReportTypeData* previous = nullptr;
    for (auto it = types.begin(); it != types.end(); ++it) {
        CReportTypeData* reportType = it->get();
        if (!m_view->IsShownInPanes(reportType)) {
            candidate = reportType;
            previous = reportType;
            continue;
        }
        if (reportType == target) {
            if (previous)
                candidate = previous;
            else if (std::next(it) != types.end())
                candidate = std::next(it)->get();
        }
        break;
    }
    return candidate;
}

// Adds tabs without clearing old ones, so callers empty the view with ShowEmpty first; the tabs
// follow the model's order.
void CReportFrame::AddShownTabs() {
    for (const auto& entry : m_model->GetReportTypes()) {
        if (IsReportTypeShown(entry.get()))
            m_view->AddReportTypeTab(entry.get());
    }
}

void CReportFrame::HideReportType(CReportTypeData* reportType) {
    if (!m_view || IndexOf(reportType) < 0)
        return;
    // Chosen before the tabs are rebuilt, because the choice depends on what the panes show now.
    CReportTypeData* candidate = ChooseNextTab(reportType, false);
    SetShown(reportType, 0);
    m_view->RebuildTabs(reportType);
    if (candidate && IsReportTypeShown(candidate))
        m_view->SelectTab(candidate);
}

void CReportFrame::ShowReportType(CReportTypeData* reportType) {
    if (!m_view || IndexOf(reportType) < 0)
        return;
    CReportTypeData* candidate = ChooseNextTab(reportType, true);
    // A tab added alone would land after the others, so all are taken away and added again in
    // model order, with the new one in its place.
    m_view->ShowEmpty();
    SetShown(reportType, 1);
    AddShownTabs();
    if (candidate && IsReportTypeShown(candidate))
        m_view->SelectTab(candidate);
}

// The order matters: the next tab is chosen while the panes are still filled, the view then lets
// go of the type, and m_shown loses its entry together with the model. Erasing only one of the two
// would shift the flags of every later type.
void CReportFrame::RemoveReportType(CReportTypeData* reportType) {
    const int index = IndexOf(reportType);
    if (!m_view || index < 0)
        return;
    // The walk can end on the very type being removed, which must not be selected once it has left
    // the model.
    CReportTypeData* candidate = ChooseNextTab(reportType, false);
    if (candidate == reportType)
        candidate = nullptr;
    m_view->ShowEmpty();
    if (index < static_cast<int>(m_shown.size()))
        m_shown.erase(m_shown.begin() + index);
    m_model->RemoveReportType(reportType);
    AddShownTabs();
    if (m_model->GetReportTypes().empty())
        return;
    // A remaining shown report type is always put in the panes.
    if (!candidate || !IsReportTypeShown(candidate)) {
        candidate = nullptr;
        for (const auto& entry : m_model->GetReportTypes()) {
            if (IsReportTypeShown(entry.get())) {
                candidate = entry.get();
                break;
            }
        }
    }
    if (candidate)
        m_view->SelectTab(candidate);
}

void CReportFrame::EditDefaultStyles() {
    if (!m_view || !m_model)
        return;
    CRptDefStyleDialog dialog(this);
    dialog.DoModal();
    // The dialog's answer is not looked at: the type in the panes is shown again after a cancel as
    // well.
    for (const auto& entry : m_model->GetReportTypes()) {
        if (m_view->IsShownInPanes(entry.get())) {
            m_view->ShowPanes(entry.get());
            return;
        }
    }
}

// WM_CLOSE is a window message, not a command id, so it is posted as itself; posting lets the
// calling view finish before the frame acts.
void CReportFrame::SendCommand(UINT id) {
    if (id == WM_CLOSE)
        PostMessage(WM_CLOSE);
    else
        PostMessage(WM_COMMAND, id);
}

// Save and Save As both reach the view as kFileSaveAs, while the print commands keep their id.
// They are posted to the view, and the base class still sees the original command. Without a view,
// commands are swallowed.
BOOL CReportFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (!m_view)
        return TRUE;
    switch (LOWORD(wParam)) {
    case kFileSave:
    case kFileSaveAs:
        m_view->PostMessage(WM_COMMAND, kFileSaveAs);
        break;
    case kFilePrint:
    case kFilePrintPreview:
        m_view->PostMessage(WM_COMMAND, LOWORD(wParam));
        break;
    default:
        break;
    }
    return CMMViewFrame::OnCommand(wParam, lParam);
}

void CReportFrame::OnSizeHook(UINT type, int cx, int cy) {
    CMMViewFrame::OnSizeHook(type, cx, cy);
    // Sizes can arrive before the views are made or after they are gone, hence the checks on
    // pointer and window.
    if (m_view && m_view->GetSafeHwnd())
        m_view->MoveWindow(0, 0, cx - m_selectorWidth + 3, cy);
    if (m_selector && m_selector->GetSafeHwnd())
        m_selector->MoveWindow(cx - m_selectorWidth, 0, m_selectorWidth, cy);
}

// With 3 lines per notch, a delta of 120 is one notch and sends three line steps, and 240 is two
// notches and sends two pages. A delta below 120 counts as no full notch but still scrolls by the
// line setting, or by one page when that setting pages.
void CReportFrame::ScrollPane(CReportTypeWin* pane, int delta) {
    const int notches = std::abs(delta / kWheelDelta);
    const bool up = delta > 0;
    UINT lines = NPlatform::GetWheelScrollLines();
    if (lines == 0)
        lines = kDefaultWheelLines;
    // A setting of a page per notch, or more lines than a page holds, pages instead of looping.
    const bool paging = notches >= 2 || lines == NPlatform::kWheelPageScroll || lines > kLinesPerPage;
    if (!paging) {
        for (UINT i = 0; i < lines; ++i)
            pane->SendMessage(WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
        return;
    }
    for (int i = 0; i < std::max(notches, 1); ++i)
        pane->SendMessage(WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
}

LRESULT CReportFrame::OnMouseWheelHook(WPARAM wParam, LPARAM lParam) {
    CRSysSplitterWnd* splitter = m_view ? m_view->GetSplitter() : nullptr;
    if (splitter) {
        // The high word is unsigned; the cast to short brings back the sign that tells up from
        // down.
        const int delta = static_cast<short>(HIWORD(wParam));
        const int y = GET_Y_LPARAM(lParam);
        for (CReportTypeWin* pane : {splitter->GetUpperPane(), splitter->GetLowerPane()}) {
            if (!pane || !pane->GetSafeHwnd())
                continue;
            CRect rect;
            pane->GetWindowRect(&rect);
            // Only the height decides, so the wheel also works beside the panes. The bottom edge
            // is excluded, so a point on a shared border belongs to one pane.
            if (y >= rect.top && y < rect.bottom) {
                ScrollPane(pane, delta);
                break;
            }
        }
    }
    return CMMViewFrame::OnMouseWheelHook(wParam, lParam);
}
