// The service windows in the whole program on the simulated unit of ./run.sh, opened through the
// unit's menu as an operator opens them and driven through their controls: evacuating the
// low-pressure side with settings of one's own, generating a pressure on either side, the
// schematic's servo-valve menu, and a unit found in a mass initialisation.
#include "../OperatorSupport.h"
#include "../endtoend/RunningProgram.h"
#include "ScriptRecords.h"
#include "UnitControllers.h"

#include "forms/fields/MMButtonField.h"
#include "forms/views/MMFormView.h"
#include "forms/views/TextView.h"
#include "forms/wizard/WizzardButtonView.h"
#include "instrument/manual/MCCtrlBitmap.h"
#include "instrument/manual/MCCtrlServoValve.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "instrument/windows/UnitWindowDesc.h"
#include "link/CommOperation.h"
#include "link/DT2Pressure.h"
#include "link/RecordBytes.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/MockPump.h"
#include "link/sim/SimInstrument.h"
#include "link/sim/SimulateOper.h"
#include "link/sim/SimulateScr.h"
#include "runs/service/EvacuateLPView.h"
#include "runs/service/EvacuateLPWizzard.h"
#include "runs/service/GenerateView.h"
#include "runs/service/GenerateWizzard.h"
#include "runs/service/MassInitController.h"
#include "runs/service/ServiceController.h"
#include "sample/conditions/SampleDescriptors.h"

#include <cmath>
#include <filesystem>

namespace {

// Runs the whole program on a simulated unit and follows an operation from the menu to the
// hardware and back. A menu command opens a service window, its wizard sends a script or a stop to
// the script end of one side, the simulated instrument acts on it, and the status record it
// produces comes back to the status panels. The tests look at both ends of this path: the messages
// and blocks the unit received, and the texts and button states on screen. Start must have
// succeeded before any helper is used, because they go through the running unit. The numbers here
// are menu offsets, added to the unit's command base, and message types.
constexpr UINT kEvacuate = 32, kGenerateLP = 33, kGenerateHP = 34, kLPMassInit = 37, kHPMassInit = 38;
constexpr UINT kLPAnalysis = 30, kLPReference = 40;
constexpr BYTE kDownload = 3, kStop = 9, kAbort = 10;

class ServiceEndToEndTest : public NEndToEnd::CRunningProgram {
protected:
    static CServiceController* Service(UINT offset) {
        return NServiceTest::ServiceControllerOf(Unit(), offset);
    }
    static CServiceWizzard& Wizard(UINT offset) { return Service(offset)->GetWizard(); }
    static CMassInitController* MassInit(bool highPressure) {
        return NServiceTest::MassInitControllerOf(Unit(), highPressure);
    }
    // Null when the unit was not started by the expected start-up object or does not run on the
    // demo hardware. End and the tests use the result directly, so they need a started demo unit.
    static CDemoPhysicalT300* Demo() {
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        return startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
    }
    // Script end 5 belongs to the high-pressure side and 4 to the low-pressure side.
    static CSimulateScr& End(bool highPressure) { return Demo()->GetScriptEnd(highPressure ? 5 : 4); }

