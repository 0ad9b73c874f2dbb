/*
 * Runs a document window: builds the editor pages of the chosen view, lays them out above a status
 * line and a button bar, and takes the document through saving, discarding and closing. Nested
 * frames form a tree below a window, keyed to the page that opened them; modified and error states
 * are gathered up that tree, read-only comes down it, and a nested save marks the parent instead
 * of writing. A hub client under the document's file key brings requests that can make the window
 * save and close. Teardown may start from close, destroy or destructor, so its steps can run
 * again.
 */
#include "forms/editors/Container.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/ContainerDocuments.h"
#include "forms/editors/ContainerShell.h"
#include "forms/editors/Editor.h"
#include "forms/editors/SaveAsMessageBox.h"
#include "forms/editors/TabPanel.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/lists/MMGridField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMView.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/RedrawSuspender.h"
#include "platform/window/WaitCursor.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cerrno>

namespace {
constexpr UINT kAskSaveChanges = 1710;
constexpr UINT kFieldsInError = 1711;
constexpr UINT kDiscardWithErrors = 1712;
constexpr UINT kCaptionOk = 1716;
constexpr UINT kCaptionSave = 1717;
constexpr UINT kCaptionSaveAs = 1718;
constexpr UINT kCaptionCancel = 1719;
constexpr UINT kCaptionClose = 1720;
constexpr UINT kChooserAllPages = 1721;
constexpr UINT kChooserBasicView = 1722;
constexpr UINT kReportNeedsSave = 5182;
constexpr UINT kCaptionReport = 1734;
constexpr UINT kReleaseWithErrors = 2075;
constexpr UINT kAskRelease = 2076;
constexpr UINT kTitlePrefix = 2161;
constexpr UINT kForeignFile = 2391;
constexpr UINT kNoFolder = 2646;
constexpr UINT kUntitledTitle = 2922;
constexpr UINT kReadOnlyMark = 2924;
constexpr UINT kRoomNotGivenBack = 2925;
constexpr int kStatusHeight = 23;
// Pixels added to the estimated width of borders and caption buttons when ComposeTitle tests
// whether a path fits the title bar.
constexpr int kTitleMargin = 38;
// The two access modes on which OnQuery saves and closes the window; an access request in another
// mode meets no objection.
constexpr DWORD kModeOtherOwner = 5;
constexpr DWORD kModeRelease = 8;
// Bits of a report request's code that ask whether the document has pages to report.
constexpr WORD kReportPageBits = 1 | 2 | 4;
// The chooser grows no wider than this many letters W drawn in the dialog font, however long a
// page title is.
constexpr int kChooserMaxChars = 22;
constexpr int kChooserMargin = 10;
// The directory groups whose folder follows the files saved in them.
constexpr int kSampleGroup = 1;
constexpr int kScriptGroup = 3;

// Icon resource ids by include-list category. They do not follow the category numbers (category 1
// is 202, category 2 is 201), so ChooseFrameIcon maps them case by case.
enum EFrameIcon : UINT {
    ICON_DOCUMENT = 200,
    ICON_CATEGORY_2 = 201,
    ICON_CATEGORY_1 = 202,
    ICON_CATEGORY_4 = 210,
    ICON_CATEGORY_5 = 219,
};

CStr Formatted(UINT id, const CStr& argument) {
    return CStr(FormatFromResource(id) % argument.ToWide());
}

// Runs in the constructor's initializer list, so it takes the arguments rather than the members. A
// frame without data borrows the hub of its direct parent's document; with neither there is no
// hub, and the frame is not registered.
Hub* HubOf(CCoordSubset* data, CContainer* parent) {
    if (data)
        return data->GetHub();
    if (parent && parent->GetDataObject())
        return parent->GetDataObject()->GetHub();
    return nullptr;
}

// The set a top-level window starts with. Without a file subsystem it is the full one;
// OnFrameCreated still lowers full to restricted for a document that is no sample.
int InitialMode() {
    const CFileSubsystem* files = GetFileSubsystem();
    return files && files->IsRestricted() ? EDITOR_SET_RESTRICTED : EDITOR_SET_FULL;
}

// One counter serves the whole process, starting at 1. A number is not given back when its window
// closes, so two untitled windows do not share one.
int NextUntitledNumber() {
    static int counter = 0;
    return ++counter;
}

// Measures in the font the device context comes with, as no font is selected; DialogFontExtent is
// the one for text inside the window.
int TextWidth(CWnd* window, const CStr& text) {
    CClientDC dc(window);
    return dc.GetTextExtent(text.Value()).cx;
}

CSize DialogFontExtent(CWnd* window, const CStr& text) {
    CClientDC dc(window);
    dc.SelectObject(GetDialogFont());
    return dc.GetTextExtent(text.Value());
}

// A caption as a list entry: its first mnemonic mark goes.
CStr WithoutMnemonic(UINT id) {
    CStr text(id);
    const int mark = text.Find(u'&');
    if (mark >= 0)
        text.Delete(mark);
    return text;
}

IContainerDocuments* Documents() {
    return GetContainerDocuments();
}

// Every window below the given one, grids and group members included.
void DisableDescendants(CWnd* window) {
    for (CWnd* child = window ? window->GetTopWindow() : nullptr; child; child = child->GetNextWindow()) {
        child->EnableWindow(FALSE);
        DisableDescendants(child);
    }
}
} // namespace

// A top-level window has no parent and deletes the document at its end when owns is set.
CContainer::CContainer(CCoordSubset* data, bool owns)
    : CContainer(data, nullptr, CONTAINER_TOP_LEVEL, InitialMode(), owns) {}

CContainer::CContainer(CCoordSubset* data, CContainer* parent, bool owns)
    : CContainer(data, parent, CONTAINER_NESTED_OWN_DATA, EDITOR_SET_NESTED, owns) {}

// A frame that shares its parent's document: its own data pointer stays null, so code that needs
// m_data skips it and the parent acts for it.
CContainer::CContainer(CContainer* parent)
    : CContainer(nullptr, parent, CONTAINER_NESTED_SHARED, EDITOR_SET_NESTED, false) {}

CContainer::CContainer(CCoordSubset* data, CContainer* parent, int kind, int mode, bool owns)
    : m_mode(mode), m_kind(kind), m_parent(parent), m_hubClient(HubOf(data, parent), this), m_data(data),
      m_ownsData(owns ? 1 : 0) {
    // Nested frames show their page's caption, set in SelectPage; with this flag off, SetTitle
    // ignores requests to compose a path title.
    if (kind != CONTAINER_TOP_LEVEL)
        m_autoTitle = 0;
    // Read once, here: a later change of the document's own flag does not reach m_readOnly through
    // this code.
    if (data && data->IsShownReadOnly())
        m_readOnly = 1;
}

// Read-only is inherited: one marked frame anywhere above makes this one read-only too, so a
// nested frame cannot edit what its window only shows.
bool CContainer::IsReadOnly() const {
    for (const CContainer* c = this; c; c = c->ParentOrNull()) {
        if (c->m_readOnly)
            return true;
    }
    return false;
}

// This only disables. It is therefore called again after steps that may have enabled a button or
// brought in a page, and calling it twice does no harm.
void CContainer::ApplyReadOnly() {
    if (!IsReadOnly())
        return;
    for (Editor* page : m_pages) {
        // A grid edits in place on a double click, even with its window disabled by hand.
        for (int i = 0; i < page->GetFieldCount(); ++i) {
            if (auto* grid = dynamic_cast<CMMGridField*>(page->GetFieldAt(i)); grid && grid->GetSafeHwnd())
                grid->SetEditable(FALSE);
        }
        if (page->GetSafeHwnd())
            DisableDescendants(page);
    }
    if (m_saveButton)
        m_saveButton->EnableWindow(FALSE);
}

// The order matters: pages and nested frames go while the frame is still whole, then the parent
// and the hub let go of it, and the document is deleted last because the earlier steps still use
// it.
CContainer::~CContainer() {
    DestroyPages();
    LeaveParent();
    LeaveDocument();
    // Observers are called from a copy here and elsewhere in the class, as one may remove itself
    // from the list during its call.
    for (CObserver* observer : std::vector<CObserver*>(m_observers))
        observer->OnContainerDestroyed(this);
    if (m_ownsData)
        delete m_data;
}

bool CContainer::Create(const RECT& rect) {
    return CreateChild(rect);
}

// Returns the child's index, or -1 when its window could not be made. Ownership of data stays with
// the caller, as owns is false. The page key ties the child to a page: it is shown, hidden and
// destroyed with it. Removing an earlier child shifts the index, so it is good only until the list
// changes.
int CContainer::AddChildContainer(CWnd* pageKey, CCoordSubset* data) {
    CContainer* child = data ? new CContainer(data, this, false) : new CContainer(this);
    // A frame that fails to be made deletes itself.
    if (!child->Create())
        return -1;
    m_children.push_back({child, pageKey});
    return static_cast<int>(m_children.size()) - 1;
}

