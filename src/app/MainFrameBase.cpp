/*
 * Runs the main frame's life: window creation and teardown, the lists of open windows, menu
 * states, and the routing of messages and commands. Window messages enter at WindowProc, which
 * puts an optional exception guard around Dispatch; Dispatch publishes the user and registered
 * ranges on the frame's own event server, while OnCommand publishes menu choices on the hub menu.
 * Set-up has an order: LoadFrame makes the window, SetHubMenu supplies the menu, and InitFrame
 * then subscribes the handlers to that menu. Menu states are not kept up to date between uses but
 * worked out afresh from the window lists and registries whenever a menu opens. Closing goes
 * through OnClose, whose flag g_closing then stops OnCommand from publishing.
 */
#include "app/MainFrameBase.h"
#include "app/FileCommandIds.h"

#include "app/Defaults.h"
#include "app/MainFrameContainerShell.h"
#include "app/MainFrameFileMenu.h"
#include "app/SampleServices.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/IniFile.h"
#include "forms/editors/Container.h"
#include "forms/views/MMViewFrame.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocalBase.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/MdiChildWnd.h"

#include <algorithm>
#include <climits>

namespace {

// Set once the frame has agreed to close.
bool g_closing = false;

// WM_USER itself, the WM_APP range from 0x8000 and the end values 0x7FFF, 0xC000 and 0xFFFF stay
// outside the published ranges.
constexpr DWORD kLastUserMessage = 0x7FFE;
constexpr DWORD kFirstRegisteredMessage = 0xC001;
constexpr DWORD kLastRegisteredMessage = 0xFFFE;

// Grayed in the restricted mode.
constexpr UINT kUnitsCommand = 1100;
constexpr UINT kVideosCommand = 1304;
constexpr UINT kImportCommand = 1017;
// Kept out of kRestrictedCommands because its state also depends on kShellLibrariesAvailable.
constexpr UINT kLibraryManagerCommand = 1101;
constexpr UINT kRestrictedCommands[] = {kUnitsCommand, kVideosCommand, CDefaults::kEditOptionsCommand,
                                        CDefaults::kServiceModeCommand, kImportCommand};

// The file commands' states.
constexpr UINT kSaveAsCommand = 1000;
constexpr UINT kSaveAllCommand = 1001;
constexpr UINT kSaveCommand = 1002;
constexpr UINT kCloseCommand = 1003;
constexpr UINT kServiceCommand = 22;

// Commands of the menu whose handlers are not part of the program yet: they stay in the menu,
// grayed, so that the menu shows what the program will offer.
constexpr UINT kCommandsWithoutHandler[] = {
    kImportCommand,
};
// The document commands that only work once a document kind is registered.
constexpr UINT kEditDefaultSampleCommand = 1033;
constexpr UINT kOpenReportsCommand = 1030;

// The file dialogs of this system have no shell libraries to manage.
constexpr bool kShellLibrariesAvailable = false;

// The unit-start message 1334 lies above WM_USER (1024) and is published; WM_CLOSE lies below it,
// so Dispatch has to publish that one by itself.
bool IsPublishedRange(UINT msg) {
    return (msg > WM_USER && msg <= kLastUserMessage) ||
           (msg >= kFirstRegisteredMessage && msg <= kLastRegisteredMessage);
}

// Seconds from the INI file to milliseconds; a value below one second, which would time every
// frame out at once, gives the default.
DWORD CommTimeoutMs(int seconds) {
    // A stored 0 or -5 becomes 10 seconds, so the result is 10000.
    if (seconds < 1)
        seconds = CMainFrameBase::kDefaultCommTimeoutSeconds;
    // Caps the value at 2147483 seconds, so that the multiplication below stays within the range
    // of an int: 3000000 gives 2147483000 ms.
    seconds = std::min(seconds, INT_MAX / 1000);
    return static_cast<DWORD>(seconds) * 1000u;
}

} // namespace