    bool Greyed(UINT offset) {
        zMenu* menu = app->GetMenuHub();
        // The update event lets the menu's handlers set the item states anew; without it the state
        // read below could be that of an earlier moment.
        menu->Fire(menu, MENU_EVENT_UPDATE, 0);
        const UINT state = menu->GetMenuState(Unit()->GetConfig()->GetCommandBase() + offset, MF_BYCOMMAND);
        // An item that is not in the menu gives false, so a false result means "not greyed" and
        // not "present and enabled".
        return state != MENU_ITEM_NONE && (state & MF_GRAYED) != 0;
    }
    // Counts the messages whose whole text equals the string resource; a text with something added
    // to it does not match.
    int Shown(UINT id) const {
        int count = 0;
        for (const auto& [kind, text] : messages->shown)
            count += text == CStr(id) ? 1 : 0;
        return count;
    }
    static int RunOnceLevels() { return NRunsTest::RunOnceLevels(); }
    void Click(CWizzardHandler& wizard, int button) {
        // If the click helper fails, this returns before Settle, but the calling test carries on.
        ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(wizard, button));
        Settle();
    }
    // Null when the wizard shows something other than a form, as it does while an operation runs.
    // The form belongs to the open window, so it has to be fetched again after the window was
    // closed and reopened.
    static CMMFormView* Form(UINT offset) {
        return dynamic_cast<CMMFormView*>(Wizard(offset).GetCurrentView());
    }
    // Types over a field's text; the focus stays in the field.
    static void Type(CMMFormView& form, int controlId, const CStr& text) {
        CWnd* edit = form.GetDlgItem(controlId);
        ASSERT_NE(edit, nullptr) << controlId;
        edit->SetFocus();
        // Emptied first, so that the typed characters replace the old value instead of being added
        // to it.
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(text.Value());
        Settle();
    }
    // Searches depth first: a child is tested before its own children, and those before the next
    // sibling. A null parent gives null, and the first match wins.
    template <class T> static T* FindChild(CWnd* parent) {
        for (CWnd* child = parent ? parent->GetWindow(GW_CHILD) : nullptr; child;
             child = child->GetWindow(GW_HWNDNEXT)) {
            if (auto* found = dynamic_cast<T*>(child))
                return found;
            if (T* inner = FindChild<T>(child))
                return inner;
        }
        return nullptr;
    }
    // The wizard returns to idle some time after the stop was pressed, so the tests wait for the
    // state and fail if the limit passes first.
    bool WaitIdle(UINT offset) {
        return RunUntil([&] { return Wizard(offset).GetState() == CServiceWizzard::kIdle; }, 10'000);
    }
    // The panel of the unit's status window, which opens at the first start and stays.
    static CStatusView* UnitPanel() {
        for (const auto& controller : Unit()->GetControllers()) {
            // Controllers are matched by command offset. If the window is closed or is of another
            // frame type, the cast gives null, the loop goes on, and the result is null in the
            // end.
            if (controller->GetDesc().commandOffset != NUnitWindows::kStatusWindow.commandOffset)
                continue;
            if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
                return dynamic_cast<CStatusView*>(frame->GetPaneWindow(0));
        }
        return nullptr;
    }
    static CWnd* UnitPanelFrame() {
        for (const auto& controller : Unit()->GetControllers())
            if (controller->GetDesc().commandOffset == NUnitWindows::kStatusWindow.commandOffset)
                return controller->GetFrame();
        return nullptr;
    }
    // Each column of the panel says what the simulated unit's last status record says: state,
    // pressure and step.
    static void ExpectPanelShowsTheUnit(const char* when) {
        // Adds the phase to every failure message below, as the same checks run many times in one
        // test.
        SCOPED_TRACE(when);
        CStatusView* panel = UnitPanel();
        ASSERT_NE(panel, nullptr);
        const BYTE* status = Demo()->GetOperationEnd().GetStatusRecord();
        // The record is raw bytes; both readers take a byte offset and load four bytes from there.
        const auto word = [status](UINT offset) { return NRecordBytes::Load<DWORD>(status + offset); };
        const auto real = [status](UINT offset) { return NRecordBytes::Load<float>(status + offset); };
        const CStatusView::SColumn& lp = panel->GetColumn(0);
        const CStatusView::SColumn& hp = panel->GetColumn(1);
        // The expected texts are made from the record with the same formatting functions the
        // program offers, so the comparison concerns the values and does not fix the wording.
        EXPECT_EQ(lp.state, CStatusView::GetStateText(word(CSimulateOper::kLPState)));
        EXPECT_EQ(hp.state, CStatusView::GetStateText(word(CSimulateOper::kHPState)));
        // The low-pressure text depends on a second value: a source word other than zero is passed
        // as true and selects the format.
        EXPECT_EQ(lp.pressure, CCommOperation::FormatLowPressure(word(CSimulateOper::kLPSource) != 0,
                                                                 real(CSimulateOper::kLPPressure)));
        EXPECT_EQ(hp.pressure, CCommOperation::FormatHighPressure(real(CSimulateOper::kHPPressure)));
        EXPECT_EQ(lp.step, CStatusView::GetStepText(status + CSimulateOper::kLPStep));
        EXPECT_EQ(hp.step, CStatusView::GetStepText(status + CSimulateOper::kHPStep));
        // The record carries what the hardware holds.
        EXPECT_NEAR(real(CSimulateOper::kLPPressure), Demo()->GetInstrument().GetGaugePressure(), 0.5);
        EXPECT_NEAR(real(CSimulateOper::kHPPressure), Demo()->GetInstrument().GetPump().GetPressure(), 60.0);
    }
    // A picture of the unit's status window for a person to look at.
    static void ShootPanel(const std::string& name) {
        // Does nothing if the folder is already there, so each picture can call it.
        std::filesystem::create_directories(kShots);
        if (CWnd* frame = UnitPanelFrame())
            Snapshot(*frame, kShots + name);
    }
    // The closing slash is needed, because the picture's name is appended directly.
    static inline const std::string kShots = "/tmp/hgtools/shots/";
};

} // namespace

