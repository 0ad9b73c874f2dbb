#pragma once
// The application object: it starts the program's services in a fixed order, runs the event loop
// (catching anything a handler lets escape), does the idle work, and takes everything down again
// in reverse. A model's application class decides, through the operations below, which settings,
// main frame, file subsystem and start-up work the program gets.
//
// Start-up, in this order: the single-instance guard (message 1000 when another copy holds it),
// the window title, the settings (1558 when they cannot be had), the file families, the main
// frame with the menu hub, the debug-state list, the file subsystem (1559), the frame's own
// set-up and the model's, the commands of the file subsystem and the settings, the default
// subsets, the application log with its window sink (1565, from the logger), the start of the
// units (posted, so that it runs in the loop), and the main window's placement. Until the log is
// open, failures show in a plain message box.
#include "core/catalogue/FileSubsystem.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <exception>
#include <functional>
#include <memory>

class CDefaults;
class CFileVersionInfo;
class CLogger;
class CMainFrameBase;
class CWnd;
class ISystemFileDialog;
class zMenu;

namespace NPlatform {
class CAppHost;
class CCloseSignals;
class CCrashHandler;
class CInstanceGuard;
} // namespace NPlatform

struct SAppOptions {
    // Runs the event loop; Run needs one.
    NPlatform::CAppHost* host = nullptr;
    // The message service the log sink is installed in; the program's own when null.
    CLogger* logger = nullptr;
    bool crashHandlers = true;
    // SIGTERM, SIGINT and SIGHUP close the program through the main frame without questions.
    bool closeOnSignals = true;
    // The instrument units, which live above the application shell: what starts those of
    // start-up list n, whether they let the program close, and what shuts them all down.
    std::function<int(int list)> startUnits;
    std::function<bool()> canCloseUnits;
    std::function<void()> shutdownUnits;
    // The sample documents, which live above the application shell too: what registers the file
    // families and document kinds, and what makes the default sample (none: no default subsets).
    std::function<void()> registerDocuments;
    std::function<CCoordSubset*(CFileManager& catalogue, const CFileSpec& spec, int mode)>
        createDefaultSample;
    // The method wizard, which lives with the sample documents: what command 1300 makes (an MDI
    // child the main frame then shows). None greys the command.
    std::function<CWnd*(CMainFrameBase& frame, int arg)> applicationHook;
    // Statistical process control, which lives above the application shell: what makes its
    // manager once the file subsystem and the menu hub exist. The application keeps what it
    // answers and lets it go at the end, before the file subsystem and the menu.
    std::function<std::shared_ptr<void>(CFileSubsystem& files, zMenu* menu)> createSPCManager;
};

class CBaseApp : public IDefaultObjectSource {
public:
    // The exit code of a program that could not start, or whose loop an exception ended.
    static constexpr int kFailureExitCode = 1;
    static constexpr UINT kMainMenuId = 128;
    static constexpr UINT kDebugStateCommand = 1262;

    explicit CBaseApp(const SAppOptions& options = {});
    ~CBaseApp() override;
    CBaseApp(const CBaseApp&) = delete;
    CBaseApp& operator=(const CBaseApp&) = delete;

    // The whole program: start-up, the loop, the end. Answers the exit code. The start-up's
    // second half (FinishStartup) runs from the loop once the main window shows.
    int Main();
    // The whole start-up at once: StartFrame, then FinishStartup.
    virtual BOOL InitInstance();
    // The loop, then ExitInstance. After an escaped exception: the guard is released, message
    // 3034 is shown and the answer is kFailureExitCode.
    virtual int Run();
    // Idle counts 0 and 1 leave the time to the loop; from 2 on, a step of every deferred-call
    // queue. TRUE while more idle time is wanted.
    virtual BOOL OnIdle(LONG idleCount);
    // Takes everything down in reverse order of start-up; safe after a start-up that failed.
    virtual int ExitInstance();

    // The model's parts.
    virtual CCoordSubset* CreateDefaultSample(CFileManager& catalogue, const CFileSpec& spec, int mode) = 0;
    virtual CCoordSubset* CreateNextDefaultSubset(CFileManager& catalogue, const CFileSpec& spec, int mode);
    // Whether the program can make a default sample: start-up loads the default subsets only then.
    virtual bool HasDefaultSubsets() const { return true; }
    virtual void RegisterFileFamilies() = 0;
    virtual CDefaults* CreateDefaults();
    virtual CMainFrameBase* CreateMainFrame() = 0;
    virtual CFileSubsystem* CreateFileSubsystem() = 0;
    virtual bool CreateSPCManager(CFileSubsystem* fileSubsystem);
    virtual void SetUpMainFrame(CMainFrameBase* frame) = 0;
    virtual void ScheduleUnitStart() = 0;