// The container shell receives a frame still under construction. The window lists are declared
// after it and do not exist yet while it is built, so its constructor must not use them.
CMainFrameBase::CMainFrameBase(UINT iconId, TApplicationHook hook)
    : m_containerShell(std::make_unique<CMainFrameContainerShell>(*this)), m_iconId(iconId),
      m_hook(std::move(hook)) {
    // A new frame starts a new run of the program's window life.
    g_closing = false;
}

CMainFrameBase::~CMainFrameBase() {
    // The written-sample handler reaches this frame.
    if (ISampleServices* samples = GetSampleServices())
        samples->SetWrittenSampleHandler(nullptr);
    // The menu is not owned, yet it is used here: it must outlive the frame or be taken away first
    // with SetHubMenu(nullptr).
    if (m_menu)
        m_menu->Unsubscribe(this, MENU_EVENT_COMMAND);
    // The file menu was built on a reference to the hub menu and to this frame, so it goes before
    // either of them.
    m_fileMenu.reset();
    // While the members still exist: destroying the window reaches them.
    if (GetSafeHwnd())
        DestroyWindow();
    // Another window may be the main window by now and keeps its place. If this frame stayed
    // registered, GetMainFrame would cast a dangling pointer.
    if (AfxGetMainWnd() == this)
        SetMainWnd(nullptr);
}

// Gives null when there is no main window or it is of another class, so callers have to test the
// result.
CMainFrameBase* CMainFrameBase::GetMainFrame() {
    return dynamic_cast<CMainFrameBase*>(AfxGetMainWnd());
}

bool CMainFrameBase::IsClosing() {
    return g_closing;
}

BOOL CMainFrameBase::LoadFrame(DWORD style, const CStr& title) {
    // WS_VISIBLE is masked out so that the frame does not appear at a default place first;
    // RestorePlacement shows it at its stored one.
    if (!Create(title.Value().c_str(), style & ~WS_VISIBLE))
        return FALSE;
    NPlatform::SetFrameIcon(this, m_iconId);
    // The unit windows and dialogs without an icon of their own show the program's.
    NPlatform::SetProgramIcon(m_iconId);
    // The in-process instrument link posts its messages here.
    CCommPhysicalLocalBase::SetPostTarget(GetSafeHwnd());
    LoadBackgroundPictures();
    // The painter captures a raw this. WM_DESTROY removes it again, so it is not called for a
    // frame whose window is gone.
    NPlatform::SetMdiBackgroundPainter(
        this, [this](NPlatform::CPictureSurface& surface) { PaintMdiBackground(surface); });
    return TRUE;
}

// Call this before InitFrame: RegisterCommands subscribes to the menu held at that moment, and a
// menu exchanged later does not receive those subscriptions from here. A null menu leaves the
// frame without a file menu as well.
void CMainFrameBase::SetHubMenu(zMenu* menu) {
    if (m_menu)
        m_menu->Unsubscribe(this, MENU_EVENT_COMMAND);
    // Dropped while the old menu is still the current one, because the file menu works on a
    // reference to it.
    m_fileMenu.reset();
    m_menu = menu;
    SetMenu(this, menu);
    if (menu)
        m_fileMenu = std::make_unique<CMainFrameFileMenu>(*this, *menu);
}

// Needs a hub menu: without one m_fileMenu is empty and there is nothing to refer to.
IFileSubsystemMenu& CMainFrameBase::GetFileSubsystemMenu() {
    return *m_fileMenu;
}

// --- document and auxiliary windows ---------------------------------------------------------

void CMainFrameBase::RegisterDocumentWindow(CDocumentWindow* window) {
    if (!window ||
        std::find(m_documentWindows.begin(), m_documentWindows.end(), window) != m_documentWindows.end())
        return;
    m_documentWindows.push_back(window);
}

// A null or unlisted window is ignored, so a window may unregister more than once.
void CMainFrameBase::UnregisterDocumentWindow(CDocumentWindow* window) {
    const auto found = std::find(m_documentWindows.begin(), m_documentWindows.end(), window);
    if (window && found != m_documentWindows.end())
        m_documentWindows.erase(found);
}