// ---- creation and layout ----

bool CContainer::OnCreateChild() {
    return OnFrameCreated();
}

// A frame without data registers under its direct parent's file. A document with an empty key is
// not registered yet; FollowDocumentFile does it once the document has a file to follow.
void CContainer::RegisterWithDocumentFile() {
    CCoordSubset* fileOwner = m_data ? m_data : (m_parent ? m_parent->m_data : nullptr);
    if (fileOwner && m_hubClient.GetHub() && !fileOwner->GetFileKey().IsEmpty())
        m_hubClient.GetHub()->Register(&m_hubClient, 0, fileOwner->GetFileKey().name, 1);
}

// The mode has to be settled before the layout, which picks the first sub-page and the buttons
// from it.
bool CContainer::OnFrameCreated() {
    RegisterWithDocumentFile();
    // Only sample documents offer the full editor set.
    if (m_kind == CONTAINER_TOP_LEVEL && m_mode == EDITOR_SET_FULL && !IsSampleDocument())
        m_mode = EDITOR_SET_RESTRICTED;
    if (!BuildLayout())
        return false;
    // A document that names a file not on the disk counts as modified, so that closing asks about
    // it. This comes after BuildLayout, which clears the flag. For a nested frame with its own
    // data the parent is marked instead.
    const bool missingFile = m_data && m_data->GetSubsetFile() && !m_data->GetFileSpec().FileExists();
    if (missingFile && m_kind == CONTAINER_TOP_LEVEL)
        SetModified(true);
    else if (missingFile && m_kind == CONTAINER_NESTED_OWN_DATA && m_parent)
        m_parent->SetModified(true);
    return true;
}

// A nested frame gets only its bars here: its pages are added afterwards, and showing it is left
// to the caller. Another frame builds its pages first, then the bars, and is shown last.
bool CContainer::BuildLayout() {
    ShowWindow(SW_HIDE);
    SetTitle(CStr());
    if (m_data)
        m_data->SetShownInContainer(true);
    m_modified = 0;
    m_parentOffset = CPoint(0, 0);
    m_tabHeight = m_barHeight = m_statusHeight = m_pageWidth = m_pageHeight = 0;
    if (m_mode == EDITOR_SET_NESTED) {
        CreateBars();
        m_subPage = 0;
        return true;
    }
    // Set before the first switch. There is no chooser yet whose selection could override it.
    m_subPage = FirstSubPage();
    // Holds back drawing until the function returns, so the pages and bars appear in one go.
    NPlatform::CRedrawSuspender noRedraw(this);
    if (!SwitchSubPage(false)) {
        // A report item whose editor page cannot be made must not keep the document from opening:
        // the window opens on its basic view instead.
        if (!IsEditorSubPage(m_subPage))
            return false;
        m_subPage = 0;
        if (!SwitchSubPage(false))
            return false;
    }
    CreateBars();
    ShowAndLayout(true);
    return true;
}

// Sets up the button bar at the bottom, the status line above it and the buttons, then tells the
// shell and the observers that the window exists.
void CContainer::CreateBars() {
    CRect client;
    GetClientRect(&client);
    const TEXTMETRIC& metrics = GetDialogFontMetrics();
    // Twice a line of the dialog font: a line of 16 pixels gives a bar of 32. OnFrameSized,
    // LayoutPages and ComputeFrameRect reckon with this height.
    m_barHeight = (metrics.tmExternalLeading + metrics.tmHeight) * 2;
    m_clientWidth = client.Width();
    m_bar = new CMMView(this, CRect(0, client.Height() - m_barHeight, client.Width(), client.Height()));
    AddView(m_bar);
    m_statusHeight = kStatusHeight;
    CRect mainClient(0, 0, client.Width(), 0);
    if (CWnd* mainWnd = AfxGetMainWnd())
        mainWnd->GetClientRect(&mainClient);
    const CRect statusRect(0, client.Height() - m_barHeight - m_statusHeight, mainClient.Width(),
                           client.Height() - m_barHeight);
    // The status bar is a member of the frame, so it is created only if it has no window yet.
    // Simple mode gives one undivided text area.
    if (!GetStatusBar().GetSafeHwnd() &&
        GetStatusBar().Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_BOTTOM | CCS_NORESIZE, statusRect,
                              this, 0))
        GetStatusBar().SetSimple(TRUE);
    // Leaves no page selected, so that the following ShowAndLayout really selects page 0;
    // SelectPage returns at once for the index that is already current.
    m_currentPage = -1;
    if (m_kind == CONTAINER_TOP_LEVEL) {
        if (IContainerShell* shell = GetContainerShell())
            shell->RegisterDocumentWindow(this);
    }
    SetFrameIcon();
    CreateButtons();
    for (CObserver* observer : std::vector<CObserver*>(m_observers))
        observer->OnContainerCreated(this);
}

// A nested frame gets OK and Cancel, with OK enabled from the start. Other frames get Save,
// disabled until there is something to save, and Close, plus the chooser and the Report button
// where the document calls for them.
void CContainer::CreateButtons() {
    if (m_mode == EDITOR_SET_NESTED) {
        m_saveButton = CreateBarButton(CONTAINER_SAVE_ID, kCaptionOk);
        m_closeButton = CreateBarButton(CONTAINER_CLOSE_ID, kCaptionCancel);
    } else {
        m_saveButton = CreateBarButton(CONTAINER_SAVE_ID, kCaptionSave);
        if (m_saveButton)
            m_saveButton->EnableWindow(FALSE);
        m_closeButton = CreateBarButton(CONTAINER_CLOSE_ID, kCaptionClose);
        if (IsSampleDocument())
            CreatePageChooser();
        // m_data can be used without a test of its own because IsSampleDocument is true only with
        // a document.
        const bool reportsSample = IsSampleDocument() && !m_data->IsFileOfDefaultObject();
        if (reportsSample || IsUserReportType())
            m_reportButton = CreateBarButton(CONTAINER_REPORT_ID, kCaptionReport);
        if (m_reportButton)
            m_reportButton->Subscribe(this, &CContainer::OnReportClicked, FIELD_EVENT_CLICK,
                                      CONTAINER_REPORT_ID, CONTAINER_REPORT_ID);
    }
    if (m_saveButton)
        m_saveButton->Subscribe(this, &CContainer::OnSaveClicked, FIELD_EVENT_CLICK, CONTAINER_SAVE_ID,
                                CONTAINER_SAVE_ID);
    if (m_closeButton)
        m_closeButton->Subscribe(this, &CContainer::OnCloseClicked, FIELD_EVENT_CLICK, CONTAINER_CLOSE_ID,
                                 CONTAINER_CLOSE_ID);
}

// Sizes the button for eight letters H plus 16 pixels whatever its caption, so the bar's buttons
// come out equal. Null means the bar did not take it; callers test for that.
CMMButtonField* CContainer::CreateBarButton(int id, UINT captionId) {
    CClientDC dc(m_bar);
    dc.SelectObject(GetDialogFont());
    const CSize extent = dc.GetTextExtent(u"HHHHHHHH");
    auto* button =
        new CMMButtonField(m_bar, CRect(0, 0, extent.cx + 16, extent.cy + 16), 0, CStr(captionId), id, 0);
    return m_bar->AddLayoutField(button, LAYOUT_SPREAD) ? button : nullptr;
}

// Only called for a sample document, which is what makes the bare uses of m_data below hold.
// m_chooser is set at the end, so the other methods see either a finished chooser or none.
void CContainer::CreatePageChooser() {
    auto* chooser = new CMMComboBoxTypedField<int>(CONTAINER_CHOOSER_ID, &m_subPage);
    const CSize size = MeasurePageCombo();
    // The closed height is the toolkit's own; the bar's buttons give the room for it.
    const int height = DialogFontExtent(m_bar, CStr(u"H")).cy + 16;
    if (!chooser->CreateEx(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
                           CRect(0, 0, size.cx, std::max(static_cast<int>(size.cy), height)), m_bar,
                           CONTAINER_CHOOSER_ID)) {
        // Without a window the chooser was not handed to the bar, so it is deleted here.
        delete chooser;
        return;
    }
    chooser->SetFont(GetDialogFont(), TRUE);
    if (!m_bar->AddLayoutField(chooser, LAYOUT_SPREAD))
        return;
    chooser->CMMField::Attach(m_bar);
    // Picking a sub-page is navigation, not an edit of the document.
    chooser->SetTrackChanges(false);
    chooser->StopMarkingOwner();
    chooser->Subscribe(this, &CContainer::OnChooserChanged, LIST_EVENT_SELECTION, CONTAINER_CHOOSER_ID,
                       CONTAINER_CHOOSER_ID);
    m_chooser = chooser;
    // Such a file has no report pages, so its list can be filled at once; for other samples
    // ShowAndLayout fills it.
    if (m_data->IsFileOfDefaultObject()) {
        FillPageCombo();
        return;
    }
    // Measured before it existed, the box lacked its frame and button; it now gets them.
    FitPageChooser();
}

