#include "app/BaseApp.h"

#include "app/DebugShowState.h"
#include "app/Defaults.h"
#include "app/DocumentWindow.h"
#include "app/FileVersionInfo.h"
#include "app/LogUI.h"
#include "app/Logger.h"
#include "app/MainFrameBase.h"
#include "app/ProgramFile.h"
#include "app/RunOnceEntry.h"
#include "app/UnsavedDocumentsNote.h"
#include "app/shell/PictureExDlg.h"
#include "app/zMenu.h"
#include "core/catalogue/FileManager.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/units/UnitFamilies.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/AppHost.h"
#include "platform/runtime/CloseSignals.h"
#include "platform/runtime/CrashHandler.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/InstanceGuard.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/StaleTempFiles.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Wnd.h"

#include <boost/format.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kIdsProgramName = 1;
constexpr UINT kIdsAlreadyRunning = 1000;
constexpr UINT kIdsHelpFile = 1020;
constexpr UINT kIdsSettingsFailed = 1558;
constexpr UINT kIdsFileSubsystemFailed = 1559;
constexpr UINT kIdsTitle = 1573;
constexpr UINT kIdsUnexpectedError = 3034;
constexpr UINT kIdsLastRunCrashed = 3036;
constexpr UINT kIdsClosedBySignal = 3037;
constexpr UINT kIdsNotSavedAtSignal = 3038;
constexpr UINT kIdsNotSavedLastClose = 3039;
constexpr UINT kIdsSampleNotWritable = 3353;
constexpr UINT kIdsDefaultsNotLoaded = 3355;

CStr DisplayPath(const CFileSpec& spec) {
    return CStr(NPlatform::Utf8ToUtf16(spec.GetLocalPath()));
}

// A document's related files are known by the extension of their type's file mask.
bool RelatedFilePattern(int fileType, CStr& pattern) {
    const FileDescriptor& row = FindFileDescriptorById(fileType);
    if (row.id == 0 || row.mask.IsEmpty())
        return false;
    pattern = row.mask;
    return true;
}

// Writes killed part-way in an earlier run leave their temporary files in the program folder and
// its data folders; with the instance guard held no other copy writes there, and a file changed
// since this run began is left alone all the same.
void ClearEarlierRunsTempFiles() {
    constexpr int kDataFolderDepth = 2;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    NPlatform::RemoveStaleTempFiles(NPlatform::ProgramFolder(), nowNs, kDataFolderDepth);
}

HWND LiveMainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

} // namespace

CBaseApp::CBaseApp(const SAppOptions& options)
    : m_host(options.host), m_logger(options.logger ? options.logger : &ProgramLogger()),
      m_startUnits(options.startUnits), m_canCloseUnits(options.canCloseUnits),
      m_shutdownUnits(options.shutdownUnits), m_createSPCManager(options.createSPCManager) {
    // A signal that comes before the loop runs is kept and heard once it does.
    if (options.closeOnSignals)
        m_closeSignals =
            std::make_unique<NPlatform::CCloseSignals>([this](int signal) { OnCloseSignal(signal); });
    if (!options.crashHandlers)
        return;
    m_crashHandler = std::make_unique<NPlatform::CCrashHandler>();
    m_crashHandler->SetProcessExceptionHandlers();
    m_crashHandler->SetThreadExceptionHandlers();
}

CBaseApp::~CBaseApp() {
    ExitInstance();
    m_closeSignals.reset();
}

int CBaseApp::Main() {
    if (!StartFrame()) {
        ExitInstance();
        return kFailureExitCode;
    }
    // The rest of the start-up runs once the loop has shown the main window.
    m_startupPending = true;
    return Run();
}

// --- start-up -------------------------------------------------------------------------------

BOOL CBaseApp::InitInstance() {
    return StartFrame() && FinishStartup();
}