CDocumentWindow* CMainFrameBase::FindDocumentWindow(const CFileSpec& spec) const {
    for (CDocumentWindow* window : m_documentWindows) {
        // File identity is the file system's: case matters.
        const CFileSpec document = window->GetDocumentFileSpec();
        // An untitled document has an empty path and matches nothing, not even an empty spec.
        if (!document.GetPath().IsEmpty() && document == spec)
            return window;
    }
    return nullptr;
}

bool CMainFrameBase::IsDocumentOpen(const CFileSpec& spec) const {
    return FindDocumentWindow(spec) != nullptr;
}

// Starts from the active MDI child and looks for the listed window that contains it. With asIs
// that listed window is the answer; without it, the answer is its top window, which may be a
// different one when containers are nested.
CDocumentWindow* CMainFrameBase::GetActiveDocumentWindow(WORD type, bool asIs) const {
    const CMDIChildWnd* active = MDIGetActive();
    if (!active)
        return nullptr;
    for (CDocumentWindow* window : m_documentWindows) {
        if (!window->ContainsWindow(active))
            continue;
        CDocumentWindow* result = asIs ? window : window->GetTopWindow();
        // A wrong type ends the search instead of trying the next window, since the active child
        // has already been located. With type 0 this test is skipped.
        if (type != 0 && (!result || result->GetDocumentType() != type))
            return nullptr;
        return result;
    }
    return nullptr;
}

void CMainFrameBase::AddAuxiliaryWindow(CWnd* window) {
    if (window)
        m_auxiliaryWindows.push_back(window);
}

// Additions are not checked for duplicates, and this takes out one entry: a window added twice has
// to be removed twice.
void CMainFrameBase::RemoveAuxiliaryWindow(CWnd* window) {
    const auto found = std::find(m_auxiliaryWindows.begin(), m_auxiliaryWindows.end(), window);
    if (found != m_auxiliaryWindows.end())
        m_auxiliaryWindows.erase(found);
}

void CMainFrameBase::AddFileSubsystemCommands(std::initializer_list<UINT> ids) {
    for (const UINT id : ids) {
        // The list {1001, 0, 1005} adds 1001 and stops there; 1005 is not looked at.
        if (id < 1)
            return;
        m_fileSubsystemCommands.push_back(id);
    }
}

// A later callback for the same list replaces the earlier one. The start messages reach lists 0 to
// 10 (1344 - 1334). An empty callback still makes the list count as existing in OnStartUnits.
void CMainFrameBase::SetUnitStartCallback(int list, std::function<void()> callback) {
    m_unitStarts[list] = std::move(callback);
}

void CMainFrameBase::SetExceptionHandler(std::function<void(std::exception_ptr)> handler) {
    m_exceptionHandler = std::move(handler);
}

void CMainFrameBase::SetDestroyHandler(std::function<void()> handler) {
    m_destroyHandler = std::move(handler);
}

// --- set-up ---------------------------------------------------------------------------------

bool CMainFrameBase::InitFrame() {
    // The library manager looks after the file dialogs' shell libraries, which this system's
    // dialogs do not have: its entry could only ever be grayed.
    if (!kShellLibrariesAvailable && m_menu)
        m_menu->DeleteMenu(kLibraryManagerCommand, MF_BYCOMMAND);
    LoadUserMenu();
    RegisterCommands();
    UpdateDocumentCommands();
    // Has to follow UpdateDocumentCommands, which enables the import command whenever the program
    // is not restricted.
    GrayCommandsWithoutHandler();
    return true;
}

