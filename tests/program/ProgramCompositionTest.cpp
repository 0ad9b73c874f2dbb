// The program as main.cpp composes it: every hook, registration and window set of the composition
// is in effect in the running program, seen through what it does there, and each is put back as
// it was once the program has gone.
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "app/shell/T2FileSubsystem.h"
#include "core/catalogue/ScriptFamily.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/files/FileSelector.h"
#include "hgreports/header/SampleHeaderInfo.h"
#include "hgreports/interactive/ImportedPoreDataAccess.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "instrument/ServiceEntries.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/Menu.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "sample/cache/PreparedDataAccess.h"
#include "sample/wizard/HgPoroMethodWizard.h"
#include "scripts/editors/ScrScriptOpener.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/run/ServiceTestController.h"
#include "udr/engine/PyManager.h"
#include "udr/hgporo/UDRType.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NEndToEnd::CRunningProgram;

constexpr UINT kMethodWizardCommand = 1300;
constexpr int kLowPressureCommand = 30;
// A grid style no setting gives, so that a changed axis shows the default grid was applied.
constexpr BYTE kUntouchedGrid = 0xA5;

// The hook a setter holds, read by putting it straight back.
template <class T, class Setter> T Held(Setter set) {
    // The setter must return the value it replaces: installing an empty T{} hands back the current
    // hook. Between the two calls the hook is empty, so nothing may use it in that moment. The
    // second call passes held as an lvalue, which leaves held itself for the return.
    T held = set(T{});
    set(held);
    return held;
}

// The setter here takes a kind besides the maker, while Held calls its setter with one argument.
// The lambda fixes the kind to UserDefined, so the hooks of the other report items are left alone.
ReportItemMaker UserDefinedMaker() {
    return Held<ReportItemMaker>([](ReportItemMaker maker) {
        return SetReportItemMaker(EHgReportItem::UserDefined, std::move(maker));
    });
}

// The cast to const void* makes the stream print the address whatever T is; a character pointer
// would otherwise be printed as text. Such texts can be compared only within one process.
template <class T> std::string Address(T* pointer) {
    std::ostringstream text;
    text << static_cast<const void*>(pointer);
    return text.str();
}

// The parameter is a plain bool, so a hook whose conversion to bool is explicit, as
// std::function's is, needs a static_cast at the call, while a plain function pointer does not.
std::string IsSet(bool set) {
    return set ? "set" : "none";
}

// A message service that answers every question No.
class CNoAnswers : public IUserMessageService {
public:
    // Installing returns the service that was in place, which is kept and put back by the
    // destructor. Objects of this class must therefore end in the reverse order of their making. A
    // copy would put the same service back a second time, so copying is deleted.
    CNoAnswers() : m_previous(InstallUserMessageService(this)) {}
    ~CNoAnswers() override { InstallUserMessageService(m_previous); }
    CNoAnswers(const CNoAnswers&) = delete;
    CNoAnswers& operator=(const CNoAnswers&) = delete;

    int Show(int kind, const CStr&, HWND, DWORD) override {
        // Kinds below UMK_YES_NO are plain messages: they get 0 and are not counted. Every kind
        // from UMK_YES_NO upwards counts as a question and gets 1, the answer No.
        if (kind < UMK_YES_NO)
            return 0;
        ++questions;
        return 1;
    }
    int questions = 0;

private:
    IUserMessageService* m_previous;
};

class ProgramCompositionTest : public CRunningProgram {
protected:
    // The settings line has to be in place before Start() is called, because the check of service
    // mode from the settings depends on it.
    ProgramCompositionTest() { privateLines = "StartServiceMode=1\n"; }
    // A failed ASSERT leaves the test body early, so the program is stopped here as well. A test
    // that has called Stop() itself reaches it a second time, which Stop() has to bear.
    ~ProgramCompositionTest() override { Stop(); }