TEST_F(ServiceEndToEndTest, AnEvacuationWithEditedSettingsFromTheMenuToTheStop) {
    ASSERT_TRUE(Start("T410"));
    auto& wizard = dynamic_cast<CEvacuateLPWizzard&>(Wizard(kEvacuate));
    EXPECT_TRUE(wizard.GetSettings() == CLPEvacuation()) << "a fresh unit has the defaults";
    Command(kEvacuate);
    ASSERT_NE(Service(kEvacuate)->GetFrame(), nullptr);
    CMMFormView* form = Form(kEvacuate);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTemplateId(), 30047);
    EXPECT_EQ(form->IsDlgButtonChecked(2331), 1u) << "the default preset is offered";
    Snapshot(*Service(kEvacuate)->GetFrame(), "service_evacuate_setup.png");

    // Custom values: a rate and a time, Start pressed with Enter from the time field.
    NPlatform::SimulateClick(form->GetDlgItem(2332));
    Settle();
    const auto& rates = DHGEvacRate::Formatter();
    // A quarter of the way up the allowed range, so it stays inside the limits whatever they are;
    // a range of 0 to 8 would give 2.
    const double rate = rates.GetMinimum() + (rates.GetMaximum() - rates.GetMinimum()) / 4;
    DHGEvacRate typedRate;
    typedRate.SetValue(rate);
    // What the operator types is the value as the field shows it.
    const CStr rateText = typedRate.FormatForEdit().Trim();
    // Formatting may round the value. Reading the text back makes typedRate equal to what the
    // field will parse, and the comparison with the unit's block below relies on that.
    typedRate.SetFromText(rateText);
    Type(*form, 1401, rateText);
    Type(*form, 1413, CStr(u"7"));
    ASSERT_TRUE(wizard.IsButtonActive(0)) << "no field error";
    // The key goes to the window with the focus, which Type left in the time field.
    NPlatform::SimulateKey(VK_RETURN);
    Settle();
    ASSERT_EQ(wizard.GetState(), CServiceWizzard::kRunning) << "Enter pressed Start";
    EXPECT_EQ(End(false).GetMessageCount(kDownload), 1u);

    Advance(3000);
    const auto block = Demo()->GetOperationEnd().GetEvacuationBlock();
    // The block the unit received starts with the rate as a float and holds the time in
    // milliseconds at byte 24. The 7 minutes typed must arrive as 7 times 60,000, which is
    // 420,000.
    EXPECT_NEAR(NRecordBytes::Load<float>(block.data()), static_cast<float>(typedRate.GetValue()), 1e-6);
    EXPECT_EQ(NRecordBytes::Load<std::uint32_t>(block.data() + 24), 7u * 60'000u) << "the typed time";
    const BYTE* status = Demo()->GetOperationEnd().GetStatusRecord();
    EXPECT_EQ(NRecordBytes::Load<DWORD>(status + CSimulateOper::kLPStep), CSimulateOper::kStepEvacuate);
    auto* view = dynamic_cast<CEvacuateLPView*>(wizard.GetCurrentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetControlText(CEvacuateLPView::kHeadline), CStr(CEvacuateLPView::kIdsEvacuating));
    EXPECT_FALSE(view->GetControlText(CEvacuateLPView::kFirstReading).IsEmpty());
    EXPECT_FALSE(view->GetControlText(CEvacuateLPView::kSecondReading).IsEmpty());
    CStatusView* panel = Service(kEvacuate)->GetServiceFrame()->GetStatusPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetColumn(0).step, CStatusView::GetStepText(status + CSimulateOper::kLPStep))
        << "the status panel shows the evacuation step";
    // Position 0 means that the text begins with these words; the rate that follows is left open.
    EXPECT_EQ(panel->GetColumn(0).step.Find(u"Evacuating at "), 0) << panel->GetColumn(0).step.GetNarrow();
    Snapshot(*Service(kEvacuate)->GetFrame(), "service_evacuate_running.png");

    EXPECT_TRUE(Greyed(kLPAnalysis));
    EXPECT_TRUE(Greyed(kLPReference));
    EXPECT_FALSE(Greyed(kEvacuate));
    // The command is sent although its item is greyed. It must be answered with message 1994, and
    // the run-once level stays at 1, so no second operation was started.
    Command(kLPAnalysis);
    EXPECT_EQ(Shown(1994), 1);
    EXPECT_EQ(RunOnceLevels(), 1);

    Click(wizard, 3);
    ASSERT_TRUE(WaitIdle(kEvacuate));
    // One stop and one abort: the stop ends the script, and the abort clears its finished state,
    // which leaves the run state at 0.
    EXPECT_EQ(End(false).GetMessageCount(kStop), 1u);
    EXPECT_EQ(End(false).GetMessageCount(kAbort), 1u);
    EXPECT_EQ(End(false).GetRunState(), 0);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);
    Settle();
    EXPECT_EQ(Service(kEvacuate)->GetFrame(), nullptr);

    // Reopened: the edited settings.
    Command(kEvacuate);
    // The earlier form went away with its window, so the pointer is fetched anew.
    form = Form(kEvacuate);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(wizard.GetSettings().GetChoice(), EVAC_CUSTOM);
    EXPECT_EQ(wizard.GetSettings().GetEvacTime().GetValue(), 7);
    EXPECT_EQ(CStr(form->GetDlgItemText(1413)).Trim(), CStr(u"7"));
    // Nothing runs this time; button 3 just leaves the setup window.
    Click(wizard, 3);
}