// Item values are sub-page numbers. Full set: 0 is the basic view, 1 all pages, 2 and up the
// report pages. Restricted set: 0 is the basic view, 1 and up the report pages. Sub-page 3 is thus
// report page 1 in the full set and report page 2 in the restricted one. SwitchSubPage,
// FirstSubPage and IsEditorSubPage count the same way and must change together with this.
void CContainer::FillPageCombo() {
    if (!m_chooser)
        return;
    // The list is rebuilt on every call, which lets layout, refresh and report requests call this
    // freely without doubling entries.
    m_chooser->ResetContent();
    m_chooser->AddItem(WithoutMnemonic(kChooserBasicView), 0, m_subPage == 0);
    if (m_mode == EDITOR_SET_FULL)
        m_chooser->AddItem(WithoutMnemonic(kChooserAllPages), 1, m_subPage == 1);
    if (HasReportPages()) {
        const int first = m_mode == EDITOR_SET_FULL ? 2 : 1;
        for (int page = 0; page < m_data->GetEditorPageCount(); ++page)
            m_chooser->AddItem(m_data->GetEditorPageTitle(page), static_cast<DWORD>(first + page),
                               m_subPage == first + page);
    }
    FitPageChooser();
}

// Needs an existing chooser. Only the width changes; the height stays what the control made it,
// and the bar then spreads its fields anew.
void CContainer::FitPageChooser() {
    const CSize size = MeasurePageCombo();
    CRect rect;
    m_chooser->GetWindowRect(&rect);
    m_chooser->SetWindowPos(nullptr, 0, 0, size.cx, rect.Height(),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bar->LayoutFields();
}

// Both fixed captions are measured even in the restricted set, which does not list the second, so
// the width does not depend on the mode.
CSize CContainer::MeasurePageCombo() {
    std::vector<CStr> texts{WithoutMnemonic(kChooserBasicView), WithoutMnemonic(kChooserAllPages)};
    for (int page = 0; m_data && page < m_data->GetEditorPageCount(); ++page)
        texts.push_back(m_data->GetEditorPageTitle(page));
    // The widest text as drawn, not the one with the most characters: "Basic View" is wider than
    // "All Pages" although no longer.
    CSize widest(0, 0);
    for (const CStr& text : texts) {
        const CSize extent = DialogFontExtent(m_bar, text);
        widest.cx = std::max(widest.cx, extent.cx);
        widest.cy = std::max(widest.cy, extent.cy);
    }
    // For example, a widest text of 80 pixels with 24 of frame and the margin of 10 asks for 114,
    // cut to the limit if that is less.
    const int width = static_cast<int>(widest.cx) + ChooserFrameWidth() + kChooserMargin;
    return CSize(std::min(width, ChooserWidthLimit()), widest.cy);
}

// What the box needs beside its text: a window 120 wide with an item area of 97 gives 23. It is 0
// while there is no chooser or the control does not answer.
int CContainer::ChooserFrameWidth() const {
    COMBOBOXINFO info;
    if (!m_chooser || !m_chooser->GetComboBoxInfo(&info))
        return 0;
    CRect window;
    m_chooser->GetWindowRect(&window);
    return std::max(0, window.Width() - static_cast<int>(info.rcItem.right - info.rcItem.left));
}

// Worked out on first use, since it needs the bar, and then kept; 0 means not measured yet.
int CContainer::ChooserWidthLimit() {
    if (m_chooserWidthLimit == 0)
        m_chooserWidthLimit = DialogFontExtent(m_bar, CStr(std::u16string(kChooserMaxChars, u'W'))).cx;
    return m_chooserWidthLimit;
}

// True guarantees both a document and the documents service, and callers such as HasReportPages
// use the two without testing them again.
bool CContainer::IsSampleDocument() const {
    const IContainerDocuments* documents = Documents();
    return m_data && documents && documents->IsSampleDocument(*m_data);
}

bool CContainer::IsUserReportType() const {
    const IContainerDocuments* documents = Documents();
    return m_data && documents && documents->IsUserReportType(*m_data);
}

// A nested frame has none. A sample has them unless its file is the default object's and if the
// documents service finds some; any other document only if it is of a user report type. True
// implies that m_data is set.
bool CContainer::HasReportPages() const {
    if (m_mode == EDITOR_SET_NESTED)
        return false;
    if (IsSampleDocument())
        return !m_data->IsFileOfDefaultObject() && Documents()->HasReportPages(*m_data);
    return IsUserReportType();
}

// Prefers the first report page, which is 1 in the restricted set and 2 in the full one. Without
// report pages the restricted set opens on the basic view, and the full set on all pages for user
// type 1, else on the basic view.
int CContainer::FirstSubPage() const {
    if (HasReportPages() && m_data && m_data->GetEditorPageCount() > 0)
        return m_mode == EDITOR_SET_RESTRICTED ? 1 : 2;
    if (m_mode == EDITOR_SET_RESTRICTED)
        return 0;
    const CFileSubsystem* files = GetFileSubsystem();
    return files && files->GetUserType() == 1 ? 1 : 0;
}

bool CContainer::IsEditorSubPage(int subPage) const {
    return subPage >= (m_mode == EDITOR_SET_RESTRICTED ? 1 : 2);
}

void CContainer::UpdatePages() {
    NPlatform::CWaitCursor wait;
    SelectSubPage(m_subPage);
}

void CContainer::SelectSubPage(int index) {
    m_subPage = index;
    // The list must be refilled before the switch, because SwitchSubPage takes the number back
    // from the chooser's selection; with the old selection left in place the new index would be
    // lost.
    FillPageCombo();
    SwitchSubPage(true);
}

// Replaces the pages by those of the current sub-page. A selection in the chooser overrides
// m_subPage. False means that no pages were built: the old ones are gone by then, and
// m_previousSubPage still names the last view that worked.
bool CContainer::SwitchSubPage(bool layout) {
    if (m_chooser && m_chooser->GetCurSel() >= 0) {
        const DWORD chosen = m_chooser->GetItemData(m_chooser->GetCurSel());
        if (chosen != kNoItemValue)
            m_subPage = static_cast<int>(chosen);
    }
    // A nested frame has no sub-pages to build; its pages stay and are only laid out.
    if (m_mode == EDITOR_SET_NESTED) {
        ShowAndLayout(true);
        return true;
    }
    NPlatform::CWaitCursor wait;
    // Asked before the pages go, since their own flags are part of the answer. It is put back
    // after the new pages are in, which would otherwise start out clean over an edited document.
    const bool wasModified = IsModified();
    DestroyPages();
    if (!m_data)
        return false;
    // Turns the sub-page number into a builder. Restricted: 1 gives report page 0, 3 gives page 2.
    // Full: 1 gives the whole editor, 3 gives report page 1.
    bool built = false;
    if (m_subPage == 0)
        built = m_data->OpenAlternateEditor(this);
    else if (m_subPage == 1 && m_mode == EDITOR_SET_FULL)
        built = m_data->OpenEditor(this);
    else if (m_subPage == 1)
        built = m_data->CreateEditorPage(this, 0);
    else
        built = m_data->CreateEditorPage(this, m_subPage - (m_mode == EDITOR_SET_RESTRICTED ? 1 : 2));
    // The old pages are gone but their edits are in the document: closing must still ask.
    if (!built) {
        SetModified(wasModified);
        return false;
    }
    FillPageCombo();
    if (layout) {
        // The frame is resized when the view changes to sub-page 0 or 1, or enters the report
        // pages from another kind of view. In the full set going from 0 to 3 resizes, while going
        // from 2 to 3 keeps the size the user gave the window.
        const bool entersEditorPage = IsEditorSubPage(m_subPage) && !IsEditorSubPage(m_previousSubPage);
        ShowAndLayout(m_subPage != m_previousSubPage && (m_subPage <= 1 || entersEditorPage));
    }
    SetModified(wasModified);
    m_previousSubPage = m_subPage;
    SetTitle(CStr());
    ApplyReadOnly();
    return true;
}

// Brings the window up to date after its pages or bars changed. A minimised frame is left alone,
// as its client area has no room to lay anything out in.
void CContainer::ShowAndLayout(bool resize) {
    if (IsIconic())
        return;
    if (resize) {
        const CRect frame = ComputeFrameRect();
        MoveWindow(frame.left, frame.top, frame.Width() + 4, frame.Height() + 4);
    }
    ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    // Called directly, so that the bars and the page are placed even when no resize was asked for
    // and no size message comes.
    OnFrameSized(client.Width(), client.Height());
    // After a rebuild the index is -1 and the first page is taken; a page that is still current is
    // not selected again.
    if (!m_pages.empty())
        SelectPage(m_currentPage >= 0 ? m_currentPage : 0, true);
    UpdateSaveButton();
    if (m_reportButton)
        m_reportButton->EnableWindow(HasReportPages());
    FillPageCombo();
    ApplyReadOnly();
}

// GetWindowRect gives screen coordinates, while MoveWindow on an MDI child takes those of the MDI
// client. Positions are compared and set in the latter; without an MDI frame the screen rectangle
// is returned as it is.
CRect CContainer::RectInMdiClient(const CWnd& frame) const {
    CRect rect;
    frame.GetWindowRect(&rect);
    if (CMDIFrameWnd* mdi = GetMDIFrame()) {
        if (CWnd* client = mdi->GetMDIClient())
            client->ScreenToClient(&rect);
    }
    return rect;
}

// The rectangle that shows the largest page whole: page size plus tabs, bar, status line and the
// frame's own borders. A page 600 wide in a window of 416 with a client of 400 gives 616.
CRect CContainer::ComputeFrameRect() const {
    CRect window = RectInMdiClient(*this);
    CRect client;
    GetClientRect(&client);
    int width = std::max(m_pageWidth, 1) + window.Width() - client.Width();
    int height =
        m_pageHeight + m_tabHeight + m_barHeight + m_statusHeight + window.Height() - client.Height();
    // Report pages have no size of their own to fit, so the frame takes 80 percent of the MDI
    // client: 1000 by 700 gives 800 by 560.
    const bool editorPage = m_subPage >= (m_mode == EDITOR_SET_RESTRICTED ? 1 : 2);
    CMDIFrameWnd* mdi = GetMDIFrame();
    CWnd* mdiClient = mdi ? mdi->GetMDIClient() : nullptr;
    if (editorPage && mdiClient) {
        CRect area;
        mdiClient->GetClientRect(&area);
        width = static_cast<int>(area.Width() * 0.8);
        height = static_cast<int>(area.Height() * 0.8);
    }
    CPoint origin = window.TopLeft();
    // A nested frame starts 50 left of its parent and 20 below its top. If that is off the left
    // edge it goes to the right instead: a parent from 30 to 630 and a width of 400 give -20,
    // hence 630 - 400 + 50 = 280.
    if (m_mode == EDITOR_SET_NESTED && m_parent && m_parent->GetSafeHwnd()) {
        const CRect parent = RectInMdiClient(*m_parent);
        origin = CPoint(parent.left - 50, parent.top + 20);
        if (origin.x < 0)
            origin.x = parent.right - width + 50;
    }
    return CRect(origin.x, origin.y, origin.x + width, origin.y + height);
}

// Moves a nested frame along with this one, keeping its size and its last offset from the parent.
void CContainer::PlaceNearParent(CContainer* child) {
    if (!child || child->m_mode != EDITOR_SET_NESTED || !child->GetSafeHwnd() || child->IsIconic())
        return;
    const CRect parent = RectInMdiClient(*this);
    const CRect own = RectInMdiClient(*child);
    CPoint offset = child->m_parentOffset;
    // An offset of 0,0 means none is remembered yet. The child then goes 30 down and 30 left, or,
    // if the parent is nearer than 30 to the left edge, 30 past its right side: a parent from 10
    // to 610 and a width of 400 give an offset of 230, so the child ends at 640.
    if (offset.x == 0 && offset.y == 0) {
        offset.y = 30;
        offset.x = parent.left < 30 ? parent.right - parent.left - own.Width() + 30 : -30;
    }
    child->MoveWindow(parent.left + offset.x, parent.top + offset.y, own.Width(), own.Height());
}

// Keeps where the user put a nested frame, for PlaceNearParent. It skips minimised frames, whose
// position is that of the icon and not of the window.
void CContainer::RememberParentOffset() {
    if (!m_parent || !m_parent->GetSafeHwnd() || IsIconic() || m_parent->IsIconic())
        return;
    const CRect own = RectInMdiClient(*this);
    const CRect parent = RectInMdiClient(*m_parent);
    m_parentOffset = CPoint(own.left - parent.left, own.top - parent.top);
}

// Moving a window takes its nested frames along, and a moved nested frame notes its new offset.
// Moves of a hidden frame do not count, so placing it before it is shown leaves no offset behind.
void CContainer::OnMoveHook(int x, int y) {
    CMMViewFrame::OnMoveHook(x, y);
    if (!IsWindowVisible())
        return;
    for (const SChild& child : std::vector<SChild>(m_children))
        PlaceNearParent(child.container);
    if (m_kind != CONTAINER_TOP_LEVEL)
        RememberParentOffset();
    if (m_children.empty())
        return;
    // The nested frames edit for this one and stay in front of it.
    if (CContainer* first = m_children.front().container; first && first->GetSafeHwnd())
        SetWindowPos(first->GetSafeHwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (IsIconic())
        ShowWindow(SW_RESTORE);
}

void CContainer::OnMDIActivateHook(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CMMViewFrame::OnMDIActivateHook(activate, activated, deactivated);
    OnFrameActivated(activate != FALSE);
}

// Gives the focus back to the first of these that exists: the active view, the current page, the
// bar, the tab panel. Losing activation needs nothing.
void CContainer::OnFrameActivated(bool activating) {
    if (!activating)
        return;
    CMMFrameInterface* target = GetActiveView();
    if (!target)
        target = GetCurrentPage();
    if (!target)
        target = m_bar;
    if (!target)
        target = m_tabPanel.get();
    if (target)
        target->RestoreFocus();
}

// Applies the command to the current page and, recursively, to the nested frames keyed to it.
// Changing the page therefore hides the frames opened from the old one and shows those of the new
// one. The list is copied, since showing windows can run code that changes it.
void CContainer::ShowCurrentPage(int showCommand) {
    Editor* page = GetCurrentPage();
    if (!page)
        return;
    page->ShowWindow(showCommand);
    for (const SChild& child : std::vector<SChild>(m_children)) {
        if (child.pageKey != page || child.container == this)
            continue;
        child.container->ShowCurrentPage(showCommand);
        child.container->ShowWindow(showCommand);
    }
}

void CContainer::ShowChildContainer(int index, int showCommand) {
    CContainer* child = GetChildContainer(index);
    if (!child)
        return;
    // A minimised nested frame comes back the way its parent is shown.
    if (showCommand == SW_SHOW && child->IsIconic())
        child->ShowWindow(IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    child->ShowWindow(showCommand);
    if (showCommand != SW_HIDE) {
        child->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PlaceNearParent(child);
    }
    child->ShowCurrentPage(showCommand);
}

// Lays the child out with a resize, which also puts it back at its starting place beside the
// parent. An index out of range does nothing.
void CContainer::ActivateChildContainer(int index) {
    if (CContainer* child = GetChildContainer(index))
        child->ShowAndLayout(true);
}

void CContainer::OnSizeHook(UINT type, int cx, int cy) {
    CMMViewFrame::OnSizeHook(type, cx, cy);
    // A minimised frame reports a size without room for its contents; laying out for it would
    // squash the page and shorten the title.
    if (type != SIZE_MINIMIZED)
        OnFrameSized(cx, cy);
}

// Places everything from the bottom up: bar, status line, then the current page in what is left.
// Before CreateBars there is no bar, and only the tab panel is laid out.
void CContainer::OnFrameSized(int width, int height) {
    m_clientWidth = width;
    if (m_tabPanel)
        m_tabPanel->Layout(width);
    if (!m_bar)
        return;
    m_bar->MoveWindow(0, height - m_barHeight, width, m_barHeight);
    m_bar->LayoutFields();
    GetStatusBar().MoveWindow(0, height - m_barHeight - m_statusHeight, width, m_statusHeight);
    LayoutPages();
    // The path in the title is shortened to the window's width, so it is composed again for the
    // new one.
    if (m_data)
        SetTitle(CStr());
}

void CContainer::FitTabs() {
    if (m_tabPanel)
        m_tabPanel->FitTabWidth(m_clientWidth);
}

void CContainer::LayoutPages() {
    Editor* page = GetCurrentPage();
    if (!page)
        return;
    CRect client;
    GetClientRect(&client);
    // The page takes the client area between tabs and status line: 500 high less 32, 23 and 25
    // leaves 420. The floor of 0 covers a frame dragged smaller than its strips.
    page->MoveWindow(
        0, m_tabHeight, client.Width(),
        std::max(0, static_cast<int>(client.Height()) - m_barHeight - m_statusHeight - m_tabHeight));
}

// ---- pages ----

void CContainer::AddPage(Editor* view) {
    if (!view)
        return;
    // A new page stays hidden until SelectPage shows it; otherwise pages would cover one another
    // while they are being added.
    view->ShowWindow(SW_HIDE);
    // Tabs exist only in the all-pages view of a full top-level window. The first page added makes
    // the panel, and the later ones join it.
    const bool firstTab = m_kind == CONTAINER_TOP_LEVEL && m_mode == EDITOR_SET_FULL && m_subPage == 1;
    if (firstTab && !m_tabPanel) {
        m_tabPanel = std::make_unique<CTabPanel>(this);
        m_pageWidth = m_pageHeight = 0;
        m_tabHeight = m_tabPanel->GetTabHeight();
    }
    if (m_tabPanel)
        m_tabPanel->AddView(view, view->HasErrors());
    // In the basic view the size restarts with this page, so the frame fits the last one added; in
    // the other views it fits the largest.
    if (m_subPage == 0)
        m_pageWidth = m_pageHeight = 0;
    CRect rect;
    // This is the size the page had before any layout stretched it. SelectPage later uses it as
    // the scroll extent.
    view->GetWindowRect(&rect);
    m_pageWidth = std::max(m_pageWidth, static_cast<int>(rect.Width()));
    m_pageHeight = std::max(m_pageHeight, static_cast<int>(rect.Height()));
    // The page list and the rectangle list run in parallel: an entry goes into or out of both
    // together, or SelectPage would scroll by another page's size.
    m_pages.push_back(view);
    m_pageRects.push_back(rect);
    view->CheckAllControlWidths();
}

void CContainer::OnPageDestroyed(Editor* view) {
    const auto page = std::find(m_pages.begin(), m_pages.end(), view);
    if (page != m_pages.end()) {
        const auto index = page - m_pages.begin();
        m_pages.erase(page);
        m_pageRects.erase(m_pageRects.begin() + index);
        // Keeps the index on the same page: with page 2 current, losing page 0 makes it 1. When
        // the current page itself goes, none is current until the next selection.
        if (m_currentPage == index)
            m_currentPage = -1;
        else if (m_currentPage > index)
            --m_currentPage;
        RemoveView(view);
    }
    // The page's nested frames are taken out of the list first and destroyed afterwards, because
    // destroying a window can come back into this object while the list is being walked. Clearing
    // their parent keeps them from reaching for the list again.
    std::vector<CContainer*> doomed;
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (it->pageKey == view) {
            doomed.push_back(it->container);
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
    for (CContainer* child : doomed) {
        child->m_parent = nullptr;
        child->DestroyWindow();
    }
}

// A nested page counts toward every frame above it, so the whole chain is updated. With an error
// anywhere below, a frame locks its chooser, as switching would destroy the page with the wrong
// field, and its save button.
void CContainer::OnPageStateChanged(Editor* view) {
    for (CContainer* c = this; c; c = c->ParentOrNull()) {
        const bool errors = c->HasErrors();
        if (c->m_chooser)
            c->m_chooser->EnableWindow(errors ? FALSE : TRUE);
        if (errors) {
            if (c->m_saveButton)
                c->m_saveButton->EnableWindow(FALSE);
        } else if (c->m_saveButton) {
            // A nested frame's OK button stays usable without changes, since it then just closes
            // the frame.
            c->m_saveButton->EnableWindow(c->IsModified() || c->m_untitled ||
                                          c->m_kind != CONTAINER_TOP_LEVEL);
        }
    }
    CContainer* root = GetRoot();
    if (root->m_tabPanel)
        root->m_tabPanel->SetTabFlag(root->GetPageIndex(view), view && view->HasErrors());
    // Comes last, because the loop above may have enabled a save button that a read-only document
    // has to keep disabled.
    for (CContainer* c = this; c; c = c->ParentOrNull())
        c->ApplyReadOnly();
}

// Takes the error as given without asking the pages, and locks save and chooser up the chain. The
// chooser is unlocked again in OnPageStateChanged, once no errors are left.
void CContainer::OnPageError(Editor* view) {
    for (CContainer* c = this; c; c = c->ParentOrNull()) {
        if (c->m_saveButton)
            c->m_saveButton->EnableWindow(FALSE);
        if (c->m_chooser)
            c->m_chooser->EnableWindow(FALSE);
    }
    CContainer* root = GetRoot();
    if (root->m_tabPanel)
        root->m_tabPanel->SetTabFlag(root->GetPageIndex(view), true);
}

// Returns 1 when another page was brought up, and 0 when the page was already current or the index
// names none; in the latter case the old page is hidden all the same.
int CContainer::SelectPage(int index, bool focus) {
    if (index == m_currentPage)
        return 0;
    if (Editor* old = GetCurrentPage()) {
        // Has to run before m_currentPage changes, for it finds the page and its nested frames
        // through that index.
        ShowCurrentPage(SW_HIDE);
        RemoveView(old);
    }
    m_currentPage = index;
    Editor* page = GetCurrentPage();
    if (!page)
        return 0;
    if (m_tabPanel)
        m_tabPanel->ShowSelection(index);
    AddView(page);
    SetActiveView(page);
    if (m_kind != CONTAINER_TOP_LEVEL)
        SetWindowText(page->GetWindowText());
    LayoutPages();
    const CRect& stored = m_pageRects[index];
    page->SetScrollExtent(SIZE{stored.Width(), stored.Height()});
    ShowCurrentPage(SW_SHOW);
    // A nested frame's close button is its Cancel, enabled only while the page has data changes.
    if (m_kind != CONTAINER_TOP_LEVEL && m_closeButton)
        m_closeButton->EnableWindow(page->HasDataChanges());
    if (focus)
        page->RestoreFocus();
    ApplyReadOnly();
    return 1;
}

// Null for -1 and for an index past the list, so callers test the result rather than the index.
Editor* CContainer::GetCurrentPage() const {
    if (m_currentPage < 0 || m_currentPage >= GetPageCount())
        return nullptr;
    return m_pages[m_currentPage];
}

int CContainer::GetPageIndex(const CWnd* view) const {
    const auto page = std::find(m_pages.begin(), m_pages.end(), view);
    return page == m_pages.end() ? -1 : static_cast<int>(page - m_pages.begin());
}

Editor* CContainer::FindPageByTemplate(int templateId) const {
    const auto page = std::find_if(m_pages.begin(), m_pages.end(),
                                   [templateId](Editor* e) { return e->GetTemplateId() == templateId; });
    return page == m_pages.end() ? nullptr : *page;
}

// Both lists are emptied before any window goes, so a page or frame that reports its end during
// the loop finds nothing left to remove. A second call finds empty lists and does nothing, which
// the close, destroy and destructor paths rely on.
void CContainer::DestroyPages() {
    std::vector<SChild> children;
    children.swap(m_children);
    for (const SChild& child : children) {
        child.container->m_parent = nullptr;
        if (child.container->GetSafeHwnd())
            child.container->DestroyWindow();
    }
    std::vector<Editor*> pages;
    pages.swap(m_pages);
    m_pageRects.clear();
    m_currentPage = -1;
    for (Editor* page : pages) {
        RemoveView(page);
        page->DetachContainer();
        if (page->GetSafeHwnd())
            page->DestroyWindow();
    }
    // The tabs belong to the pages just destroyed; AddPage makes a new panel if the next view
    // needs one.
    m_tabPanel.reset();
    m_tabHeight = 0;
}

// ---- child containers ----

CContainer* CContainer::GetChildContainer(int index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[index].container;
}

bool CContainer::ShowChildContainer(int templateId) {
    const int index = FindChildContainer(templateId);
    if (index < 0)
        return false;
    ActivateChildContainer(index);
    return true;
}

int CContainer::FindChildContainer(int templateId) const {
    for (int i = 0; i < GetChildCount(); ++i) {
        if (m_children[i].container->FindPageByTemplate(templateId))
            return i;
    }
    return -1;
}

// Only compares addresses and never looks into the argument, so a pointer to a frame that may be
// gone can be checked here. It covers this frame and its direct children, not deeper ones.
CContainer* CContainer::FindSelfOrChild(const CContainer* container) {
    if (container == this)
        return this;
    for (const SChild& child : m_children) {
        if (child.container == container)
            return child.container;
    }
    return nullptr;
}

CContainer* CContainer::GetRoot() {
    CContainer* root = this;
    while (root->ParentOrNull())
        root = root->m_parent;
    return root;
}

// Clears the parent at the end, so the call from the destructor after the one at closing does
// nothing.
void CContainer::LeaveParent() {
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const SChild& child) { return child.container == this; }),
                   siblings.end());
    m_parent = nullptr;
}

// ---- document state ----

bool CContainer::IsModified() const {
    // The frame's own flag covers changes no page holds, such as a missing file or the accepted
    // edits of a nested frame.
    if (m_modified)
        return true;
    if (std::any_of(m_pages.begin(), m_pages.end(), [](Editor* page) { return page->IsModified(); }))
        return true;
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const SChild& child) { return child.container->IsModified(); });
}

