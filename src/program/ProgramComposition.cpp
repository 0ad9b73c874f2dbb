#include "program/ProgramComposition.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "app/ReportServices.h"
#include "app/SampleServices.h"
#include "app/T410App.h"
#include "app/instlog/InstLogReportServices.h"
#include "app/shell/T2FileSubsystem.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/ScriptFamily.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/ContainerDocuments.h"
#include "forms/files/FileSelector.h"
#include "hgreports/header/SampleHeaderInfo.h"
#include "hgreports/interactive/ImportedPoreDataAccess.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/sample/HgSampleReports.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/MonitorTemperature.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Wnd.h"
#include "reduction/average/T2SampleAverage.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/gui/dest/SelectorDestinations.h"
#include "reportsys/gui/export/LogReportServices.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "runs/samples/UnfinishedRuns.h"
#include "runs/samples/UnsavedRunSamples.h"
#include "runs/window/AnalysisWindows.h"
#include "sample/base/SampleBase.h"
#include "sample/cache/PreparedDataAccess.h"
#include "sample/cache/T2FileCache.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/document/T2SampleServices.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"
#include "sample/wizard/HgPoroMethodWizard.h"
#include "scripts/editors/ScrScriptOpener.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrSampleOpener.h"
#include "service/editors/ServiceTestEntries.h"
#include "service/run/ServiceTestControllers.h"
#include "spc/manager/SPCManager.h"
#include "udr/engine/PyManager.h"
#include "udr/hgporo/UDRType.h"
#include "udr/imported/ImportedPoreDataRegistration.h"

#include <memory>
#include <vector>

namespace {

// The analysers' popup menus: command value 1020 + unit index.
constexpr int kAnalyzerCommandValue = 1020;

// The hook a setter holds, read by putting it straight back.
template <class T, class Setter> T Held(Setter set) {
    T held = set(T{});
    set(held);
    return held;
}

// The report items the sample reports' registration makes.
constexpr EHgReportItem kRegisteredReportItems[] = {EHgReportItem::Summary, EHgReportItem::Compressibility,
                                                    EHgReportItem::PoreStructure, EHgReportItem::Reverberi};

std::vector<ReportItemMaker> HeldReportItems() {
    std::vector<ReportItemMaker> makers;
    for (const EHgReportItem kind : kRegisteredReportItems)
        makers.push_back(Held<ReportItemMaker>(
            [kind](ReportItemMaker maker) { return SetReportItemMaker(kind, std::move(maker)); }));
    return makers;
}

ReportItemMaker SetUserDefinedReportMaker(ReportItemMaker maker) {
    return SetReportItemMaker(EHgReportItem::UserDefined, std::move(maker));
}

// Every question of the program's close, in an order that lets nothing go before the close is
// certain. The data of runs that ended are asked about first; then what the close interrupts and
// the document windows. The running runs save what they hold only then, after the last turn of a
// box's loop, so that their question covers all that the close would lose (a Cancel there leaves
// them running). The data the operator let go go only when no question is left.
bool AskBeforeTheClose() {
    CProgramCloseQuestions questions;
    if (!questions.AskAboutEndedRuns() || !CInitStartupType::CanCloseUnits(0))
        return false;
    if (CMainFrameBase* frame = CMainFrameBase::GetMainFrame(); frame && !frame->CloseAllDocumentWindows(0))
        return false;
    if (!questions.AskAboutRunningRuns())
        return false;
    questions.LetGoChosen();
    return true;
}

} // namespace

