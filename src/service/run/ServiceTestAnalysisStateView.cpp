// The result page of a service-test run.

#include "service/run/ServiceTestAnalysisStateView.h"

#include "app/Defaults.h"
#include "core/storage/IniFile.h"
#include "forms/fields/MMStaticField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/ResourceCursor.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/run/ServiceTestResultHost.h"
#include "service/sections/ScrRptList.h"
#include "service/sections/ScrRptView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The page's geometry in pixels: the entry frames start at (15, 35) and leave 15 on either
// side; the combos' row and the margin below take 60 of the height; 14 of the rest are the gap
// between the two frames, the lower of which starts 50 below the upper frame's height.
constexpr int kResultFrameLeft = 15;
constexpr int kResultFrameTop = 35;
constexpr int kResultSideMargins = 30;
constexpr int kResultHeightMargin = 60;
constexpr int kResultSplitGap = 14;
constexpr int kResultLowerOffset = 50;
constexpr int kResultBodyMargin = 151;
// The splitter's line lies within the gap, a band of 10 pixels.
constexpr int kResultSplitterMargin = 70;
// The hit test compares with both ends included, so 9 added to the line covers ten pixel rows.
constexpr int kResultSplitterBand = 9;
// This is kResultHeightMargin plus kResultSplitGap (60 + 14), so a drag measures against the same
// shared height that Layout divides between the two frames.
constexpr int kResultDragMargin = 74;

constexpr double kResultSplitMin = 0.1;
constexpr double kResultSplitMax = 0.9;
constexpr double kResultSplitDefault = 0.5;
constexpr int kResultSplitTextSize = 64;
constexpr int kResultSplitDecimals = 6;

const WCHAR* const kResultBodyPosKey = u"BodyPos";

// NaN needs its own test because every comparison with it is false: std::clamp would hand it back,
// and Layout would then convert it to int.
double ClampResultSplit(double split) {
    if (std::isnan(split))
        return kResultSplitDefault;
    return std::clamp(split, kResultSplitMin, kResultSplitMax);
}

CIniFile* ResultIniFile() {
    const CDefaults* defaults = GetProgramDefaults();
    return defaults ? defaults->GetIniFile() : nullptr;
}

} // namespace

// The order matters: the split is read before the first layout uses it, and the rows are filled
// before one is selected. Subscribing comes last, so none of the page's change handlers run while
// it is being built.
CServiceTestAnalysisStateView::CServiceTestAnalysisStateView(IServiceTestResultHost* host,
                                                             CMMViewFrame* frame, const RECT& rect,
                                                             const CReportDest& destination)
    : CMMFormView(frame, kTemplateId, rect, true), m_host(host), m_destination(destination) {
    if (GetSafeHwnd()) {
        ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
        // The body starts with an empty rectangle; Layout gives it its place once the first
        // section is shown.
        m_body.Create(this, CRect());
    }
    m_bodySplit = ReadBodySplit();
    MakeFields();
    FillSectionRows();
    AttachFields();
    if (!m_sectionRows.empty())
        m_sectionCombo->SelectIndex(0, true);
    OnSectionSelected(false);
    if (m_host)
        m_host->SetResultView(this);
    Subscribe();
}

// The handlers are detached first, so closing the entries cannot call back into a page being
// destroyed. After ForgetHost the host pointer is null and the host is not called again.
CServiceTestAnalysisStateView::~CServiceTestAnalysisStateView() {
    Unsubscribe();
    m_body.CloseEntryViews();
    if (m_host)
        m_host->SetResultView(nullptr);
    m_host = nullptr;
    m_sectionRows.clear();
}

CServiceTestAnalysisStateView* CServiceTestAnalysisStateView::Create(IServiceTestResultHost* host,
                                                                     CWizzardView* wizardView,
                                                                     const CReportDest& destination) {
    CMMViewFrame* frame = wizardView ? wizardView->GetFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    CRect page;
    if (const auto* unitFrame = dynamic_cast<const CInstrumentSystemFrame*>(frame))
        page = unitFrame->GetPageRect();
    return new CServiceTestAnalysisStateView(host, frame, page, destination);
}