// The final 0 of each subscription stands for a single command rather than a range.
void CMainFrameBase::RegisterCommands() {
    if (m_menu) {
        m_menu->Subscribe(this, &CMainFrameBase::OnCloseAll, kCloseAllCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnCloseAuxiliaryWindows, kCloseAuxiliaryCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnShowErrorLog, kShowErrorLogCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnLibraryManager, kLibraryManagerCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnOpenWebAddress, kWebAddressCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnOpenWebSite, kWebSiteCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnOpenManual, kManualCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnOpenVideos, kVideosCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnSaveCommand, kSaveCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnSaveAllCommand, kSaveAllCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnSaveAsCommand, kSaveAsCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnCloseDocumentCommand, kCloseCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnEditDefaultSampleCommand, kEditDefaultSampleCommand, 0);
        m_menu->Subscribe(this, &CMainFrameBase::OnOpenReportsCommand, kOpenReportsCommand, 0);
    }
    // These go to the frame's own server, not to the menu, so units can be started even without a
    // hub menu.
    SubscribeMessage(this, &CMainFrameBase::OnStartUnits, kStartUnitsMessage, kLastStartUnitsMessage);
}

void CMainFrameBase::RestorePlacement(const CFileSpec& iniFile) {
    m_placement.Init(iniFile, CStr(u"private"), CStr(u"MainWinPos"), 0);
    // A first start has no place stored: the frame takes the whole screen, so that the wider
    // document windows fit.
    m_placement.Restore(this, true, SW_SHOWMAXIMIZED);
    // Paints at once instead of waiting for the message loop to deliver the paint message.
    UpdateWindow();
}

// The window's class decides how it is shown: a CMMViewFrame makes its own child window, and a
// plain MDI child is created here unless it already has a handle. Null or any other window is left
// alone, and the result is 1 in each case.
int CMainFrameBase::RunApplicationHook(int arg) {
    if (!m_hook)
        return 1;
    CWnd* window = m_hook(*this, arg);
    if (auto* frame = dynamic_cast<CMMViewFrame*>(window))
        frame->CreateChild(RECT{});
    else if (auto* child = dynamic_cast<CMDIChildWnd*>(window); child && !child->GetSafeHwnd())
        child->Create(nullptr, u"", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{}, this);
    return 1;
}

bool CMainFrameBase::CloseAllDocumentWindows(int /*arg*/) {
    bool allAgreed = true;
    // A window that closes leaves the list; the ones gone meanwhile are not asked.
    const std::vector<CDocumentWindow*> windows = m_documentWindows;
    // Windows are asked from the last registered to the first. With A, B and C registered, if C
    // closes while B and A refuse, B is activated, then A, and A is the one left active.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        CDocumentWindow* window = *it;
        if (std::find(m_documentWindows.begin(), m_documentWindows.end(), window) == m_documentWindows.end())
            continue;
        if (window->Close(false))
            continue;
        window->Activate();
        allAgreed = false;
    }
    return allAgreed;
}

// --- menu states ----------------------------------------------------------------------------

void CMainFrameBase::SetCommandEnabled(UINT id, bool enabled) {
    if (m_menu)
        m_menu->EnableCommand(id, enabled);
}

// Without a file subsystem the program counts as not restricted.
void CMainFrameBase::UpdateDocumentCommands() {
    const CFileSubsystem* files = GetFileSubsystem();
    const bool restricted = files && files->IsRestricted();
    // The loop also sets the videos command by the restricted mode alone; the call after it
    // corrects that state for a missing video page, so the two must keep this order.
    for (const UINT id : kRestrictedCommands)
        SetCommandEnabled(id, !restricted);
    // No video page ships with the program.
    SetCommandEnabled(kVideosCommand, !restricted && HasVideoPage());
    for (const UINT id : m_fileSubsystemCommands)
        SetCommandEnabled(id, !restricted);
    SetCommandEnabled(kLibraryManagerCommand, !restricted && kShellLibrariesAvailable);
}

void CMainFrameBase::UpdateFileMenu(bool /*restricted*/) {
    // Save and Close need a listed window that holds the active child, while Save All and Close
    // All need just one listed window. With an unlisted report frame active over two open
    // documents, the first pair is grayed and the second stays enabled.
    const bool active = GetActiveDocumentWindow(0, false) != nullptr;
    SetCommandEnabled(kSaveCommand, active);
    SetCommandEnabled(kCloseCommand, active);
    const bool anyOpen = !m_documentWindows.empty();
    SetCommandEnabled(kSaveAllCommand, anyOpen);
    SetCommandEnabled(kCloseAllCommand, anyOpen);
    const CDefaults* defaults = GetProgramDefaults();
    SetCommandEnabled(kServiceCommand, defaults && defaults->IsServiceModeOn());
}