BOOL CBaseApp::StartFrame() {
    if (!TakeInstanceGuard())
        return FALSE;
    ClearEarlierRunsTempFiles();
    m_helpFile = GetProgramFileSpec();
    m_helpFile.SetFileName(CStr(kIdsHelpFile));
    CFileVersionInfo version;
    version.Load();
    m_appName = FormatAppName(version);
    // The settings read the user's units, so the unit families come first.
    RegisterAllUnitFamilies();
    if (!CreateSettings())
        return FALSE;
    RegisterFileFamilies();
    // Folder fields, browse combos and picture files ask through the selector's system dialog.
    m_fileDialog = std::make_unique<CShellFileDialog>();
    m_previousFileDialog = CFileSelector::SetSystemFileDialog(m_fileDialog.get());
    m_previousPatternSource = CCoordSubset::SetFilePatternSource(RelatedFilePattern);
    if (!CreateFrame())
        return FALSE;
    if (!CDebugShowState::Get()) {
        CDebugShowState::Create(kDebugStateCommand, m_menu.get());
        m_debugListMade = true;
    }
    if (!CreateFiles())
        return FALSE;
    if (!m_frame->InitFrame())
        return FALSE;
    SetUpMainFrame(m_frame.get());
    m_fileSubsystem->SubscribeMenuCommands(m_frame->GetFileSubsystemMenu());
    m_defaults->RegisterCommands(*m_menu);
    // The logger has shown message 1565 itself when the log cannot be opened.
    if (!OpenApplicationLog())
        return FALSE;
    m_frame->RestorePlacement(m_defaults->GetIniFileSpec());
    return TRUE;
}

BOOL CBaseApp::FinishStartup() {
    // Making the default sample is most of the start-up's work: it comes after the main window.
    const bool defaultsLoaded = !HasDefaultSubsets() || m_fileSubsystem->LoadDefaultObjects(*this);
    const int openError = m_fileSubsystem->GetCatalogue().GetLastError();
    TellOfLastCrash();
    TellOfUnsavedDocuments();
    if (m_fileSubsystem->ShowSplash())
        ShowSplashPicture(GetProgramFileSpec());
    ScheduleUnitStart();
    return StartupResult(defaultsLoaded, openError);
}

std::string CBaseApp::InstanceGuardPath() {
    return NPlatform::ProgramFolder() + "/QuorvaneCorporation" +
           NPlatform::Utf16ToUtf8(GetExecutableName().Value()) + "ApplicationRuning.lock";
}

bool CBaseApp::TakeInstanceGuard() {
    m_guard = std::make_unique<NPlatform::CInstanceGuard>();
    switch (m_guard->Acquire(InstanceGuardPath())) {
    case NPlatform::CInstanceGuard::GUARD_ACQUIRED:
        return true;
    case NPlatform::CInstanceGuard::GUARD_HELD_ELSEWHERE:
        m_guard.reset();
        ShowStartupMessage(kIdsAlreadyRunning);
        return false;
    default:
        // Nothing to lock (the program folder is missing, say): the steps after this one report
        // what is wrong.
        m_guard.reset();
        return true;
    }
}

CStr CBaseApp::FormatAppName(const CFileVersionInfo& version) {
    CStr product;
    CStr productVersion;
    if (version.IsValid()) {
        product = version.GetString(CFileVersionInfo::VS_PRODUCT_NAME);
        if (!version.IsFileVersion(1, 0, 0, 0))
            productVersion = version.GetString(CFileVersionInfo::VS_PRODUCT_VERSION);
    }
    return CStr(FormatFromResource(kIdsTitle) % product % productVersion);
}

bool CBaseApp::CreateSettings() {
    m_defaults.reset(CreateDefaults());
    if (m_defaults && m_defaults->IsValid()) {
        SetProgramDefaults(m_defaults.get());
        return true;
    }
    m_defaults.reset();
    ShowStartupMessage(kIdsSettingsFailed);
    return false;
}

bool CBaseApp::CreateFrame() {
    m_frame.reset(CreateMainFrame());
    if (!m_frame)
        return false;
    if (m_startUnits) {
        const std::function<int(int)> start = m_startUnits;
        m_frame->SetUnitStartCallback(0, [this, start] {
            start(0);
            m_unitStartRan = true;
        });
    }
    m_frame->SetUnitCloseCheck(m_canCloseUnits);
    SetMainWnd(m_frame.get());
    if (!m_frame->LoadFrame(WS_OVERLAPPEDWINDOW, m_appName))
        return false;
    m_menu = std::make_unique<zMenu>();
    if (!m_menu->LoadMenu(kMainMenuId))
        return false;
    m_frame->SetHubMenu(m_menu.get());
    return true;
}

bool CBaseApp::CreateFiles() {
    m_fileSubsystem.reset(CreateFileSubsystem());
    const bool spcStarted = m_fileSubsystem && CreateSPCManager(m_fileSubsystem.get());
    if (m_fileSubsystem && m_fileSubsystem->IsValid() && spcStarted)
        return true;
    // The file subsystem writes its settings through the defaults as it goes: it goes first.
    m_fileSubsystem.reset();
    SetProgramDefaults(nullptr);
    m_defaults.reset();
    ShowStartupMessage(kIdsFileSubsystemFailed);
    return false;
}