// What the composition replaced, in the order it replaced it.
struct CProgramComposition::SReplaced {
    SPreparedDataAccess preparedData;
    ISampleServices* sampleServices = GetSampleServices();
    IContainerDocuments* containerDocuments = GetContainerDocuments();
    CCoordSubset::EditorFrameFactory editorFrames = nullptr;
    CT2ReportOptions::ImportedSetsFactory importedSets = nullptr;
    IImportedPoreDataAccess* importedAccess = GetImportedPoreDataAccess();
    IServiceTestSamples* serviceTestSamples = GetServiceTestSamples();
    ScrSampleFileTypesRegistrar serviceTestTypes;
    IScrScriptOpener* scriptOpener = GetScrScriptOpener();
    IServiceEntries* serviceEntries = CInstrumentSystemBase::GetServiceEntries();
    // The documents' registration runs at the application's start and replaces these.
    std::shared_ptr<CSubsetOptions> familyContext = GetCurrentSubsetOptions();
    IT2SampleReports* sampleReports = Held<IT2SampleReports*>(SetT2SampleReports);
    CT2ReportOptions::ReportListFactory reportList =
        Held<CT2ReportOptions::ReportListFactory>(CT2ReportOptions::SetReportListFactory);
    ReportItemMaker userDefinedReport = Held<ReportItemMaker>(SetUserDefinedReportMaker);
    std::vector<ReportItemMaker> reportItems = HeldReportItems();
    SampleCompressibilityFitter compressibilityFitter =
        Held<SampleCompressibilityFitter>(SetSampleCompressibilityFitter);
    LegacyPoreStructureCopy legacyPoreStructure = Held<LegacyPoreStructureCopy>(SetLegacyPoreStructureCopy);
    CReportOptsEditor::IntrusionPageOpener intrusionPage =
        Held<CReportOptsEditor::IntrusionPageOpener>(CReportOptsEditor::SetIntrusionPageOpener);
    CStr headerProgramName = GetSampleHeaderProgramName();
    PreparedAxisGrid axisGrid;
    CInitStartupType::TUnitStart unitStart = CInitStartupType::Get(0).GetUnitStart();
    int unitCommandValue = CInitStartupType::Get(0).GetCommandValue();
    TStepFamilyRegistration stepFamily;
};

// The services that need the application object, and what they replaced.
struct CProgramComposition::SAttached {
    CReportServicesImpl reportServices{nullptr};
    CLogReportServicesImpl logReports{nullptr};
    IReportServices* previousReportServices = nullptr;
    SampleReportSender previousSender;
    IDestinationEditor* previousDestinations = nullptr;
    NInstLog::ILogReportServices* previousLogReports = nullptr;
};

CProgramComposition::CProgramComposition() : m_replaced(std::make_unique<SReplaced>()) {
    SReplaced& replaced = *m_replaced;
    // Reference and spec-limit files are prepared through the reduction, which opens them as
    // samples; installed before any document can ask.
    replaced.preparedData = SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile));
    // The file commands of the main frame reach the sample documents through these.
    replaced.editorFrames = CCoordSubset::SetEditorFrameFactory(nullptr);
    InstallSampleServices();
    // Report options hold imported pore data, which the graphs draw and the main graph's page
    // pastes and edits; installed before any report options are made.
    replaced.importedSets = CT2ReportOptions::SetImportedSetsFactory(nullptr);
    InstallImportedPoreData();
    // Modules a lab keeps beside the program ("python/Lib") are found by report scripts; set
    // before the first script job starts the interpreter, which keeps it for the process.
    SetPythonHome(CStr(NPlatform::Utf8ToUtf16(NPlatform::ProgramFolder() + "/python/")));
    // The service-test files: their types join the main frame when the units register the script
    // family, and the unit menus' file commands report them.
    replaced.serviceTestTypes = SetScrSampleFileTypesRegistrar(nullptr);
    InstallServiceTests();
    // The step list page imports steps from service-test files through their documents.
    InstallScrSampleOpener();
    // The units' menus offer Import Service Tests, which opens the chosen tests in their windows,
    // and the problem-diagnostic package for support.
    InstallServiceTestEntries();
    // New graph axes of the report items take the grid the user chose as the default.
    replaced.axisGrid = SetPreparedAxisGrid([this](bool horizontal, CRSGraphAxisData& axis) {
        const CDefaults* defaults = Defaults();
        if (!defaults)
            return;
        if (horizontal)
            defaults->ApplyHorizontalGrid(axis.linear, axis.majorGrid, axis.minorGrid);
        else
            defaults->ApplyVerticalGrid(axis.position, axis.linear, axis.majorGrid, axis.minorGrid);
    });
    // The analysers start once the main frame runs its loop (message 1334); each unit's link
    // time-out is read then.
    CInitStartupType::Get(0).SetUnitStart(StartAnalyzerUnits, kAnalyzerCommandValue);
    // The units' start registers the analysis scripts' steps, which prompts and editors name.
    replaced.stepFamily = SetStepFamilyRegistration(RegisterStepPrototypesT300);
    // Each started unit gets its low- and high-pressure analysis and reference windows, then its
    // service-test windows.
    InstallServiceTestWindows();
}