bool CContainer::HasErrors() const {
    if (std::any_of(m_pages.begin(), m_pages.end(), [](Editor* page) { return page->HasErrors(); }))
        return true;
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const SChild& child) { return child.container->HasErrors(); });
}

// Sets the state for this frame and everything below it, but not above; MarkParentModified goes
// upward. The qualified call goes straight to the base class, past anything Editor defines under
// that name.
void CContainer::SetModified(bool modified) {
    m_modified = modified ? 1 : 0;
    for (Editor* page : m_pages)
        page->CMMFormView::SetModified(modified);
    for (const SChild& child : m_children)
        child.container->SetModified(modified);
    UpdateSaveButton();
}

// Errors and read-only outweigh changes. A nested frame without changes falls through both
// branches below and keeps the button as it is.
void CContainer::UpdateSaveButton() {
    if (!m_saveButton)
        return;
    if (HasErrors() || IsReadOnly()) {
        m_saveButton->EnableWindow(FALSE);
        return;
    }
    // An untitled document can always be saved under a name, changed or not.
    if (IsModified() || m_untitled)
        m_saveButton->EnableWindow(TRUE);
    else if (m_kind == CONTAINER_TOP_LEVEL)
        m_saveButton->EnableWindow(FALSE);
}

void CContainer::RefreshAll() {
    for (Editor* page : m_pages)
        page->RefreshAll();
    for (const SChild& child : m_children)
        child.container->RefreshAll();
    // The document's data may have come or gone (a run that let go of the file): the Report
    // button and the data views follow them, as when the window was laid out.
    if (m_reportButton)
        m_reportButton->EnableWindow(HasReportPages());
    FillPageCombo();
    ApplyReadOnly();
}