bool CBaseApp::OpenApplicationLog() {
    CFileSpec logFile = m_defaults->GetProgramFile();
    logFile.SetName(GetExecutableName());
    logFile.SetExtension(CStr(u"LOG"));
    return m_logger->SetSink(std::make_unique<CLogUI>(logFile, m_defaults->GetIniFileSpec(), m_appName));
}

void CBaseApp::TellOfLastCrash() {
    if (const std::optional<std::string> report = NPlatform::TakeCrashReportNote())
        PostUserMessage(CStr(FormatFromResource(kIdsLastRunCrashed) % CStr(NPlatform::Utf8ToUtf16(*report))));
}

void CBaseApp::TellOfUnsavedDocuments() {
    const std::vector<CStr> names = CUnsavedDocumentsNote().Take();
    if (names.empty())
        return;
    CStr list;
    for (const CStr& name : names) {
        if (!list.IsEmpty())
            list += CStr(u"\n");
        list += name;
    }
    PostUserMessage(CStr(FormatFromResource(kIdsNotSavedLastClose) % list));
}

BOOL CBaseApp::StartupResult(bool defaultsLoaded, int openError) {
    const CFileSpec sample = m_defaults->GetDefaultSampleFile();
    if (openError == FM_ERR_REFUSED) {
        PostUserMessage(CStr(FormatFromResource(kIdsSampleNotWritable) % DisplayPath(sample)));
        return FALSE;
    }
    if (defaultsLoaded)
        return TRUE;
    PostUserMessage(CStr(FormatFromResource(kIdsDefaultsNotLoaded) % DisplayPath(sample)));
    return FALSE;
}

// Before the log exists, and for the end after an escaped exception: a plain box.
void CBaseApp::ShowStartupMessage(UINT stringId) {
    const CStr caption = m_appName.IsEmpty() ? CStr(kIdsProgramName) : m_appName;
    const UINT icon = stringId == kIdsUnexpectedError ? MB_ICONERROR : MB_ICONWARNING;
    MessageBox(LiveMainWindow(), CStr(stringId).Value().c_str(), caption.Value().c_str(), MB_OK | icon);
}

CDefaults* CBaseApp::CreateDefaults() {
    return new CDefaults();
}

// The manager reports its own file errors; the program starts either way.
bool CBaseApp::CreateSPCManager(CFileSubsystem* fileSubsystem) {
    if (m_createSPCManager && fileSubsystem)
        m_spcManager = m_createSPCManager(*fileSubsystem, m_menu.get());
    return true;
}

CCoordSubset* CBaseApp::CreateNextDefaultSubset(CFileManager& /*catalogue*/, const CFileSpec& /*spec*/,
                                                int /*mode*/) {
    return nullptr;
}

CFileSpec CBaseApp::GetDefaultsSpec() const {
    return m_defaults ? m_defaults->GetDefaultSampleFile() : CFileSpec();
}

CCoordSubset* CBaseApp::CreateFirstDefaultObject(CFileManager& catalogue, const CFileSpec& spec, int mode) {
    return CreateDefaultSample(catalogue, spec, mode);
}

CCoordSubset* CBaseApp::CreateNextDefaultObject(CFileManager& catalogue, const CFileSpec& spec, int mode) {
    return CreateNextDefaultSubset(catalogue, spec, mode);
}

// --- running --------------------------------------------------------------------------------

int CBaseApp::Run() {
    if (const std::optional<std::string> probe = NPlatform::GetEnvironment("HGPORO_LAUNCH_PROBE"))
        m_launchProbeStart = std::strtoll(probe->c_str(), nullptr, 10);
    NPlatform::SetIdleHandler([this](LONG idleCount) { return OnIdle(idleCount); });
    if (m_frame) {
        // A handler's exception ends the loop here rather than travel through the toolkit.
        m_frame->SetExceptionHandler([this](std::exception_ptr escaped) {
            if (!m_escaped)
                m_escaped = escaped;
            NPlatform::CAppHost::Quit(kFailureExitCode);
        });
        m_frame->SetDestroyHandler([] { NPlatform::CAppHost::Quit(0); });
    }
    int loopCode = 0;
    try {
        loopCode = m_host ? m_host->Run() : 0;
    } catch (...) {
        if (!m_escaped)
            m_escaped = std::current_exception();
    }
    if (m_frame) {
        m_frame->SetExceptionHandler(nullptr);
        m_frame->SetDestroyHandler(nullptr);
    }
    if (m_escaped)
        OnEscapedException();
    const int exitCode = ExitInstance();
    if (m_escaped)
        return kFailureExitCode;
    return exitCode != 0 ? exitCode : loopCode;
}