    // IDefaultObjectSource
    CFileSpec GetDefaultsSpec() const override;
    CCoordSubset* CreateFirstDefaultObject(CFileManager& catalogue, const CFileSpec& spec, int mode) override;
    CCoordSubset* CreateNextDefaultObject(CFileManager& catalogue, const CFileSpec& spec, int mode) override;

    // The title of the main window and of every message box.
    const CStr& GetAppName() const { return m_appName; }
    const CFileSpec& GetHelpFile() const { return m_helpFile; }
    CMainFrameBase* GetMainFrame() const { return m_frame.get(); }
    zMenu* GetMenuHub() const { return m_menu.get(); }
    CDefaults* GetDefaults() const { return m_defaults.get(); }
    CFileSubsystem* GetFileSubsystem() const { return m_fileSubsystem.get(); }
    CLogger& GetLogger() const { return *m_logger; }
    bool HoldsInstanceGuard() const;
    // String 1573 with the product name and, unless the file version is 1.0.0.0, the product
    // version; empty texts where the block has none.
    static CStr FormatAppName(const CFileVersionInfo& version);
    // The lock file that keeps a second copy from starting on the same program folder.
    static std::string InstanceGuardPath();

protected:
    void ReleaseInstanceGuard();

private:
    // Everything up to the main window shown; FALSE when the program cannot run.
    BOOL StartFrame();
    // The default subsets, the last crash's note, the splash and the units' start.
    BOOL FinishStartup();
    // FinishStartup from the loop: a failure ends the loop with kFailureExitCode.
    void CompleteStartup();
    void ReportLaunchProbe(const char* what) const;
    bool TakeInstanceGuard();
    bool CreateSettings();
    bool CreateFrame();
    bool CreateFiles();
    bool OpenApplicationLog();
    void TellOfLastCrash();
    // The documents whose changes a close by the system lost, told once.
    void TellOfUnsavedDocuments();
    // The start-up's answer from the default-subset load and the catalogue's open error.
    BOOL StartupResult(bool defaultsLoaded, int openError);
    void ShowStartupMessage(UINT stringId);
    void OnEscapedException();
    // The system asked the program to close: it closes as File > Exit does, without questions.
    void OnCloseSignal(int signal);
    // Logs the documents with unsaved changes and notes them for the next start.
    void NoteUnsavedDocuments();
    void DestroyMainFrame();

    NPlatform::CAppHost* m_host;
    CLogger* m_logger;
    std::function<int(int)> m_startUnits;
    std::function<bool()> m_canCloseUnits;
    std::function<void()> m_shutdownUnits;
    std::unique_ptr<NPlatform::CCrashHandler> m_crashHandler;
    std::unique_ptr<NPlatform::CCloseSignals> m_closeSignals;
    std::unique_ptr<NPlatform::CInstanceGuard> m_guard;
    std::unique_ptr<CDefaults> m_defaults;
    std::unique_ptr<zMenu> m_menu;
    std::unique_ptr<CMainFrameBase> m_frame;
    std::unique_ptr<CFileSubsystem> m_fileSubsystem;
    std::function<std::shared_ptr<void>(CFileSubsystem&, zMenu*)> m_createSPCManager;
    std::shared_ptr<void> m_spcManager;
    // The file dialog every browse button of the program opens, installed at start-up.
    std::unique_ptr<ISystemFileDialog> m_fileDialog;
    ISystemFileDialog* m_previousFileDialog = nullptr;
    // Installed with the file dialog: related documents are recognised only while the main frame runs.
    bool (*m_previousPatternSource)(int, CStr&) = nullptr;
    bool m_debugListMade = false;
    CStr m_appName;
    CFileSpec m_helpFile;
    std::exception_ptr m_escaped;
    // Launch timing (tools/launchbench.sh): the wall-clock nanoseconds at which the process was
    // started, from HGPORO_LAUNCH_PROBE; the times since are printed when the main window shows
    // and when the start-up is complete, then, where units are started, when the last configured
    // unit is up or skipped ("units"), and the program then ends. Negative when not asked.
    long long m_launchProbeStart = -1;
    bool m_probeAwaitsUnits = false;
    // The posted unit start has run (the units may still be coming up).
    bool m_unitStartRan = false;
    // Main has shown the main window; FinishStartup is still to run.
    bool m_startupPending = false;
};