const CFileSpec& CContainer::DocumentSpec() const {
    return m_data ? m_data->GetFileSpec() : CFileSpec::NullSpec();
}

CStr CContainer::FileAttribute(WORD id) const {
    if (!m_data || !m_data->GetSubsetFile())
        return CStr();
    return m_data->GetSubsetFile()->GetAttribute(id);
}

CStr CContainer::WindowTitle() const {
    return CStr(GetWindowText());
}

// An empty text asks for the composed path title. Nested and untitled frames refuse that, so a
// resize does not overwrite the page caption or the untitled name; a text given outright is set in
// any case.
void CContainer::SetTitle(const CStr& text) {
    if (text.IsEmpty() && (!m_autoTitle || m_untitled))
        return;
    CStr title = text.IsEmpty() && m_data ? ComposeTitle() : text;
    if (m_kind == CONTAINER_TOP_LEVEL && IsReadOnly()) {
        title += CStr(u" ");
        title += CStr(kReadOnlyMark);
    }
    SetWindowText(title.Value());
}

// Builds the title from the document's path, shortened step by step until it fits the caption,
// with the bare file name as the last resort.
CStr CContainer::ComposeTitle() {
    if (!GetSafeHwnd() || !m_data)
        return CStr();
    CStr prefix;
    CFileManager* catalogue = m_data->GetCatalogue();
    if (m_kind == CONTAINER_TOP_LEVEL && catalogue &&
        catalogue->IsProductFamilyType(m_data->GetSubsetType())) {
        const CStr name = FileAttribute(8).IsEmpty() ? FileAttribute(0) : FileAttribute(8);
        prefix = CStr(kTitlePrefix);
        prefix += CStr(u" ");
        prefix += name;
    }
    const CFileSpec& spec = DocumentSpec();
    // The product family text goes behind the path, although it is called a prefix.
    const auto withPrefix = [&prefix](const CStr& path) {
        if (prefix.IsEmpty())
            return path;
        CStr text = path;
        text += CStr(u" ");
        text += prefix;
        return text;
    };
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    const int border = (window.Width() - client.Width()) / 2;
    const int caption = window.Height() - client.Height() - border;
    // Estimates what the caption loses to borders, icon and buttons. With 8 of border and 31 of
    // caption, 31 / 2 * 2 is 30, so (8 + 30) * 2 + 38 = 114 pixels are set aside.
    const int overhead = (border + caption / 2 * 2) * 2 + kTitleMargin;
    const auto fits = [&](const CStr& text) { return TextWidth(this, text) + overhead <= window.Width(); };
    // The title, the Window menu and the save question show the path as this system writes it.
    CStr text = withPrefix(spec.GetDisplayPath());
    const int nameLength = static_cast<int>(spec.GetFileName().GetLength());
    // Each round allows the path one character less. Once the shortened path is at most 6
    // characters longer than the file name, hardly any folder is left in it, and the name alone is
    // returned, without the product family text.
    for (int n = static_cast<int>(spec.GetDisplayPath().GetLength()) + 2; !fits(text) && n > 0; --n) {
        const CStr compact = spec.GetCompactPath(n);
        if (static_cast<int>(compact.GetLength()) <= nameLength + 6)
            return spec.GetFileName();
        text = withPrefix(compact);
    }
    return text;
}