    // The program's menu command, fired on its menu hub.
    void Fire(UINT id) {
        // The command goes straight to the hub, not through the frame's menu as in
        // OpensMethodWizard(). Settle() comes last so that a caller can look at the windows and
        // dialogs as soon as this returns. app must exist, so Start() comes first.
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, id);
        Settle();
    }
    // Command 1300 chosen from the menu, as the user chooses it, shows the method wizard.
    bool OpensMethodWizard() {
        NPlatform::SimulateMenuPopup(frame, 0);
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateMenuCommand(frame, kMethodWizardCommand);
        Settle();
        // The wizard is recognised by the type of the active MDI child. With no active child the
        // cast of null gives null, and the answer is false.
        return dynamic_cast<CHgPoroMethodWizard*>(frame->MDIGetActive()) != nullptr;
    }
    // The sample of a new sample window, made with File > New Sample; null when none was made.
    CT2Sample* NewSample() {
        Fire(kNewSampleCommand);
        CContainer* window = frame->GetContainerOf(frame->GetActiveDocumentWindow(0, false));
        // The result rests on the new window being the active one after Fire(). It is also null
        // when the active window holds a document of another type, since the cast then fails.
        return window ? dynamic_cast<CT2Sample*>(window->GetDataObject()) : nullptr;
    }
    // How many dialogs the program ran while the command worked.
    std::size_t DialogsOf(UINT id) {
        // The runner's list grows over the whole run, so the count is a difference: 2 dialogs
        // before and 3 after give 1. Earlier dialogs need no clearing.
        const std::size_t before = runner.Dialogs().size();
        Fire(id);
        return runner.Dialogs().size() - before;
    }
    static bool HasServiceTestWindows() {
        // Unit() is dereferenced at once, so this may be called only after a successful Start().
        for (const auto& controller : Unit()->GetControllers()) {
            if (dynamic_cast<CServiceTestController*>(controller.get()))
                return true;
        }
        return false;
    }
    static bool AppliesDefaultGrid() {
        CRSGraphAxisData axis(0, 0, CStr());
        axis.majorGrid = kUntouchedGrid;
        axis.minorGrid = kUntouchedGrid;
        ApplyPreparedAxisGrid(true, axis);
        // Both grids must have changed; if only the major grid is set, the answer is false. A
        // default of 0 still counts as a change, because the axis starts from 0xA5 and not from 0.
        return axis.majorGrid != kUntouchedGrid && axis.minorGrid != kUntouchedGrid;
    }
};

// An installation and whether the running program shows it in effect.
struct SInstallation {
    const char* name;
    // A std::function and not a plain function pointer, because some of the checks capture the
    // fixture to reach app, program and the menu.
    std::function<bool()> inEffect;
};