void CBaseApp::OnEscapedException() {
    // Freed first, so that the operator can start the program again while the box is open.
    ReleaseInstanceGuard();
    ShowStartupMessage(kIdsUnexpectedError);
}

void CBaseApp::OnCloseSignal(int signal) {
    // A dialog's own loop must have returned before the windows under it go.
    NPlatform::RunInOuterLoop([this, signal] {
        if (!m_frame || !m_frame->GetSafeHwnd()) {
            NPlatform::CAppHost::Quit(0);
            return;
        }
        PostLogMessage(CStr(FormatFromResource(kIdsClosedBySignal) %
                            CStr(NPlatform::Utf8ToUtf16(NPlatform::CCloseSignals::SignalName(signal)))));
        NoteUnsavedDocuments();
        m_frame->CloseWithoutQuestions();
    });
}

// No one is asked at a logout, so the changes of the documents still open are lost: the log names
// them, and so does the next start.
void CBaseApp::NoteUnsavedDocuments() {
    std::vector<CStr> names;
    for (const CDocumentWindow* window : m_frame->GetDocumentWindows()) {
        if (!window->HasUnsavedChanges())
            continue;
        names.push_back(window->GetDocumentName());
        PostLogMessage(CStr(FormatFromResource(kIdsNotSavedAtSignal) % names.back()));
    }
    CUnsavedDocumentsNote().Add(names);
}

BOOL CBaseApp::OnIdle(LONG idleCount) {
    // The first idle comes once the main window is shown and painted. The rest of the start-up
    // may show boxes, so it runs from the loop rather than from inside the idle handler.
    if (m_startupPending) {
        m_startupPending = false;
        ReportLaunchProbe("launch");
        NPlatform::RunLater([this] { CompleteStartup(); });
        return FALSE;
    }
    if (m_probeAwaitsUnits && m_unitStartRan && !IsRunOnceActive()) {
        m_probeAwaitsUnits = false;
        ReportLaunchProbe("units");
        NPlatform::CAppHost::Quit(0);
        return FALSE;
    }
    return OnAppIdle(idleCount);
}

void CBaseApp::CompleteStartup() {
    if (!FinishStartup()) {
        NPlatform::CAppHost::Quit(kFailureExitCode);
        return;
    }
    if (m_launchProbeStart < 0)
        return;
    ReportLaunchProbe("ready");
    // The units start from a posted message after this; the probe then waits until every
    // configured unit has come up or been skipped (the run-once entry is let go then).
    if (m_startUnits) {
        m_probeAwaitsUnits = true;
        return;
    }
    NPlatform::CAppHost::Quit(0);
}

void CBaseApp::ReportLaunchProbe(const char* what) const {
    if (m_launchProbeStart < 0)
        return;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::printf("%s %.3f s\n", what, static_cast<double>(now - m_launchProbeStart) / 1e9);
    std::fflush(stdout);
}

// --- shutdown -------------------------------------------------------------------------------

int CBaseApp::ExitInstance() {
    NPlatform::SetIdleHandler(nullptr);
    // The units write their last log entries and close their links while everything they use
    // still exists.
    if (m_shutdownUnits) {
        const std::function<void()> shutdown = std::move(m_shutdownUnits);
        shutdown();
    }
    // Its windows and their subscriptions go before the services they use.
    DestroyMainFrame();
    if (m_debugListMade) {
        CDebugShowState::Destroy();
        m_debugListMade = false;
    }
    // Ends its menu subscriptions and writes its list through the file subsystem's catalogue.
    m_spcManager.reset();
    // Writes its settings through the defaults.
    m_fileSubsystem.reset();
    // The defaults leave the hub they subscribed to, so they go before it.
    if (GetProgramDefaults() == m_defaults.get())
        SetProgramDefaults(nullptr);
    m_defaults.reset();
    m_menu.reset();
    if (m_fileDialog) {
        CCoordSubset::SetFilePatternSource(m_previousPatternSource);
        m_previousPatternSource = nullptr;
        CFileSelector::SetSystemFileDialog(m_previousFileDialog);
        m_fileDialog.reset();
        m_previousFileDialog = nullptr;
    }
    ReleaseInstanceGuard();
    return 0;
}

void CBaseApp::DestroyMainFrame() {
    std::unique_ptr<CMainFrameBase> frame = std::move(m_frame);
    if (!frame)
        return;
    frame->SetExceptionHandler(nullptr);
    frame->SetDestroyHandler(nullptr);
    frame.reset();
}

void CBaseApp::ReleaseInstanceGuard() {
    m_guard.reset();
}

bool CBaseApp::HoldsInstanceGuard() const {
    return m_guard && m_guard->IsHeld();
}