// The flag is set first because SetTitle looks at it: cleared, the empty title lets the path be
// composed again; set, the numbered name is passed outright. Each call with true takes a new
// number.
void CContainer::SetUntitled(bool untitled) {
    m_untitled = untitled ? 1 : 0;
    CStr title;
    if (untitled)
        title = CStr(FormatFromResource(kUntitledTitle) % NextUntitledNumber());
    SetTitle(title);
    if (m_saveButton)
        m_saveButton->SetWindowText(CStr(untitled ? kCaptionSaveAs : kCaptionSave).Value());
    UpdateSaveButton();
}

void CContainer::SetFrameIcon() {
    m_iconId = ChooseFrameIcon();
    NPlatform::SetFrameIcon(this, m_iconId);
}

UINT CContainer::ChooseFrameIcon() const {
    if (!m_data)
        return ICON_DOCUMENT;
    const WORD type = m_data->GetSubsetType();
    if (type == 1050 || type == 1620)
        return ICON_DOCUMENT;
    CFileManager* catalogue = m_data->GetCatalogue();
    if (!catalogue)
        return ICON_DOCUMENT;
    const CStr name = FileAttribute(0).IsEmpty() ? FileAttribute(8) : FileAttribute(0);
    // The first entry with the file's name decides, even if its category has no icon of its own.
    for (const CAppNameEntry& entry : catalogue->GetIncludeList()) {
        if (!(entry.text == name))
            continue;
        switch (entry.category) {
        case 1:
            return ICON_CATEGORY_1;
        case 2:
            return ICON_CATEGORY_2;
        case 4:
            return ICON_CATEGORY_4;
        case 5:
            return ICON_CATEGORY_5;
        default:
            return ICON_DOCUMENT;
        }
    }
    return ICON_DOCUMENT;
}

// True when the file on the disk names an application other than the one the catalogue gives for
// the document's type. Save then goes through save-as. A file naming none, or the default
// object's, is not foreign.
bool CContainer::IsForeignFile() const {
    if (!m_data || !m_data->GetSubsetFile() || !DocumentSpec().FileExists())
        return false;
    const CStr owner = FileAttribute(0);
    if (owner.IsEmpty() || m_data->IsFileOfDefaultObject())
        return false;
    CFileManager* catalogue = m_data->GetCatalogue();
    return catalogue && !(owner == catalogue->GetAppName(m_data->GetSubsetType()));
}

// ---- saving and closing ----