void CServiceTestAnalysisStateView::MakeFields() {
    m_sectionCombo = NewComboBoxTypedFieldInt(kSectionCombo, &m_sectionValue);
    m_upperCombo = NewComboBoxTypedFieldInt(kUpperCombo, &m_upperValue);
    m_lowerCombo = NewComboBoxTypedFieldInt(kLowerCombo, &m_lowerValue);
    m_upperLabel = new CMMStaticField(kUpperLabel);
    m_lowerLabel = new CMMStaticField(kLowerLabel);
    m_upperFrame = new CMMStaticField(kUpperFrame);
    m_lowerFrame = new CMMStaticField(kLowerFrame);
    for (CMMField* field :
         std::initializer_list<CMMField*>{m_sectionCombo, m_upperCombo, m_lowerCombo, m_upperLabel,
                                          m_lowerLabel, m_upperFrame, m_lowerFrame})
        AddField(field);
}

// Disabled sections get no row, so a combo row and a list index can differ. With sections 0, 1 and
// 2 and only 1 disabled, m_sectionRows becomes {0, 2} and row 1 stands for section 2.
void CServiceTestAnalysisStateView::FillSectionRows() {
    CScrSample* test = GetTest();
    if (!test || !test->GetReportOptions())
        return;
    const CScrRptList& list = test->GetReportOptions()->GetList();
    CStr name;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const CScrRpt* section = list.GetAt(i);
        if (!section || !section->IsEnabled())
            continue;
        // The size before the push is the number of the row being added, so the item's value and
        // its place in m_sectionRows agree.
        m_sectionCombo->AddItem(section->GetName(name), static_cast<DWORD>(m_sectionRows.size()), false);
        m_sectionRows.push_back(static_cast<WORD>(i));
    }
}

void CServiceTestAnalysisStateView::Subscribe() {
    m_sectionCombo->Subscribe(this, &CServiceTestAnalysisStateView::OnSectionComboChanged,
                              LIST_EVENT_SELECTION, 0, 0);
    m_upperCombo->Subscribe(this, &CServiceTestAnalysisStateView::OnUpperComboChanged, LIST_EVENT_SELECTION,
                            0, 0);
    m_lowerCombo->Subscribe(this, &CServiceTestAnalysisStateView::OnLowerComboChanged, LIST_EVENT_SELECTION,
                            0, 0);
}

void CServiceTestAnalysisStateView::Unsubscribe() {
    for (CMMComboBoxTypedField<int>* combo : {m_sectionCombo, m_upperCombo, m_lowerCombo}) {
        if (combo)
            combo->Unsubscribe(this, LIST_EVENT_SELECTION);
    }
}

INT CServiceTestAnalysisStateView::OnSectionComboChanged(zEvent* /*event*/) {
    OnSectionSelected(true);
    return 0;
}

INT CServiceTestAnalysisStateView::OnUpperComboChanged(zEvent* /*event*/) {
    OnUpperEntrySelected();
    return 0;
}

INT CServiceTestAnalysisStateView::OnLowerComboChanged(zEvent* /*event*/) {
    OnLowerEntrySelected();
    return 0;
}

CScrSample* CServiceTestAnalysisStateView::GetTest() const {
    return m_host ? m_host->GetResultTest() : nullptr;
}

// The section is looked up anew in the test's list on each call rather than kept. A row of -1, a
// row past the end or a test that is gone gives null, which callers must handle.
CScrRpt* CServiceTestAnalysisStateView::SectionOfRow(int row) const {
    CScrSample* test = GetTest();
    if (!test || !test->GetReportOptions() || row < 0 ||
        static_cast<std::size_t>(row) >= m_sectionRows.size())
        return nullptr;
    return test->GetReportOptions()->GetList().GetAt(m_sectionRows[static_cast<std::size_t>(row)]);
}

// Each call makes a separate view, so the upper and the lower part can show different entries of
// the same section at once.
std::unique_ptr<CScrRptView> CServiceTestAnalysisStateView::MakeSectionView(CScrRpt& section) {
    CScrSample* test = GetTest();
    if (!test || !test->GetReportOptions())
        return nullptr;
    return section.CreateView(&m_body, SScrRect{}, test->GetReportOptions()->GetList().GetRecordings(),
                              test->GetRecordedData(), test->GetSampleLog());
}

