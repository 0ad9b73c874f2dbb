// The program: "hgporo --version" prints its name and version; otherwise it runs.
#include "app/Defaults.h"
#include "app/FileVersionInfo.h"
#include "app/T410App.h"
#include "app/shell/T2FileSubsystem.h"
#include "core/catalogue/FileManager.h"
#include "hgreports/header/SampleHeaderInfo.h"
#include "hgreports/sample/HgSampleReports.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/MonitorTemperature.h"
#include "platform/runtime/AppHost.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Wnd.h"
#include "reduction/average/T2SampleAverage.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/gui/dest/SelectorDestinations.h"
#include "reportsys/gui/export/LogReportServices.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "sample/cache/T2FileCache.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/document/T2SampleServices.h"
#include "sample/wizard/HgPoroMethodWizard.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrSampleOpener.h"
#include "service/editors/ServiceTestEntries.h"
#include "service/package/ProblemDiagnosticEntries.h"
#include "service/run/ServiceTestControllers.h"
#include "spc/manager/SPCManager.h"
#include "udr/engine/PyManager.h"
#include "udr/hgporo/UDRType.h"
#include "udr/imported/ImportedPoreDataRegistration.h"

#include <cstdio>
#include <cstring>

namespace {

// The analysers' popup menus: command value 1020 + unit index.
constexpr int kAnalyzerCommandValue = 1020;

int PrintVersion() {
    CFileVersionInfo version;
    version.Load();
    const std::string name =
        NPlatform::Utf16ToUtf8(version.GetString(CFileVersionInfo::VS_PRODUCT_NAME).Value());
    const std::string number =
        NPlatform::Utf16ToUtf8(version.GetString(CFileVersionInfo::VS_PRODUCT_VERSION).Value());
    std::printf("%s %s\n", name.c_str(), number.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion();
    NPlatform::CAppHost host(argc, argv);
    // Reference and spec-limit files are prepared through the reduction, which opens them as
    // samples; installed before any document can ask.
    SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile));
    // The file commands of the main frame reach the sample documents through these.
    InstallSampleServices();
    // Report options hold imported pore data, which the graphs draw and the main graph's page
    // pastes and edits; installed before any report options are made.
    InstallImportedPoreData();
    // Modules a lab keeps beside the program ("python/Lib") are found by report scripts; set
    // before the first script job starts the interpreter.
    SetPythonHome(CStr(NPlatform::Utf8ToUtf16(NPlatform::ProgramFolder() + "/python/")));
    // The service-test files: their types join the main frame when the units register the script
    // family, and the unit menus' file commands report them.
    InstallServiceTests();
    // The step list page imports steps from service-test files through their documents.
    InstallScrSampleOpener();
    // The units' menus offer the problem-diagnostic package for support.
    InstallProblemDiagnosticPackage();
    // ... and Import Service Tests, which opens the chosen tests in their windows.
    InstallServiceTestEntries();
    SAppOptions options;
    options.host = &host;
    // The families first, so that the documents made from here on take the current one; then the
    // document kinds, before any file is opened.
    CT410App* running = nullptr;
    options.registerDocuments = [&running] {
        RegisterSampleDocuments();
        // The report items: every report options record holds their list, and a sample's report
        // walks it.
        RegisterHgSampleReports();
        // The user-defined report at its place in the list, so a sample's report runs its scripts.
        NHgPoro::RegisterUDRType();
        // The sample report header names the program as its version information gives it.
        if (running)
            SetSampleHeaderProgramName(running->GetAppName());
    };
    // New graph axes of the report items take the grid the user chose as the default.
    SetPreparedAxisGrid([&running](bool horizontal, CRSGraphAxisData& axis) {
        const CDefaults* defaults = running ? running->GetDefaults() : nullptr;
        if (!defaults)
            return;
        if (horizontal)
            defaults->ApplyHorizontalGrid(axis.linear, axis.majorGrid, axis.minorGrid);
        else
            defaults->ApplyVerticalGrid(axis.position, axis.linear, axis.majorGrid, axis.minorGrid);
    });
    options.createDefaultSample = [](CFileManager& catalogue, const CFileSpec& spec,
                                     int mode) -> CCoordSubset* {
        return CreateT2DefaultSample(&catalogue, spec, CStr(kCurrentFamilyName), mode).release();
    };
    // Command 1300: the method wizard, shown by the main frame as an MDI child.
    options.applicationHook = [](CMainFrameBase&, int) -> CWnd* { return new CHgPoroMethodWizard(); };
    // The analysers start once the main frame runs its loop (message 1334); each unit's link
    // time-out is read then.
    CInitStartupType::Get(0).SetUnitStart(StartAnalyzerUnits, kAnalyzerCommandValue);
    // The units' start registers the analysis scripts' steps, which prompts and editors name.
    SetStepFamilyRegistration(RegisterStepPrototypesT300);
    // Each started unit gets its low- and high-pressure analysis and reference windows, then its
    // service-test windows.
    InstallServiceTestWindows();
    // The units put their popups into the main menu and ask whether service mode is on.
    options.startUnits = [&running](int list) {
        if (running)
            CInstrumentSystemBase::SetMenuHost(running->GetMenuHub(), [&running] {
                const CDefaults* defaults = running ? running->GetDefaults() : nullptr;
                return defaults && defaults->IsServiceModeOn();
            });
        // The file subsystem's sample-averaging and temperature-warning commands open their dialogs.
        if (auto* files = dynamic_cast<CT2FileSubsystem*>(running ? running->GetFileSubsystem() : nullptr)) {
            files->SetSampleAveragingDialog(RunSampleAveraging);
            files->SetTempMonitorDialog([](WORD& monitorOn) {
                CMonitorTempDlg dialog(AfxGetMainWnd(), monitorOn != 0);
                if (!dialog.Run())
                    return false;
                monitorOn = dialog.IsMonitorOn() ? 1 : 0;
                return true;
            });
        }
        return RunUnitStartCallback(list);
    };
    // The SPC menu's manager, with its variable list in the SPC file beside the program.
    options.createSPCManager = [&running](CFileSubsystem&, zMenu* menu) -> std::shared_ptr<void> {
        const CDefaults* defaults = running ? running->GetDefaults() : nullptr;
        if (!defaults)
            return nullptr;
        return std::shared_ptr<void>(CreateT3SPCManager(defaults->GetProgramFolder(), menu));
    };
    options.canCloseUnits = [] { return CInitStartupType::CanCloseUnits(0); };
    // The cached prepared data of reference files hold their samples open in the catalogue, so
    // they go once the units have stopped and before the file subsystem closes the catalogue.
    // A report script still running is interrupted while the threads' own data still exist.
    options.shutdownUnits = [] {
        CPyManager::CancelCurrentIfStarted();
        CInitStartupType::ShutdownAllUnits();
        CT2FileCache::Instance().DeleteAll();
    };
    CT410App app(options);
    running = &app;
    // Report files and finished sample reports open in report frames of the main frame, which
    // exists only once the program runs: they find it when a report opens.
    CReportServicesImpl reportServices(nullptr);
    SetReportServices(&reportServices);
    SetSampleReportSender(MakeSampleReportSender(nullptr));
    // The file selectors that report or export their files ask for the destination in its dialog.
    InstallSelectorDestinations();
    // The units' event-log windows report their log through the report system.
    CLogReportServicesImpl logReports(nullptr);
    NInstLog::SetLogReportServices(&logReports);
    const int result = app.Main();
    // Prepared data of reference files go while the reduction that made them is still whole.
    CT2FileCache::Instance().DeleteAll();
    CInstrumentSystemBase::SetMenuHost(nullptr, {});
    running = nullptr;
    SetSampleReportSender({});
    SetReportServices(nullptr);
    NInstLog::SetLogReportServices(nullptr);
    return result;
}