void CContainer::BringToTop() {
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CContainer::MarkParentModified() {
    if (!m_parent)
        return;
    // Sets the flag alone. SetModified would also mark every page and nested frame of the parent,
    // and each of them would then ask on closing.
    m_parent->m_modified = 1;
    m_parent->UpdateSaveButton();
}

void CContainer::DropPendingDocument() {
    if (IContainerShell* shell = GetContainerShell(); shell && m_data)
        shell->DropPendingDocument(DocumentSpec().GetPath());
}

// Returns 1 when the edits are kept or there were none, and 0 when the save was refused, cancelled
// or failed; callers about to close stop on 0. Closing matters only for a foreign file, where it
// is passed on and decides whether the method goes on after the save.
int CContainer::Save(bool closing) {
    if (IsReadOnly()) {
        PostUserMessage(NotWritableMessage(DocumentSpec()), this);
        return 0;
    }
    if (!IsModified() && !m_untitled) {
        if (m_kind != CONTAINER_TOP_LEVEL)
            PostMessage(WM_CLOSE);
        return 1;
    }
    if (HasErrors()) {
        BringToTop();
        PostUserMessage(CStr(kFieldsInError), this);
        return 0;
    }
    if (m_kind != CONTAINER_TOP_LEVEL) {
        // A nested frame writes no file: the parent is marked and its save does the writing. The
        // frame's own flags are cleared before the close message, so that closing does not ask
        // again.
        MarkParentModified();
        SetModified(false);
        PostMessage(WM_CLOSE);
    } else if (IsForeignFile()) {
        BringToTop();
        CSaveAsMessageBox box(this, Formatted(kForeignFile, FileAttribute(0)));
        if (box.DoModal() != IDOK)
            return 0;
        IContainerShell* shell = GetContainerShell();
        const bool saved = shell && shell->SaveContainerAs(this, closing);
        // Without closing, the outcome is final here, and neither the focus nor the
        // close-after-save step below is reached.
        if (!closing) {
            if (saved) {
                SetModified(false);
                for (CObserver* observer : std::vector<CObserver*>(m_observers))
                    observer->OnContainerSaved(this);
            }
            return saved ? 1 : 0;
        }
        if (!saved)
            return 0;
    } else if (m_untitled) {
        IContainerShell* shell = GetContainerShell();
        if (!shell || !shell->SaveContainerAs(this, true))
            return 0;
        SetUntitled(false);
    } else if (!SaveInPlace()) {
        return 0;
    }
    if (Editor* page = GetCurrentPage())
        page->RestoreFocus();
    for (CObserver* observer : std::vector<CObserver*>(m_observers))
        observer->OnContainerSaved(this);
    if (!m_closeAfterSave)
        return 1;
    // The changes are saved by now, so this normally finds nothing to ask about and does not call
    // Save again.
    const int agreed = QueryClose();
    if (agreed)
        PostMessage(WM_CLOSE);
    return agreed;
}

bool CContainer::SaveInPlace() {
    // Folder and write permission are checked before anything is touched, so these refusals leave
    // the file's attributes and the selector's folder as they were.
    const CFileSpec& spec = DocumentSpec();
    if (!spec.FolderExists()) {
        PostUserMessage(Formatted(kNoFolder, spec.GetDisplayPath()), this);
        return false;
    }
    if (spec.FileExists() && !spec.IsWritable(false)) {
        PostUserMessage(NotWritableMessage(spec), this);
        return false;
    }
    RememberSelectorFolder();
    // The names the file goes by are set before the document is written, so that they land with
    // the document's own commit: a commit of their own after it could fail with the document
    // already on the disk, and the window would call a save failed that landed.
    const std::map<WORD, CStr> before = NameFile();
    // A failed write leaves the document modified, so that closing still asks about it.
    if (!m_data->WriteToFile(CFileSpec::NullSpec())) {
        CSubsetFile* file = m_data->GetSubsetFile();
        // Nothing of a failed save stays for whatever commits the file next.
        if (file)
            UnnameFile(*file, before);
        // The file has told the user already when its own write or commit failed.
        if (!file || !file->IsLastErrorReported())
            PostFileErrorMessage(m_data->GetWriteError(), spec);
        return false;
    }
    DropPendingDocument();
    CSubsetFile* file = m_data->GetSubsetFile();
    bool compacted = true;
    if (file) {
        // The document's write may have named the file otherwise.
        NameFile();
        // Attributes the document's own commit did not take reach the file only with this one;
        // when it fails the document stays modified, so that closing still asks about it.
        if (file->HasUncommittedAttributes() && !file->Commit()) {
            file->Rollback();
            if (!file->IsLastErrorReported())
                PostFileErrorMessage(file->GetLastError() != 0 ? file->GetLastError() : EIO, spec);
            return false;
        }
        // The document is on the disk: the save has landed whatever becomes of the compaction,
        // whose failure only leaves the file longer than it needs to be.
        compacted = CompactFile(*file);
    }
    {
        // The undo of a failed compaction may wait for the disk, and the flush tries it again: a
        // failure there is the compaction's, which the log has told.
        const CHeldErrorReports held(compacted ? nullptr : file);
        m_data->FlushIfExclusive();
    }
    // Reached only after the write and any commit it needed have succeeded; every earlier return
    // leaves the changes marked.
    SetModified(false);
    return true;
}

// Returns the old texts of just the attributes it changed, for UnnameFile to put back. An
// attribute that already has its text is not set, so saving under unchanged names leaves nothing
// extra to commit and gives an empty map.
std::map<WORD, CStr> CContainer::NameFile() {
    std::map<WORD, CStr> before;
    CSubsetFile* file = m_data->GetSubsetFile();
    if (!file)
        return before;
    const auto set = [&](WORD id, const CStr& text) {
        if (file->GetAttribute(id) == text)
            return;
        before.emplace(id, file->GetAttribute(id));
        file->SetAttribute(id, text);
    };
    CFileManager* catalogue = m_data->GetCatalogue();
    const CStr appName = catalogue ? catalogue->GetAppName(m_data->GetSubsetType()) : CStr();
    if (!appName.IsEmpty())
        set(0, appName);
    const CStr extension = DocumentSpec().GetExtension();
    // Copies attribute 0, so it has to come after the line that may have just set it.
    if (extension.CompareNoCase(CStr(u".SVT")) == 0 || extension.CompareNoCase(CStr(u".SVT-067")) == 0)
        set(8, file->GetAttribute(0));
    return before;
}

bool CContainer::CompactFile(CSubsetFile& file) {
    // The document's commit could not put its parts where those it replaced lay, as they were the
    // document on the disk until it landed: they went behind everything. Where that space takes
    // them now, a second commit moves them into it and the file is cut behind the document; where
    // it would not make the file shorter, nothing is written. It is a commit of its own: one that
    // fails is undone and the file names the saved document either way, so no box calls the save
    // failed; the log keeps why the file stays longer.
    bool compacted = false;
    {
        CHeldErrorReports held(&file);
        compacted = file.RollbackUnless(file.CommitWhereSmaller());
    }
    if (compacted)
        return true;
    // Without a code from the file a plain input/output error is logged, so the entry does not
    // report error 0.
    const int code = file.GetLastError() != 0 ? file.GetLastError() : EIO;
    PostLogMessage(CStr(FormatFromResource(kRoomNotGivenBack) % file.GetFileSpec().GetDisplayPath().ToWide() %
                        code % FileErrorText(code).ToWide()));
    return false;
}

void CContainer::UnnameFile(CSubsetFile& file, const std::map<WORD, CStr>& before) {
    // A rollback has put back the file's own already; only what is still this save's goes back.
    for (const auto& [id, text] : before) {
        if (!(file.GetAttribute(id) == file.GetCommittedAttributes().GetAttributeText(id)))
            file.SetAttribute(id, text);
    }
}

// The file selector opens its group in the folder the user last saved such a file to.
void CContainer::RememberSelectorFolder() {
    CFileSubsystem* files = GetFileSubsystem();
    if (!files || m_data->IsFileOfDefaultObject())
        return;
    const CFileSpec& spec = DocumentSpec();
    // Group 0 stands for none: a file with another extension leaves the selector's folders alone.
    int group = 0;
    if (spec.HasExtensionOf(CStr(u"*.SVT")) || spec.HasExtensionOf(CStr(u"*.SVT-067")))
        group = kScriptGroup;
    else if (spec.HasExtensionOf(CStr(u"*.SMP")))
        group = kSampleGroup;
    if (group != 0)
        files->FindSelectorInfo(group).SetFolder(spec.GetFolder());
}

// A nested frame only takes back its current page's edits, while a top-level window reads the
// whole document again and refreshes its pages and nested frames from it. The flags are cleared
// last, after the refresh.
void CContainer::Discard() {
    if (m_kind != CONTAINER_TOP_LEVEL) {
        if (Editor* page = GetCurrentPage())
            page->RevertData();
    } else if (m_data) {
        m_data->ReadFromFile(CFileSpec::NullSpec(), 3);
        RefreshAll();
    }
    SetModified(false);
}

// Returns 1 when the window may close and 0 when it has to stay. Anything unsaved is settled by
// then: saved, dropped or handed to the parent.
int CContainer::QueryClose() {
    // Nothing shown read-only can be kept: there is no question to ask.
    if (IsReadOnly())
        return 1;
    // A document the window owns whose file lies on a share goes with the window: its edits are
    // dropped without reading it again from its file, for the share may have stopped answering.
    // Any other is put back as its file holds it.
    const auto discard = [this] {
        const CSubsetFile* file = m_data ? m_data->GetSubsetFile() : nullptr;
        if (m_kind == CONTAINER_TOP_LEVEL && m_ownsData && file && file->MayWait())
            SetModified(false);
        else
            Discard();
    };
    // Wrong fields cannot be saved, so the user may only drop the changes or stay. Without changes
    // nothing is asked.
    if (HasErrors()) {
        if (IsModified() && !AskUserYesNo(CStr(kDiscardWithErrors), this).IsYes())
            return 0;
        discard();
        DropPendingDocument();
        return 1;
    }
    if (!IsModified()) {
        DropPendingDocument();
        return 1;
    }
    BringToTop();
    // Answer 2 keeps the window open, 1 drops the changes, and the remaining one goes on to save.
    const int answer = AskUserYesNoCancel(Formatted(kAskSaveChanges, WindowTitle()), this);
    if (answer == 2)
        return 0;
    if (answer == 1) {
        discard();
        DropPendingDocument();
        return 1;
    }
    if (m_kind == CONTAINER_TOP_LEVEL) {
        if (!Save(false))
            return 0;
        DropPendingDocument();
        return 1;
    }
    // A nested frame does not save on yes: it marks the parent's current page, so the parent asks
    // or saves in its turn.
    if (m_parent) {
        if (Editor* page = m_parent->GetCurrentPage())
            page->SetModified(true);
    }
    return 1;
}

// Returns 1 when the window has been closed and 0 when it stays. Unlike QueryClose, it drops
// changes with errors without asking.
int CContainer::CloseForRelease() {
    if (HasErrors()) {
        Discard();
    } else if (IsModified()) {
        if (AskUserYesNo(Formatted(kAskSaveChanges, WindowTitle()), this).IsYes()) {
            // A refused save or a cancelled save-as keeps the edits: the frame stays and the
            // requester learns that the document was not released.
            if (m_kind == CONTAINER_TOP_LEVEL) {
                if (!Save(false))
                    return 0;
            } else if (m_parent && m_parent->GetCurrentPage())
                m_parent->GetCurrentPage()->SetModified(true);
        } else {
            Discard();
        }
    }
    DropPendingDocument();
    // Lets CanClose pass without a second question. The message is sent, not posted, so the close
    // has been handled before the requester gets its answer; no member is used after it.
    m_releasing = 1;
    SendMessage(WM_CLOSE);
    return 1;
}

// Sends the close message when now is set; otherwise it posts it, so the caller can finish before
// the window goes.
bool CContainer::Close(bool now) {
    if (!QueryClose())
        return false;
    m_releasing = 1;
    if (now)
        SendMessage(WM_CLOSE);
    else
        PostMessage(WM_CLOSE);
    return true;
}

bool CContainer::CanClose() {
    if (m_releasing)
        return true;
    return QueryClose() != 0;
}

void CContainer::OnCloseHook() {
    // Pages go before the shell and the parent are told, and the base class comes last, since the
    // frame has to be whole for these steps.
    DestroyPages();
    if (m_kind == CONTAINER_TOP_LEVEL) {
        if (IContainerShell* shell = GetContainerShell())
            shell->UnregisterDocumentWindow(this);
    }
    LeaveParent();
    if (m_data)
        m_data->SetShownInContainer(false);
    CMMViewFrame::OnCloseHook();
}

void CContainer::OnDestroyHook() {
    // Serves frames destroyed without a close message, as a parent does with its nested ones.
    // After a normal close the lists are already empty, and LeaveDocument keeps its own flag
    // against a second run.
    DestroyPages();
    LeaveDocument();
    CMMViewFrame::OnDestroyHook();
}

// The event loop deletes the object some time after its window is gone. From the window's end
// on, neither the hub nor the main frame may reach it, and a record it does not own may already
// be gone with the page that opened it.
void CContainer::LeaveDocument() {
    if (m_leftDocument)
        return;
    m_leftDocument = 1;
    if (Hub* hub = m_hubClient.GetHub())
        hub->RemoveClient(&m_hubClient);
    if (m_kind == CONTAINER_TOP_LEVEL) {
        if (IContainerShell* shell = GetContainerShell())
            shell->UnregisterDocumentWindow(this);
    }
    if (m_data)
        m_data->SetShownInContainer(false);
}

INT CContainer::OnSaveClicked(zEvent* /*event*/) {
    Save(true);
    return 1;
}

INT CContainer::OnCloseClicked(zEvent* /*event*/) {
    // Posted, so the button's event is finished before the window that owns it goes away.
    PostMessage(WM_CLOSE);
    return 1;
}

INT CContainer::OnChooserChanged(zEvent* /*event*/) {
    // The operator may go on through the views with the arrow keys: the pages of the new view take
    // no focus from the chooser.
    const bool chooserFocused = m_chooser && m_chooser->HasFocus();
    SwitchSubPage(true);
    if (chooserFocused && m_bar && m_chooser && m_chooser->GetSafeHwnd()) {
        SetActiveView(m_bar);
        m_bar->SetCurrentField(m_chooser);
        m_chooser->SetFocus();
    }
    return m_kind == CONTAINER_TOP_LEVEL ? 1 : 0;
}

INT CContainer::OnReportClicked(zEvent* /*event*/) {
    IContainerDocuments* documents = Documents();
    if (!documents || !m_data)
        return 1;
    if (IsUserReportType()) {
        documents->ExportUserReports(*m_data);
        return 1;
    }
    // The report is made from the sample's file, which holds nothing of a sample never saved (a new
    // or an averaged one) and not the changes the window shows: the operator is asked to save it
    // rather than told it is no sample, or shown under the file's name what the file does not hold.
    const CContainer* root = GetRoot();
    if (root && (root->IsUntitled() || root->IsModified())) {
        PostUserMessage(CStr(FormatFromResource(kReportNeedsSave) % DocumentSpec().GetFileName()));
        return 1;
    }
    documents->ReportToScreen(DocumentSpec());
    return 1;
}

// ---- observers ----

void CContainer::AddObserver(CObserver* observer) {
    // Ignores null and an observer already listed, so each is told once. The list does not own
    // them.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CContainer::RemoveObserver(CObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CContainer::NotifyReplaced(CContainer* replacement) {
    for (CObserver* observer : std::vector<CObserver*>(m_observers))
        observer->OnContainerReplaced(this, replacement);
}

void CContainer::NotifySavedAs() {
    for (CObserver* observer : std::vector<CObserver*>(m_observers))
        observer->OnContainerSavedAs(this);
}

// Called when the document has gone over to another file: moves this frame and the nested ones
// sharing the document to the new file's key, then clears the changes and renews the title.
void CContainer::FollowDocumentFile() {
    if (!m_data || m_leftDocument)
        return;
    // The old file's notices are another document's now; the nested frames edit this one.
    std::vector<CContainer*> frames{this};
    // The list grows while it is walked, which takes in frames nested at any depth; an index stays
    // good where an iterator would not. A child with a document of its own is skipped, along with
    // everything below it.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const SChild& child : frames[i]->m_children) {
            if (!child.container->m_data)
                frames.push_back(child.container);
        }
    }
    for (CContainer* frame : frames) {
        if (Hub* hub = frame->m_hubClient.GetHub(); hub && !frame->m_leftDocument) {
            hub->RemoveClient(&frame->m_hubClient);
            frame->RegisterWithDocumentFile();
        }
    }
    SetModified(false);
    SetTitle(CStr());
    if (Editor* page = GetCurrentPage())
        page->RestoreFocus();
    NotifySavedAs();
}