CProgramComposition::~CProgramComposition() {
    Detach();
    SReplaced& replaced = *m_replaced;
    CInstrumentSystemBase::SetUnitControllersHook({});
    SetStepFamilyRegistration(std::move(replaced.stepFamily));
    CInitStartupType::Get(0).SetUnitStart(std::move(replaced.unitStart), replaced.unitCommandValue);
    SetPreparedAxisGrid(std::move(replaced.axisGrid));
    SetSampleHeaderProgramName(replaced.headerProgramName);
    SetUserDefinedReportMaker(std::move(replaced.userDefinedReport));
    for (std::size_t i = 0; i < replaced.reportItems.size(); ++i)
        SetReportItemMaker(kRegisteredReportItems[i], std::move(replaced.reportItems[i]));
    SetSampleCompressibilityFitter(std::move(replaced.compressibilityFitter));
    SetLegacyPoreStructureCopy(std::move(replaced.legacyPoreStructure));
    CReportOptsEditor::SetIntrusionPageOpener(replaced.intrusionPage);
    CT2ReportOptions::SetReportListFactory(replaced.reportList);
    SetT2SampleReports(replaced.sampleReports);
    RestoreCurrentSubsetOptions(replaced.familyContext);
    CInstrumentSystemBase::SetServiceEntries(replaced.serviceEntries);
    SetScrScriptOpener(replaced.scriptOpener);
    SetScrSampleFileTypesRegistrar(std::move(replaced.serviceTestTypes));
    SetServiceTestSamples(replaced.serviceTestSamples);
    SetImportedPoreDataAccess(replaced.importedAccess);
    CT2ReportOptions::SetImportedSetsFactory(replaced.importedSets);
    CCoordSubset::SetEditorFrameFactory(replaced.editorFrames);
    SetContainerDocuments(replaced.containerDocuments);
    SetSampleServices(replaced.sampleServices);
    SetPreparedDataAccess(replaced.preparedData);
}

const CDefaults* CProgramComposition::Defaults() const {
    return m_app ? m_app->GetDefaults() : nullptr;
}