// Must come last in a pass: UpdateDocumentCommands enables the import command again, and
// subscribers to the update event may have set states of their own.
void CMainFrameBase::GrayCommandsWithoutHandler() {
    for (const UINT id : kCommandsWithoutHandler)
        SetCommandEnabled(id, false);
    UpdateRegistryCommands();
}

bool CMainFrameBase::CanSaveActiveDocumentAs() const {
    const CFileSubsystem* files = GetFileSubsystem();
    if (files && files->IsRestricted())
        return false;
    // The document of the top window, and that of the nested window that holds the active child.
    const CContainer* top = GetContainerOf(GetActiveDocumentWindow(0, false));
    // The asIs flag is the difference: the line above asks for the top window, this one for the
    // listed window that directly holds the active child.
    const CContainer* nested = GetContainerOf(GetActiveDocumentWindow(0, true));
    const CCoordSubset* topData = top ? top->GetDataObject() : nullptr;
    const CCoordSubset* nestedData = nested ? nested->GetDataObject() : nullptr;
    // One matching registered type is enough, and with none registered the answer is false. The
    // top document also counts when a child of it has the type; the nested document has to be of
    // the type itself.
    for (const auto& [type, entry] : m_documentTypes) {
        if (topData && (topData->IsSubsetType(type) || topData->FindChildOfType(type)))
            return true;
        if (nestedData && nestedData->IsSubsetType(type))
            return true;
    }
    return false;
}

void CMainFrameBase::UpdateRegistryCommands() {
    SetCommandEnabled(kSaveAsCommand, CanSaveActiveDocumentAs());
    // New, Open and the wizard wait for a registered document kind.
    const bool registered = !m_documentTypes.empty();
    // New needs a document type and a sample kind. With types registered but no sample kind, Open
    // is enabled and New stays grayed.
    SetCommandEnabled(kNewSampleCommand, registered && !m_sampleKinds.empty());
    SetCommandEnabled(kOpenCommand, registered);
    SetCommandEnabled(kEditDefaultSampleCommand, !m_sampleKinds.empty());
    SetCommandEnabled(kMethodWizardCommand, registered && m_hook != nullptr);
    SetCommandEnabled(kExportCommand, !m_exporters.empty());
    // The list, the reports and the report files are the report system's work.
    const bool reports = GetReportServices() != nullptr;
    SetCommandEnabled(kListFilesCommand, registered && reports);
    SetCommandEnabled(kReportCommand, !m_reportFlags.empty());
    SetCommandEnabled(kOpenReportsCommand, reports);
}

// The order gives the last word to the graying: the frame's own states first, then those of the
// subscribers, then the commands that cannot work.
void CMainFrameBase::OnInitMenu() {
    UpdateDocumentCommands();
    RebuildWindowMenu();
    if (m_menu)
        m_menu->Fire(this, MENU_EVENT_UPDATE, 0, 0);
    GrayCommandsWithoutHandler();
}

// The same pass as for the menu bar, without rebuilding the Window menu. The focus message at the
// end is posted, so the control handles it after this message has returned.
void CMainFrameBase::OnInitMenuPopup() {
    UpdateDocumentCommands();
    if (m_menu)
        m_menu->Fire(this, MENU_EVENT_UPDATE, 0, 0);
    GrayCommandsWithoutHandler();
    // The control being edited hears that it lost the focus, so that it commits its text before
    // a command acts on it.
    if (CWnd* focus = CWnd::GetFocus())
        focus->PostMessage(WM_KILLFOCUS, 0, 0);
}

// --- commands and messages ------------------------------------------------------------------

INT CMainFrameBase::OnCloseAll(zEvent* /*event*/) {
    CloseAllDocumentWindows(0);
    // Claims the command even when a window refused to close, so older subscribers do not run.
    return 1;
}