// Rebuilds the body for one section. The upper view is made first because filling its combo yields
// the entry count, and that count decides whether a lower view is made at all. With no enabled
// section nothing is touched.
void CServiceTestAnalysisStateView::OnSectionSelected(bool fromCombo) {
    const int row = fromCombo ? m_sectionCombo->GetCurSel() : 0;
    if (m_sectionRows.empty())
        return;
    // The former section's views go before new ones are made, and a split height of 0 turns the
    // splitter's hit test off until a lower entry is shown again.
    m_body.DeleteViews();
    m_splitHeight = 0;
    // A row that names no section any more leaves no count of the former section behind.
    m_body.SetEntryCount(0);
    CScrRpt* section = SectionOfRow(row);
    if (section)
        m_body.SetUpperView(MakeSectionView(*section));

    m_upperCombo->ResetContent();
    if (CScrRptView* upper = m_body.GetUpperView()) {
        ShowEntryCombo(upper, m_upperCombo, kUpperLabel, 0);
        OnUpperEntrySelected();
    } else {
        HideEntryCombo(m_upperCombo, kUpperLabel);
    }

    // One entry leaves nothing to compare, so the lower combo, label and frame are hidden and the
    // upper frame takes the whole height. From two entries on, a second view of the same section
    // is made.
    if (m_body.GetEntryCount() < 2 || !section) {
        HideEntryCombo(m_lowerCombo, kLowerLabel);
        ShowControl(kLowerFrame, false);
    } else {
        m_body.SetLowerView(MakeSectionView(*section));
        m_lowerCombo->ResetContent();
        if (CScrRptView* lower = m_body.GetLowerView()) {
            ShowEntryCombo(lower, m_lowerCombo, kLowerLabel, 1);
            OnLowerEntrySelected();
        } else {
            HideEntryCombo(m_lowerCombo, kLowerLabel);
        }
    }
    // The entry handlers have laid out already when a view was made; this call also covers a
    // section that gave none.
    const CSize client = ClientSize();
    Layout(client.cx, client.cy - kResultHeightMargin);
}

void CServiceTestAnalysisStateView::ShowEntryCombo(CScrRptView* view, CMMComboBoxTypedField<int>* combo,
                                                   int labelId, int row) {
    combo->Enable(true);
    combo->Show(true);
    ShowControl(labelId, true);
    // The count is stored in the body, where Layout and IsLowerShown read it to choose between one
    // frame and two.
    m_body.SetEntryCount(static_cast<short>(view->FillEntryList(combo, row)));
}

void CServiceTestAnalysisStateView::HideEntryCombo(CMMComboBoxTypedField<int>* combo, int labelId) {
    combo->Show(false);
    ShowControl(labelId, false);
}

void CServiceTestAnalysisStateView::OnUpperEntrySelected() {
    if (CScrRptView* upper = m_body.GetUpperView())
        upper->ShowSelectedEntry(m_upperCombo, GetDlgItem(kUpperFrame));
    RelayOutEntries();
}

void CServiceTestAnalysisStateView::OnLowerEntrySelected() {
    if (CScrRptView* lower = m_body.GetLowerView())
        lower->ShowSelectedEntry(m_lowerCombo, GetDlgItem(kLowerFrame));
    RelayOutEntries();
}

// The split height is the full client height, while Layout expects it less the height margin;
// IsOnSplitter takes off its own margin.
void CServiceTestAnalysisStateView::RelayOutEntries() {
    const CSize client = ClientSize();
    // Only a page that shows two entries has a splitter.
    if (IsLowerShown())
        m_splitHeight = client.cy;
    Layout(client.cx, client.cy - kResultHeightMargin);
    m_body.Resize(0, client.cx, client.cy - kResultBodyMargin);
}

bool CServiceTestAnalysisStateView::IsLowerShown() const {
    return m_body.GetLowerView() != nullptr && m_body.GetEntryCount() >= 2;
}