TEST_F(ProgramCompositionTest, EveryInstallationIsInEffectInTheRunningProgram) {
    // Families left registered by an earlier test in the same process would make the prototype
    // count positive on their own. Cleared first, a count above 0 shows that this start registered
    // them.
    ClearScriptFamilies();
    // An ASSERT, since the checks below use app, program and the unit without testing them first.
    ASSERT_TRUE(Start("T430")) << "the units' start";
    // Building the table runs none of the checks; the loop below calls them in this order. Several
    // of them act on the program: the two dialog entries fire commands, and the wizard entry opens
    // a window. A new entry should not depend on the windows being as Start() left them.
    const std::vector<SInstallation> installations = {
        {"the reduction's prepared data", [] { return GetPreparedDataAccess().IsComplete(); }},
        {"the sample services",
         [] { return dynamic_cast<CT2SampleServices*>(GetSampleServices()) != nullptr; }},
        {"imported pore data", [] { return GetImportedPoreDataAccess() != nullptr; }},
        {"the Python home beside the program",
         [] { return std::string(GetPythonHome().GetNarrow()).ends_with("/python/"); }},
        {"the service-test files' reports", [] { return GetServiceTestSamples() != nullptr; }},
        {"the service-test files' types",
         [] { return static_cast<bool>(Held<ScrSampleFileTypesRegistrar>(SetScrSampleFileTypesRegistrar)); }},
        {"the step import from service-test files", [] { return GetScrScriptOpener() != nullptr; }},
        {"the units' service entries",
         [] {
             // The null test comes first and guards the two calls after it. Having an entries
             // object is not enough: it must offer the import and also make a diagnostic for the
             // running unit.
             IServiceEntries* entries = CInstrumentSystemBase::GetServiceEntries();
             return entries && entries->OffersServiceTestImport() &&
                    entries->MakeProblemDiagnostic(*Unit()) != nullptr;
         }},
        {"the new axes' default grid", [] { return AppliesDefaultGrid(); }},
        {"the units' start", [] { return Unit() != nullptr; }},
        {"the step family at the units' start",
         [] { return GetScriptVariableTable(kScrFamilyVariant).GetPrototypeCount() > 0; }},
        {"the service-test windows of a started unit", [] { return HasServiceTestWindows(); }},
        {"the units' menu host",
         [this] { return CInstrumentSystemBase::GetMenuHost() == app->GetMenuHub(); }},
        {"service mode from the settings", [] { return CInstrumentSystemBase::IsServiceMode(); }},
        {"the temperature-warning dialog",
         [this] { return DialogsOf(CT2FileSubsystem::kTempMonitorCommand) > 0; }},
        {"the sample-averaging dialog",
         [this] { return DialogsOf(CT2FileSubsystem::kSampleAveragingCommand) > 0; }},
        {"the SPC manager", [this] { return program->GetSPCManager() != nullptr; }},
        {"the method wizard", [this] { return OpensMethodWizard(); }},
        {"the default sample", [this] { return app->HasDefaultSubsets(); }},
        {"the user-defined report item",
         [] {
             // An empty maker stops at the first operand and is not called. Otherwise an item is
             // made from default arguments and its type is checked; the temporary that holds it
             // lives until the end of the expression, so the pointer from get() is valid for the
             // cast.
             const ReportItemMaker maker = UserDefinedMaker();
             return maker && dynamic_cast<NHgPoro::CUDRType*>(maker(SGraphItemArgs{}).get()) != nullptr;
         }},
        {"the sample header's program name",
         [this] { return GetSampleHeaderProgramName() == app->GetAppName(); }},
        {"the report windows", [] { return GetReportServices() != nullptr; }},
        {"the sample reports' sender",
         [] { return static_cast<bool>(Held<SampleReportSender>(SetSampleReportSender)); }},
        {"the file selectors' destinations",
         [] { return Held<IDestinationEditor*>(CFileSelector::SetDestinationEditor) != nullptr; }},
        {"the event-log report", [] { return NInstLog::GetLogReportServices() != nullptr; }},
    };
    // EXPECT inside the loop lets the remaining checks run after a failure, so one run names every
    // installation that is missing.
    for (const SInstallation& installation : installations)
        EXPECT_TRUE(installation.inEffect()) << installation.name << " is not in effect";
    // The document kinds, the default sample and the report items: a new sample has its report
    // items and a place for imported data.
    CT2Sample* sample = NewSample();
    // These two are ASSERTs because the lines after them go through the pointers; the last two
    // checks are independent and are both reported.
    ASSERT_NE(sample, nullptr) << "File > New Sample";
    ASSERT_NE(sample->GetReportOptions(), nullptr);
    EXPECT_NE(GetHgReportList(*sample->GetReportOptions()), nullptr) << "the sample's report items";
    EXPECT_NE(sample->GetReportOptions()->GetImportedSets(), nullptr) << "the imported data of its report";
}

// The question before the program closes while a unit is busy: answered No, the program stays.
TEST_F(ProgramCompositionTest, TheUnitsAreAskedBeforeTheProgramCloses) {
    ASSERT_TRUE(Start("T430"));
    Command(kLowPressureCommand);
    // Without a busy unit there would be no reason for the question, and the count below would
    // fail for another cause. This check tells the two apart.
    ASSERT_TRUE(IsRunOnceActive()) << "the open analysis window keeps the unit busy";
    // Made only now, so that messages shown during the start or by the analysis command are not
    // counted. It ends with the test body, before the fixture's destructor calls Stop(), so it
    // does not answer No while the program is being stopped.
    CNoAnswers answers;
    NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand);
    Settle();
    EXPECT_EQ(answers.questions, 1);
    EXPECT_NE(frame->GetSafeHwnd(), nullptr) << "the program stays";
}