INT CMainFrameBase::OnCloseAuxiliaryWindows(zEvent* /*event*/) {
    const std::vector<CWnd*> windows = m_auxiliaryWindows;
    for (CWnd* window : windows) {
        // WM_CLOSE is posted rather than sent, so the windows close after this handler has
        // returned and not in the middle of the loop. Entries without a live window are skipped.
        if (IsWindow(window ? window->GetSafeHwnd() : nullptr))
            window->PostMessage(WM_CLOSE);
    }
    return 1;
}

// Not claimed: others may show their own logs on the same command.
INT CMainFrameBase::OnShowErrorLog(zEvent* /*event*/) {
    ShowErrorLogWindow(true);
    return 0;
}

INT CMainFrameBase::OnStartUnits(zEvent* event) {
    // The event's id is the message number: 1336 starts list 2.
    const int list = static_cast<int>(event->id) - static_cast<int>(kStartUnitsMessage);
    const auto found = m_unitStarts.find(list);
    // Start-up list 0 always exists; the others only once something made them.
    if (list != 0 && found == m_unitStarts.end())
        return 1;
    // This default stands when there are no settings or no INI file to read.
    int seconds = kDefaultCommTimeoutSeconds;
    if (const CDefaults* defaults = GetProgramDefaults(); defaults && defaults->GetIniFile())
        defaults->GetIniFile()->GetInt(INI_PRIVATE, CStr(u"CommTimeout"), seconds,
                                       kDefaultCommTimeoutSeconds);
    // Set before the start callback runs, so that the units begin with the configured timeout.
    // List 0 sets it even when it has no callback.
    CCommDataLink::SetFrameTimeout(CommTimeoutMs(seconds));
    if (found != m_unitStarts.end() && found->second) {
        // Runs from a copy, because the callback may replace its own entry through
        // SetUnitStartCallback while it is running.
        const std::function<void()> start = found->second;
        start();
    }
    return 1;
}

// The base class sees the command first, then the frame's built-in commands run, and last the
// hub's subscribers. The result is TRUE whatever they answer.
BOOL CMainFrameBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    CMDIFrameWnd::OnCommand(wParam, lParam);
    const WORD id = LOWORD(wParam);
    const WORD source = HIWORD(wParam);
    // The high word is 0 for a menu choice and 1 for an accelerator key; other values are
    // notification codes from controls, which are not commands here.
    const bool fromMenuOrKey = source == 0 || source == 1;
    if (fromMenuOrKey && id == kExitCommand)
        PostMessage(WM_CLOSE);
    if (fromMenuOrKey && id == kAboutCommand)
        OnAbout(nullptr);
    if (fromMenuOrKey && id == kHelpFileCommand)
        OnHelpFile(nullptr);
    if (fromMenuOrKey && id >= kFirstWindowCommand && id <= kMoreWindowsCommand)
        OnWindowMenuCommand(id);
    // Built-in commands such as About reach the subscribers too. So does Exit: its WM_CLOSE is
    // merely posted, so it has not yet set g_closing.
    if (fromMenuOrKey && id != 0 && !g_closing && m_menu)
        m_menu->Fire(this, MENU_EVENT_COMMAND, id, 0);
    return TRUE;
}

void CMainFrameBase::PublishWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The in-process link's own messages go to the end they name, never to subscribers; one
    // without an end is dropped.
    if (CCommPhysicalLocalBase::IsLinkMessage(msg)) {
        if (lParam != 0)
            CCommPhysicalLocalBase::DispatchPosted(msg, wParam, lParam);
        return;
    }
    // Subscribers receive the message number and wParam narrowed to an INT. lParam is not passed
    // on, so a message that depends on it cannot be served by a subscription.
    Fire(this, MENU_EVENT_MESSAGE, msg, static_cast<INT>(wParam));
}