SAppOptions CProgramComposition::MakeAppOptions(NPlatform::CAppHost* host) {
    SAppOptions options;
    options.host = host;
    // The families first, so that the documents made from here on take the current one; then the
    // document kinds, before any file is opened.
    options.registerDocuments = [this] {
        RegisterSampleDocuments();
        // The report items: every report options record holds their list, and a sample's report
        // walks it.
        RegisterHgSampleReports();
        // The user-defined report at its place in the list, so a sample's report runs its scripts.
        NHgPoro::RegisterUDRType();
        // The sample report header names the program as its version information gives it.
        if (m_app)
            SetSampleHeaderProgramName(m_app->GetAppName());
    };
    options.createDefaultSample = [](CFileManager& catalogue, const CFileSpec& spec,
                                     int mode) -> CCoordSubset* {
        return CreateT2DefaultSample(&catalogue, spec, CStr(kCurrentFamilyName), mode).release();
    };
    // Command 1300: the method wizard, shown by the main frame as an MDI child.
    options.applicationHook = [](CMainFrameBase&, int) -> CWnd* { return new CHgPoroMethodWizard(); };
    options.startUnits = [this](int list) { return StartUnits(list); };
    // The SPC menu's manager, with its variable list in the SPC file beside the program.
    options.createSPCManager = [this](CFileSubsystem&, zMenu* menu) -> std::shared_ptr<void> {
        const CDefaults* defaults = Defaults();
        if (!defaults)
            return nullptr;
        std::shared_ptr<CT3SPCManager> manager = CreateT3SPCManager(defaults->GetProgramFolder(), menu);
        m_spc = manager;
        return manager;
    };
    // The close was asked about and is certain: what the runs' end leaves unsaved is asked about too;
    // a close without questions (a signal) asks nothing.
    const auto closeAsked = std::make_shared<bool>(false);
    options.canCloseUnits = [closeAsked] {
        *closeAsked = AskBeforeTheClose();
        return *closeAsked;
    };
    // The cached prepared data of reference files hold their samples open in the catalogue, so
    // they go once the units have stopped and before the file subsystem closes the catalogue.
    // A report script still running is interrupted while the threads' own data still exist. An
    // analysis or a service test on a simulated unit ends with the program, so it ends as
    // interrupted while its unit and its samples still exist.
    options.shutdownUnits = [closeAsked] {
        CPyManager::CancelCurrentIfStarted();
        EndSimulatedRunsWithTheProgram();
        EndSimulatedServiceTestsWithTheProgram();
        if (*closeAsked)
            CProgramCloseQuestions::AskAboutDataTheEndLeft();
        CInitStartupType::ShutdownAllUnits();
        CT2FileCache::Instance().DeleteAll();
    };
    return options;
}

// The units put their popups into the main menu and ask whether service mode is on; the file
// subsystem's sample-averaging and temperature-warning commands open their dialogs.
int CProgramComposition::StartUnits(int list) {
    if (m_app)
        CInstrumentSystemBase::SetMenuHost(m_app->GetMenuHub(), [this] {
            const CDefaults* defaults = Defaults();
            return defaults && defaults->IsServiceModeOn();
        });
    if (auto* files = dynamic_cast<CT2FileSubsystem*>(m_app ? m_app->GetFileSubsystem() : nullptr)) {
        files->SetSampleAveragingDialog(RunSampleAveraging);
        files->SetTempMonitorDialog([](WORD& monitorOn) {
            CMonitorTempDlg dialog(AfxGetMainWnd(), monitorOn != 0);
            if (!dialog.Run())
                return false;
            monitorOn = dialog.IsMonitorOn() ? 1 : 0;
            return true;
        });
    }
    // Before any unit's window opens a sample: the files that a run's lost data left are put back.
    if (list == 0)
        CUnfinishedRuns().PutBackAndTell();
    return RunUnitStartCallback(list);
}

void CProgramComposition::Attach(CT410App& app) {
    Detach();
    m_app = &app;
    m_attached = std::make_unique<SAttached>();
    SAttached& attached = *m_attached;
    // Report files and finished sample reports open in report frames of the main frame, which
    // exists only once the program runs: they find it when a report opens.
    attached.previousReportServices = SetReportServices(&attached.reportServices);
    attached.previousSender = SetSampleReportSender(MakeSampleReportSender(nullptr));
    // The file selectors that report or export their files ask for the destination in its dialog.
    attached.previousDestinations = InstallSelectorDestinations();
    // The units' event-log windows report their log through the report system.
    attached.previousLogReports = NInstLog::SetLogReportServices(&attached.logReports);
}

void CProgramComposition::Detach() {
    if (!m_attached)
        return;
    // Prepared data of reference files go while the reduction that made them is still whole.
    CT2FileCache::Instance().DeleteAll();
    CInstrumentSystemBase::SetMenuHost(nullptr, {});
    m_app = nullptr;
    SAttached& attached = *m_attached;
    NInstLog::SetLogReportServices(attached.previousLogReports);
    CFileSelector::SetDestinationEditor(attached.previousDestinations);
    SetSampleReportSender(std::move(attached.previousSender));
    SetReportServices(attached.previousReportServices);
    m_attached.reset();
}

CT3SPCManager* CProgramComposition::GetSPCManager() const {
    return m_spc.lock().get();
}