// What each installation replaced, as a text that changes when the hook does.
std::vector<std::pair<const char*, std::function<std::string()>>> Hooks() {
    // Pointer hooks are told apart by address, so replacing one object by another shows. Entries
    // that use IsSet show only whether something is held: they suit a hook that is empty before
    // the program starts, since "set" before and "set" while running would read as no change.
    return {
        {"prepared data", [] { return IsSet(GetPreparedDataAccess().IsComplete()); }},
        {"sample services", [] { return Address(GetSampleServices()); }},
        {"container documents", [] { return Address(GetContainerDocuments()); }},
        {"editor frames",
         [] { return IsSet(Held<CCoordSubset::EditorFrameFactory>(CCoordSubset::SetEditorFrameFactory)); }},
        {"imported sets",
         [] {
             return IsSet(
                 Held<CT2ReportOptions::ImportedSetsFactory>(CT2ReportOptions::SetImportedSetsFactory));
         }},
        {"imported data access", [] { return Address(GetImportedPoreDataAccess()); }},
        {"service-test reports", [] { return Address(GetServiceTestSamples()); }},
        {"service-test types",
         [] {
             return IsSet(
                 static_cast<bool>(Held<ScrSampleFileTypesRegistrar>(SetScrSampleFileTypesRegistrar)));
         }},
        {"script opener", [] { return Address(GetScrScriptOpener()); }},
        {"service entries", [] { return Address(CInstrumentSystemBase::GetServiceEntries()); }},
        {"file families", [] { return Address(GetCurrentSubsetOptions().get()); }},
        {"sample reports", [] { return Address(Held<IT2SampleReports*>(SetT2SampleReports)); }},
        {"report list",
         [] {
             return IsSet(Held<CT2ReportOptions::ReportListFactory>(CT2ReportOptions::SetReportListFactory));
         }},
        {"user-defined report", [] { return IsSet(static_cast<bool>(UserDefinedMaker())); }},
        {"header program name", [] { return GetSampleHeaderProgramName().GetNarrow(); }},
        {"axis grid", [] { return IsSet(static_cast<bool>(Held<PreparedAxisGrid>(SetPreparedAxisGrid))); }},
        {"unit start", [] { return IsSet(static_cast<bool>(CInitStartupType::Get(0).GetUnitStart())); }},
        {"unit command value", [] { return std::to_string(CInitStartupType::Get(0).GetCommandValue()); }},
        {"step family",
         [] { return IsSet(static_cast<bool>(Held<TStepFamilyRegistration>(SetStepFamilyRegistration))); }},
        {"menu host", [] { return Address(CInstrumentSystemBase::GetMenuHost()); }},
        {"report services", [] { return Address(GetReportServices()); }},
        {"sample report sender",
         [] { return IsSet(static_cast<bool>(Held<SampleReportSender>(SetSampleReportSender))); }},
        {"selector destinations",
         [] { return Address(Held<IDestinationEditor*>(CFileSelector::SetDestinationEditor)); }},
        {"event-log report", [] { return Address(NInstLog::GetLogReportServices()); }},
    };
}

std::vector<std::string> HookStates() {
    std::vector<std::string> states;
    // Only the state is kept, not the name. The order is that of Hooks(), so the same index means
    // the same hook in each snapshot.
    for (const auto& [name, state] : Hooks())
        states.push_back(state());
    return states;
}

TEST_F(ProgramCompositionTest, EveryHookIsPutBackWhenTheProgramGoes) {
    // Three snapshots are compared. For the axis grid, none, set, none passes; none, none, none
    // fails as not installed; none, set, set fails as not put back.
    const std::vector<std::string> before = HookStates();
    ASSERT_TRUE(Start("T430"));
    const std::vector<std::string> running = HookStates();
    // The last snapshot must follow Stop(), while the fixture still exists; leaving the stop to
    // the destructor would be too late to compare.
    Stop();
    const std::vector<std::string> after = HookStates();
    const auto hooks = Hooks();
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        EXPECT_NE(running[i], before[i]) << hooks[i].first << " was not installed";
        EXPECT_EQ(after[i], before[i]) << hooks[i].first << " was not put back";
    }
}

// A composition without an application installs its hooks and puts them back all the same, and
// detaching twice is harmless.
TEST(ProgramCompositionAlone, PutsBackWhatItInstalledWithoutAnApplication) {
    const std::vector<std::string> before = HookStates();
    {
        CProgramComposition program;
        // These two checks show that something was installed. Without them, a composition that did
        // nothing would pass the comparison at the end.
        EXPECT_TRUE(GetPreparedDataAccess().IsComplete());
        EXPECT_NE(GetImportedPoreDataAccess(), nullptr);
        EXPECT_EQ(program.GetSPCManager(), nullptr);
        // The destructor still runs at the closing brace after both calls, so it too must leave
        // the hooks as they are. The comparison stands outside the block in order to cover it.
        program.Detach();
        program.Detach();
    }
    EXPECT_EQ(HookStates(), before);
}

} // namespace