TEST_F(ServiceEndToEndTest, WhileAnEvacuationRunsTheExitQuestionAndAValveOperatedNameIt) {
    // Has to be set before Start, which takes the extra settings along.
    privateLines = "StartServiceMode=1\n";
    ASSERT_TRUE(Start("T410"));
    Command(kEvacuate);
    ASSERT_NE(Form(kEvacuate), nullptr);
    Click(Wizard(kEvacuate), 0);
    ASSERT_EQ(Wizard(kEvacuate).GetState(), CServiceWizzard::kRunning);
    // Emptied before the new object is made. A single reset with the new object would construct
    // that one first and destroy the old one afterwards, so the old one's clean-up would come
    // after the new one's set-up.
    messages.reset();
    auto* answers = new NRunsTest::CScriptedAnswers({UMK_YES_NO});
    // One answer for each of the two questions below. The value 1 is No, so the program stays open
    // and the evacuation goes on.
    answers->answers = {1, 1};
    messages.reset(answers);
    const CStr title = Service(kEvacuate)->GetTitle();

    EXPECT_FALSE(CInitStartupType::CanCloseUnits(0)) << "No keeps the program open";
    ASSERT_EQ(answers->Count(UMK_YES_NO), 1);
    // The latest message is the last in the list; it has to contain the title of the window whose
    // operation is running.
    EXPECT_GE(answers->shown.back().second.Find(title), 0) << answers->shown.back().second.GetNarrow();

    // Manual control on: a valve double-clicked in the instrument window asks first, naming it.
    Command(static_cast<int>(CInstrumentSystemBase::kManualControlOffset));
    CManualControlViewT300* schematic = nullptr;
    for (const auto& controller : Unit()->GetControllers()) {
        // The instrument window is recognised by the address of its description, and a closed or
        // different frame leaves the pointer null.
        auto* window = &controller->GetDesc() == &NUnitWindows::kInstrumentWindow
                           ? dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame())
                           : nullptr;
        if (window)
            schematic = dynamic_cast<CManualControlViewT300*>(window->GetPaneWindow(0));
    }
    ASSERT_NE(schematic, nullptr);
    CMCCtrlBitmap* valve = schematic->FindWidget('V', 1);
    ASSERT_NE(valve, nullptr);
    // The widget is drawn inside the schematic and is not a window of its own, so the double-click
    // goes to the schematic at the middle of the valve's rectangle.
    NPlatform::SimulateDoubleClickAt(schematic, valve->GetRect().CenterPoint());
    Settle();
    // The count is now 2, so the valve brought up a question of its own.
    ASSERT_EQ(answers->Count(UMK_YES_NO), 2);
    EXPECT_GE(answers->shown.back().second.Find(title), 0) << answers->shown.back().second.GetNarrow();

    // The evacuation is still running after both refusals, so it is stopped here before the
    // program ends.
    Click(Wizard(kEvacuate), 3);
    ASSERT_TRUE(WaitIdle(kEvacuate));
}