// ---- hub ----

void CContainer::OnNotify(const CHubKey& key, CBaseRequest& event) {
    // Notices about other files are ignored. A frame without data ignores them all and is brought
    // up to date by its parent in the loop below.
    if (!m_data || !(key == m_data->GetFileKey()))
        return;
    if (const CodeRequest* code = AsCodeRequest(event, CODE_REQUEST_MODE_MASK))
        m_data->OnEditorRefresh(this, code->GetCode());
    for (const SChild& child : m_children)
        child.container->ApplyReadOnly();
    ApplyReadOnly();
}

// Another window asks the document's editors to catch up with the pages it can report.
void CContainer::OnReportRequest(WORD code) {
    // The button needs both a report bit in the code and report pages here: code 4 passes the mask
    // of 7, code 8 does not.
    if (m_reportButton)
        m_reportButton->EnableWindow((code & kReportPageBits) != 0 && HasReportPages());
    FillPageCombo();
    FitTabs();
}

// Answers requests about the document's file. Report requests only refresh the controls; an access
// request in one of the two modes makes the window save and close, or refuse when there are
// errors, the user says no, or the save fails.
int CContainer::OnQuery(const CHubKey& key, CBaseRequest& request) {
    if (!m_data || !(key == m_data->GetFileKey()))
        return HUB_NO_OBJECTION;
    if (request.GetKind() == CODE_REQUEST_REPORT && !m_data->IsFileOfDefaultObject()) {
        const CodeRequest* code = AsCodeRequest(request, CODE_REQUEST_REPORT);
        // A report request that carries no code counts as 0, which disables the Report button.
        OnReportRequest(code ? code->GetCode() : 0);
    }
    if (request.GetKind() != REQUEST_ACCESS)
        return HUB_NO_OBJECTION;
    if (request.GetMode() != kModeOtherOwner && request.GetMode() != kModeRelease)
        return HUB_NO_OBJECTION;
    // A read-only window has nothing to save and never keeps the file from its next holder.
    if (!IsReadOnly()) {
        if (HasErrors()) {
            PostUserMessage(Formatted(kReleaseWithErrors, WindowTitle()), this);
            return HUB_REFUSE;
        }
        if (IsModified() && !AskUserYesNo(Formatted(kAskRelease, WindowTitle()), this).IsYes())
            return HUB_REFUSE;
        // Without changes in a titled document this returns 1 at once, so it needs no test of its
        // own.
        if (!Save(false))
            return HUB_REFUSE;
    }
    if (QueryClose()) {
        m_releasing = 1;
        // Posted, so the frame is not taken down while the hub is still inside its call;
        // m_releasing lets it close without a further question.
        PostMessage(WM_CLOSE);
    }
    return HUB_ACCEPT;
}