// Height is the client height less kResultHeightMargin. With 414 and a split of 0.5, 400 pixels
// are shared: the upper frame runs from 35 to 235, the lower from 250 to 450, and the body from 35
// to 450. Negative sizes of a very small window become 0.
void CServiceTestAnalysisStateView::Layout(int width, int height) {
    const int usable = std::max(0, width - kResultSideMargins);
    const int right = kResultFrameLeft + usable;
    CRect bodyPlace(kResultFrameLeft, kResultFrameTop, right, kResultFrameTop + std::max(0, height));
    if (m_body.GetEntryCount() < 2) {
        ShowControl(kLowerFrame, false);
        if (m_body.GetUpperView())
            MoveControl(kUpperFrame, bodyPlace);
    } else {
        const int shared = std::max(0, height - kResultSplitGap);
        // Both parts are cut to whole pixels separately, so their sum can fall one short of the
        // shared height: 401 at 0.5 gives 200 and 200.
        const int upperHeight = static_cast<int>(m_bodySplit * shared);
        const int lowerHeight = static_cast<int>((1.0 - m_bodySplit) * shared);
        const int lowerTop = upperHeight + kResultLowerOffset;
        if (m_body.GetUpperView())
            MoveControl(kUpperFrame,
                        CRect(kResultFrameLeft, kResultFrameTop, right, kResultFrameTop + upperHeight));
        if (m_body.GetLowerView()) {
            MoveControl(kLowerFrame, CRect(kResultFrameLeft, lowerTop, right, lowerTop + lowerHeight));
            ShowControl(kLowerFrame, true);
        }
        bodyPlace.bottom = lowerTop + lowerHeight;
    }
    // The body spans both frames and the gap between them, where the splitter is.
    if (m_body.GetSafeHwnd())
        m_body.MoveWindow(&bodyPlace, TRUE);
}

void CServiceTestAnalysisStateView::MoveControl(int id, const CRect& place) {
    CWnd* control = GetDlgItem(id);
    if (!control)
        return;
    control->MoveWindow(&place, TRUE);
    control->Invalidate();
}

// Without a window the size is 0 by 0, which Layout turns into empty rectangles.
CSize CServiceTestAnalysisStateView::ClientSize() const {
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    return CSize(client.Width(), client.Height());
}

void CServiceTestAnalysisStateView::OnSizeHook(UINT type, int cx, int cy) {
    CMMFormView::OnSizeHook(type, cx, cy);
    if (IsLowerShown())
        m_splitHeight = cy;
    Layout(cx, cy - kResultHeightMargin);
    m_body.Resize(type, cx, cy);
}

// For a client height of 474 and a split of 0.5 the line is 35 + 202 = 237, so rows 237 to 246
// count as the splitter; Layout leaves 235 to 250 free between the frames. Only y is tested, so
// the whole width of the page reacts.
bool CServiceTestAnalysisStateView::IsOnSplitter(int y) const {
    if (m_splitHeight == 0)
        return false;
    const int line =
        kResultFrameTop + static_cast<int>((m_splitHeight - kResultSplitterMargin) * m_bodySplit);
    return y >= line && y <= line + kResultSplitterBand;
}

void CServiceTestAnalysisStateView::ShowSplitterCursor(bool over) {
    const BYTE now = over ? 1 : 0;
    // Mouse moves arrive in quick succession; the cursors are set only when the state changes.
    if (now == m_overSplitter)
        return;
    m_overSplitter = now;
    // Over the gap the body is under the pointer, elsewhere the page.
    if (!over) {
        SetWindowArrowCursor(this);
        SetWindowArrowCursor(&m_body);
        return;
    }
    SetWindowCursor(this, kSplitterCursorId);
    SetWindowCursor(&m_body, kSplitterCursorId);
}

void CServiceTestAnalysisStateView::OnMouseMoveHook(UINT flags, int x, int y) {
    CMMFormView::OnMouseMoveHook(flags, x, y);
    // During a drag the splitter cursor stays even when the pointer leaves the band. The frames do
    // not follow the pointer; the new split is worked out when the button goes up.
    ShowSplitterCursor(m_dragging != 0 || IsOnSplitter(y));
}

void CServiceTestAnalysisStateView::OnLButtonDownHook(UINT flags, int x, int y) {
    CMMFormView::OnLButtonDownHook(flags, x, y);
    if (m_dragging || !IsOnSplitter(y))
        return;
    m_dragStart = POINT{x, y};
    const CSize client = ClientSize();
    m_dragWidth = client.cx;
    m_dragHeight = client.cy;
    ShowSplitterCursor(true);
    m_dragging = 1;
    // The button may go up beyond the page: the page still hears it.
    SetCapture();
}