TEST_F(ServiceEndToEndTest, GeneratingAPressureOnEachSide) {
    ASSERT_TRUE(Start("T410"));
    // What differs between the sides: the menu offset, the text typed and its value, the types of
    // the two script records, and the step text expected in the panel.
    struct SCase {
        UINT offset;
        bool highPressure;
        const char16_t* typed;
        double target;
        int stateRecord;
        int targetRecord;
        const char16_t* step;
    };
    for (const SCase& c :
         {SCase{kGenerateLP, false, u"30", 30.0, 27, 13, u"Generating low pressure to 30.00 psia"},
          SCase{kGenerateHP, true, u"2000", 2000.0, 28, 14, u"Generating high pressure to 2,000.00 psia"}}) {
        SCOPED_TRACE(c.offset);
        Command(c.offset);
        CMMFormView* form = Form(c.offset);
        ASSERT_NE(form, nullptr);
        // The cast holds for both offsets, so one set of checks serves both sides.
        auto& wizard = dynamic_cast<CGenerateLPWizzard&>(Wizard(c.offset));
        EXPECT_DOUBLE_EQ(wizard.GetTarget().GetValue(), 14.7) << "a fresh unit offers 14.7";
        EXPECT_NE(form->GetDlgItemText(CGenerateLPWizzard::kTargetField).find(u"14.7"), std::u16string::npos);
        Snapshot(*Service(c.offset)->GetFrame(),
                 std::string("service_generate_") + (c.highPressure ? "hp" : "lp") + "_setup.png");
        Type(*form, CGenerateLPWizzard::kTargetField, CStr(c.typed));
        Click(wizard, 0);
        ASSERT_EQ(wizard.GetState(), CServiceWizzard::kRunning);
        const auto records = NServiceTest::RecordsOf(End(c.highPressure).GetLastScript());
        // Must hold before the records are indexed. The script is a leading record of type 0x7FF1,
        // then the state and then the target; for 30 psia on the low side these are type 27 with
        // the integer 2 and type 13 with the double 30.0.
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].type, 0x7FF1);
        EXPECT_EQ(records[1].type, c.stateRecord);
        EXPECT_EQ(NRecordBytes::Load<std::int32_t>(records[1].payload.data()), 2);
        EXPECT_EQ(records[2].type, c.targetRecord);
        EXPECT_DOUBLE_EQ(NRecordBytes::Load<double>(records[2].payload.data()), c.target);

        auto* view = dynamic_cast<CEvacuateLPView*>(wizard.GetCurrentView());
        ASSERT_NE(view, nullptr);
        DT2Pressure shown;
        // The target is formatted in the user's unit, and the headline only has to contain that
        // text.
        shown.SetValue(c.target);
        EXPECT_NE(
            view->GetControlText(CEvacuateLPView::kHeadline).Value().find(shown.FormatForDisplay().Value()),
            std::u16string::npos);
        Advance(1000);
        // Two readings taken 10 seconds apart must differ, which shows that the view follows the
        // unit and does not just display the value it started with.
        const CStr early = view->GetControlText(CEvacuateLPView::kFirstReading);
        Advance(10'000);
        const CStr later = view->GetControlText(CEvacuateLPView::kFirstReading);
        EXPECT_FALSE(later.IsEmpty());
        EXPECT_NE(early, later) << "the live pressure moves";
        // The window's status panel says what the unit does, with the target in the user's unit.
        CStatusView* panel = Service(c.offset)->GetServiceFrame()->GetStatusPanel();
        ASSERT_NE(panel, nullptr);
        // Column 0 of the panel is the low-pressure side and column 1 the high-pressure side.
        EXPECT_EQ(panel->GetColumn(c.highPressure ? 1 : 0).step, CStr(c.step));
        Snapshot(*Service(c.offset)->GetFrame(),
                 std::string("service_generate_") + (c.highPressure ? "hp" : "lp") + "_running.png");
        // The side has to be released before the next case starts, because the run-once level is
        // expected to be back at 0 after each one.
        Click(wizard, 3);
        ASSERT_TRUE(WaitIdle(c.offset));
        EXPECT_FALSE(c.highPressure ? Unit()->GetConfig()->IsHPBusy() : Unit()->GetConfig()->IsLPBusy());
        EXPECT_EQ(RunOnceLevels(), 0);
    }
}