bool CMainFrameBase::OnClose() {
    // The units are asked before any document window, so a refusal here leaves all documents open.
    if (!m_closeWithoutQuestions && m_unitCloseCheck && !m_unitCloseCheck())
        return false;
    // Saved before the documents are asked, so the placement is written even if one of them then
    // refuses.
    m_placement.Save();
    // After a refusal the frame stays open, but the windows that had already agreed are not
    // brought back.
    if (!m_closeWithoutQuestions && !CloseAllDocumentWindows(0))
        return false;
    // The point of no return: nothing below can refuse, and OnCommand stops publishing.
    g_closing = true;
    if (m_cancelOpenChoices)
        m_cancelOpenChoices();
    if (CDefaults* defaults = GetProgramDefaults())
        defaults->Save();
    if (m_menu)
        m_menu->Unsubscribe(this, MENU_EVENT_COMMAND);
    m_placement.Detach(true);
    return true;
}

void CMainFrameBase::CloseWithoutQuestions() {
    if (!GetSafeHwnd())
        return;
    m_closeWithoutQuestions = true;
    // Sent rather than posted, so the whole close sequence runs while the flag is set. The flag is
    // written again afterwards, so the frame object must outlive this call; a destroy handler must
    // not delete it.
    SendMessage(WM_CLOSE);
    m_closeWithoutQuestions = false;
}

// A message sent to the frame while it handles another passes through here again, so an exception
// is caught at the innermost level and the outer message carries on.
LRESULT CMainFrameBase::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_exceptionHandler)
        return Dispatch(msg, wParam, lParam);
    try {
        return Dispatch(msg, wParam, lParam);
    } catch (...) {
        // A copy, so that the handler may call SetExceptionHandler while it runs.
        const std::function<void(std::exception_ptr)> handler = m_exceptionHandler;
        handler(std::current_exception());
        return 0;
    }
}

LRESULT CMainFrameBase::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsPublishedRange(msg)) {
        PublishWindowMessage(msg, wParam, lParam);
        // Publishing does not use the message up: the base class gets it whatever the subscribers
        // did.
        return CMDIFrameWnd::WindowProc(msg, wParam, lParam);
    }
    switch (msg) {
    case WM_CLOSE:
        // Published before anything is asked, so subscribers also hear of a close that is refused
        // afterwards.
        Fire(this, MENU_EVENT_MESSAGE, WM_CLOSE, 0);
        // Returning 0 swallows the message and keeps the window; otherwise it goes on to the base
        // class.
        if (!OnClose())
            return 0;
        break;
    case WM_INITMENU:
        // Menus other than the hub do not start an update pass.
        if (m_menu && reinterpret_cast<HMENU>(wParam) == m_menu->GetSafeHmenu())
            OnInitMenu();
        return 0;
    case WM_INITMENUPOPUP:
        // The high word of lParam is TRUE for the window's system menu, which holds none of these
        // commands.
        if (HIWORD(static_cast<std::uintptr_t>(lParam)) == FALSE)
            OnInitMenuPopup();
        return 0;
    case WM_HELP:
        OnOpenManual(nullptr);
        return TRUE;
    case WM_TIMER:
        // Other timers are ignored here and do not reach the base class.
        if (wParam == CDefaults::kServiceModeTimer) {
            if (CDefaults* defaults = GetProgramDefaults())
                defaults->CheckServiceModeTimeout();
        }
        return 0;
    case WM_DESTROY:
        // OnClose has normally detached the record already. This covers a window destroyed without
        // WM_CLOSE, as the destructor does.
        if (m_placement.GetWindow())
            m_placement.Detach(true);
        CCommPhysicalLocalBase::SetPostTarget(nullptr);
        NPlatform::SetMdiBackgroundPainter(this, nullptr);
        break;
    case WM_NCDESTROY: {
        // The base class finishes first, so the handler finds the window gone. Result and handler
        // are both local, so no member is touched after the handler has run.
        const LRESULT result = CMDIFrameWnd::WindowProc(msg, wParam, lParam);
        if (m_destroyHandler) {
            const std::function<void()> handler = m_destroyHandler;
            handler();
        }
        return result;
    }
    default:
        break;
    }
    return CMDIFrameWnd::WindowProc(msg, wParam, lParam);
}