void CServiceTestAnalysisStateView::OnLButtonUpHook(UINT flags, int x, int y) {
    CMMFormView::OnLButtonUpHook(flags, x, y);
    if (!m_dragging)
        return;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, and
    // WindowProc would otherwise take it for a drag broken off by another window.
    m_dragging = 0;
    if (GetCapture() == this)
        ReleaseCapture();
    const CSize client = ClientSize();
    const double old = m_bodySplit;
    const double reach = client.cy - kResultDragMargin;
    // Rebuilds the height of both frames plus the gap from the old split. For a client height of
    // 474 at 0.5 this is 200 + 200 + 14 = 414, so releasing at y = 242 gives 207 / 414 = 0.5, and
    // at y = 449 the result 1.0 is clamped to 0.9.
    const double span = std::trunc(old * reach) - std::trunc((old - 1.0) * reach) + kResultSplitGap;
    // A window too short to split gives a span of 0 or less, and the old split stays. With the
    // mouse captured y can lie outside the page; the clamp takes care of that.
    if (span > 0)
        m_bodySplit = ClampResultSplit((y - kResultFrameTop) / span);
    Layout(client.cx, client.cy - kResultHeightMargin);
    m_body.Resize(0, client.cx, client.cy - kResultBodyMargin);
    WriteBodySplit(m_bodySplit);
    ShowSplitterCursor(false);
}

LRESULT CServiceTestAnalysisStateView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Another window took the mouse in mid-drag: the drag ends where it is, nothing stored.
    if (msg == WM_CAPTURECHANGED && m_dragging && reinterpret_cast<HWND>(lParam) != GetSafeHwnd()) {
        m_dragging = 0;
        ShowSplitterCursor(false);
    }
    return CMMFormView::WindowProc(msg, wParam, lParam);
}

void CServiceTestAnalysisStateView::CloseEntryViews() {
    m_body.CloseEntryViews();
}

void CServiceTestAnalysisStateView::ForgetHost() {
    // The section views point into the host's test.
    m_body.DeleteViews();
    // With no entries and no split height, later size and mouse messages treat the page as one
    // without a lower part.
    m_body.SetEntryCount(0);
    m_splitHeight = 0;
    m_host = nullptr;
}

// Text after the number is ignored, so "0.75x" gives 0.75, while "0,7" is read as 0 and clamped to
// 0.1. A number too large for a double gives the default.
double CServiceTestAnalysisStateView::ParseBodySplit(const CStr& text) {
    const std::string narrow = text.GetNarrow();
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    // std::from_chars skips no blanks and accepts no plus sign, so both are stepped over here.
    while (first != last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first != last && *first == '+')
        ++first;
    double split = 0.0;
    // "%lf" reads the leading number whatever the locale's decimal separator.
    if (std::from_chars(first, last, split).ec != std::errc())
        return kResultSplitDefault;
    return ClampResultSplit(split);
}

double CServiceTestAnalysisStateView::ReadBodySplit() {
    const CIniFile* ini = ResultIniFile();
    if (!ini)
        return kResultSplitDefault;
    CStr text;
    ini->GetString(INI_PRIVATE, CStr(kResultBodyPosKey), text, kResultSplitTextSize, CStr(u"0.5"));
    return ParseBodySplit(text);
}

// A split within the limits needs eight characters, such as "0.500000". A value whose digits do
// not fit the buffer is not written, and the stored setting stays as it was.
void CServiceTestAnalysisStateView::WriteBodySplit(double split) {
    CIniFile* ini = ResultIniFile();
    if (!ini)
        return;
    char digits[kResultSplitTextSize];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, split, std::chars_format::fixed, kResultSplitDecimals);
    if (written.ec != std::errc())
        return;
    CStr text;
    // std::to_chars adds no terminating zero, so the length is passed along.
    text.Assign(digits, static_cast<int>(written.ptr - digits));
    ini->WriteString(INI_PRIVATE, CStr(kResultBodyPosKey), text);
}