TEST_F(ServiceEndToEndTest, TheSchematicsServoValveMenuOpensTheLowPressureWindows) {
    ASSERT_TRUE(Start("T410"));
    CManualControlViewT300* schematic = nullptr;
    for (const auto& controller : Unit()->GetControllers()) {
        // Takes the controller with offset 1 that has an open window; the schematic may sit at any
        // depth inside that frame, hence the search.
        if (controller->GetDesc().commandOffset != 1 || !controller->GetFrame())
            continue;
        schematic = FindChild<CManualControlViewT300>(controller->GetFrame());
    }
    ASSERT_NE(schematic, nullptr) << "the instrument window shows the schematic";
    CMCControl* servo = schematic->FindWidget('S', 1);
    ASSERT_NE(servo, nullptr);
    // Calls the widget's command handler directly, as choosing the entry in its menu would.
    servo->OnCommand(CMCCtrlServoValve::kCmdGenerateLP, schematic);
    Settle();
    EXPECT_NE(Service(kGenerateLP)->GetFrame(), nullptr);
    // Leaves the generating window before the evacuation window is asked for, so the two do not
    // overlap.
    Click(Wizard(kGenerateLP), 3);
    servo->OnCommand(CMCCtrlServoValve::kCmdEvacuateLP, schematic);
    Settle();
    EXPECT_NE(Service(kEvacuate)->GetFrame(), nullptr);
    Click(Wizard(kEvacuate), 3);
}

TEST_F(ServiceEndToEndTest, AUnitFoundInAMassInitialisation) {
    // The second argument adds a setting for the unit, so the unit is already in the mass
    // initialisation when the program finds it.
    ASSERT_TRUE(Start("T410", "SimLPMassInit=1\n"));
    Settle();
    CMassInitController* lp = MassInit(false);
    ASSERT_NE(lp, nullptr);
    ASSERT_NE(lp->GetFrame(), nullptr) << "the window opened by itself";
    auto* text = dynamic_cast<CTextView*>(lp->GetMonitor().GetCurrentView());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), CStr(30276));
    EXPECT_FALSE(lp->GetMonitor().IsButtonActive(0));
    // The start-up must leave the running script alone; a stop counted here would have ended the
    // mass initialisation before the operator did anything.
    EXPECT_EQ(End(false).GetMessageCount(kStop), 0u) << "no running-scripts question stopped it";
    Snapshot(*lp->GetFrame(), "service_lp_mass_init_program.png");
    // Everything that needs the low-pressure side is greyed, while generating on the free
    // high-pressure side stays possible.
    for (UINT offset : {kLPAnalysis, kLPReference, kEvacuate, kGenerateLP})
        EXPECT_TRUE(Greyed(offset)) << offset;
    EXPECT_FALSE(Greyed(kGenerateHP));
    EXPECT_EQ(RunOnceLevels(), 1);

    Click(lp->GetMonitor(), 3);
    ASSERT_TRUE(RunUntil([&] { return !lp->GetMonitor().IsActive(); }, 10'000));
    EXPECT_EQ(End(false).GetMessageCount(kStop), 1u);
    EXPECT_EQ(End(false).GetMessageCount(kAbort), 1u);
    // The monitor is inactive before its window is gone; the close goes through the message queue.
    Settle();
    EXPECT_EQ(lp->GetFrame(), nullptr);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);

    // The high-pressure monitor stays inactive: its window has no view and closes quietly.
    CMassInitController* hp = MassInit(true);
    Command(kHPMassInit);
    ASSERT_NE(hp->GetFrame(), nullptr);
    EXPECT_EQ(hp->GetMonitor().GetCurrentView(), nullptr);
    // Button 0 and the closing of the window must both stay silent, which the sum of stops and
    // aborts shows at the end.
    Click(hp->GetMonitor(), 0);
    hp->GetFrame()->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(hp->GetFrame(), nullptr);
    EXPECT_EQ(End(true).GetMessageCount(kStop) + End(true).GetMessageCount(kAbort), 0u);
    (void)kLPMassInit;
}

TEST_F(ServiceEndToEndTest, TheUnitsStatusPanelShowsWhatTheUnitHoldsAndDoes) {
    ASSERT_TRUE(Start("T410"));
    // Gives the unit time to send a status record and the panel time to show it.
    Advance(2000);
    ASSERT_NE(UnitPanel(), nullptr) << "the status window opens at the first start";
    ExpectPanelShowsTheUnit("idle");
    EXPECT_EQ(UnitPanel()->GetColumn(0).state, CStatusView::GetStateText(0));
    EXPECT_NEAR(Demo()->GetInstrument().GetGaugePressure(), 14.7, 0.5);
    ShootPanel("panel_idle.png");

    // Both sides generate: 5 psia and 2,000 psia held, outside any analysis.
    struct SGenerate {
        UINT offset;
        const char16_t* typed;
    };
    // The low side is left running while the high side is started, so both hold their pressure at
    // the same time.
    for (const SGenerate& g : {SGenerate{kGenerateLP, u"5"}, SGenerate{kGenerateHP, u"2000"}}) {
        Command(g.offset);
        CMMFormView* form = Form(g.offset);
        ASSERT_NE(form, nullptr);
        Type(*form, CGenerateLPWizzard::kTargetField, CStr(g.typed));
        Click(Wizard(g.offset), 0);
        ASSERT_EQ(Wizard(g.offset).GetState(), CServiceWizzard::kRunning);
    }
    CSimInstrument& unit = Demo()->GetInstrument();
    // Waits for the hardware itself to reach both targets, within 0.01 psia on the low side and 1
    // psia on the high side, before the panel is judged.
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::abs(unit.GetGaugePressure() - 5.0) < 0.01 &&
                   std::abs(unit.GetPump().GetPressure() - 2000.0) < 1.0;
        },
        120'000));
    // The hardware has arrived, but the record and the panel follow a little later.
    Advance(1000);
    ExpectPanelShowsTheUnit("generating");
    // State 2 is the one the generating script sets; 0 is idle, and 3 appears below while
    // evacuating.
    EXPECT_EQ(UnitPanel()->GetColumn(0).state, CStatusView::GetStateText(2));
    EXPECT_EQ(UnitPanel()->GetColumn(1).state, CStatusView::GetStateText(2));
    EXPECT_EQ(UnitPanel()->GetColumn(0).pressure, CCommOperation::FormatLowPressure(true, 5.0f));
    ShootPanel("panel_generating.png");

    // Stopped: the side is idle again and its step is gone; the pressure stays where it stood.
    Click(Wizard(kGenerateHP), 3);
    ASSERT_TRUE(WaitIdle(kGenerateHP));
    Advance(1000);
    ExpectPanelShowsTheUnit("HP stopped");
    EXPECT_EQ(UnitPanel()->GetColumn(1).state, CStatusView::GetStateText(0));
    EXPECT_EQ(UnitPanel()->GetColumn(0).state, CStatusView::GetStateText(2)) << "LP still generates";
    Click(Wizard(kGenerateLP), 3);
    ASSERT_TRUE(WaitIdle(kGenerateLP));
    Advance(1000);
    ExpectPanelShowsTheUnit("both stopped");
    EXPECT_EQ(UnitPanel()->GetColumn(0).state, CStatusView::GetStateText(0));
    ShootPanel("panel_stopped.png");

    // Evacuating with the default settings from atmosphere: the pressure falls at the set rate.
    const double start = 14.69;
    // The low side was left near 5 psia, so the gauge is set back to near atmosphere to give the
    // evacuation a known start.
    unit.SetGaugePressure(start);
    Command(kEvacuate);
    ASSERT_NE(Form(kEvacuate), nullptr);
    Click(Wizard(kEvacuate), 0);
    ASSERT_EQ(Wizard(kEvacuate).GetState(), CServiceWizzard::kRunning);
    Advance(30'000);
    // The rate is read from the block the unit received, so the check follows the default settings
    // whatever they are.
    const float rate = NRecordBytes::Load<float>(Demo()->GetOperationEnd().GetEvacuationBlock().data());
    ASSERT_GT(rate, 0.0f);
    // 30 seconds are half a minute, so the pressure should have fallen by half the rate per
    // minute. At 2 psia/min that is 14.69 - 1.0 = 13.69, give or take 0.1, which is the fall of 3
    // seconds.
    EXPECT_NEAR(unit.GetGaugePressure(), start - rate * 0.5, rate * 0.05)
        << "30 s at " << rate << " psia/min";
    ExpectPanelShowsTheUnit("evacuating");
    EXPECT_EQ(UnitPanel()->GetColumn(0).state, CStatusView::GetStateText(3));
    ShootPanel("panel_evacuating.png");
    Click(Wizard(kEvacuate), 3);
    ASSERT_TRUE(WaitIdle(kEvacuate));
    Advance(1000);
    ExpectPanelShowsTheUnit("evacuation stopped");
    EXPECT_EQ(UnitPanel()->GetColumn(0).state, CStatusView::GetStateText(0));
}
