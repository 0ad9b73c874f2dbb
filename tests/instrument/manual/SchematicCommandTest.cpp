// What the schematic's widgets send: the exact record scripts of the valve, servo-valve and pump
// operations, the values asked for in their dialogs, the menus' item states, and the unit commands
// the servo valve posts to the main window.
#include "../ManualTestSupport.h"

#include "app/OptionKeyNotify.h"
#include "instrument/manual/MCCtrl3WayValve.h"
#include "instrument/manual/MCCtrlServoPump.h"
#include "instrument/manual/MCCtrlServoValve.h"
#include "instrument/manual/MCCtrlValveT3.h"
#include "link/DLowPressure.h"
#include "link/DServoPumpPress.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/ScriptedDialogRunner.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NManualTest;
using namespace NManualStatus;

namespace {

// Records of a script: type and payload bytes each.
struct SRecordView {
    // The payload leaves out the eight header bytes, so a record without data has an empty one.
    int type;
    Bytes payload;
};

// Splits a script into its records: a four-byte type, a four-byte length and then the payload. The
// length counts the payload only, so a record with length 8 takes 16 bytes. A remainder shorter
// than a header ends the loop.
std::vector<SRecordView> Records(const Bytes& script) {
    std::vector<SRecordView> records;
    std::size_t at = 0;
    while (at + 8 <= script.size()) {
        INT type = 0, length = 0;
        // Copied byte by byte because a record may start at any offset in the vector; the numbers
        // are read in the machine's own byte order.
        std::memcpy(&type, script.data() + at, 4);
        std::memcpy(&length, script.data() + at + 4, 4);
        at += 8;
        records.push_back({type, Bytes(script.begin() + at, script.begin() + at + length)});
        at += static_cast<std::size_t>(length);
    }
    return records;
}

// Keeps only the order of the records, for tests where the sequence matters and the values are
// checked apart.
std::vector<int> Types(const Bytes& script) {
    std::vector<int> types;
    for (const auto& record : Records(script))
        types.push_back(record.type);
    return types;
}

// Reads the first eight bytes; the payload must be at least that long.
double DoubleOf(const Bytes& payload) {
    double value = 0;
    std::memcpy(&value, payload.data(), sizeof value);
    return value;
}

// The offset is in bytes, so the second number of a payload is at 4.
INT IntOf(const Bytes& payload, std::size_t offset = 0) {
    INT value = 0;
    std::memcpy(&value, payload.data() + offset, sizeof value);
    return value;
}

// The scope puts the scripted runner in place of real dialogs for the life of the fixture. It is
// declared after the runner, so it is built later and taken down earlier than the runner it refers
// to. The link also belongs to the fixture and so outlives the view, a local of the test that
// points to its channel.
class SchematicCommands : public testing::Test {
protected:
    SchematicCommands() : m_scope(runner) {}
    // The option flag is not part of the fixture and would carry over into the next test; clearing
    // it here also covers a test that stops early at an ASSERT.
    ~SchematicCommands() override { ClearOptionKeyFlag(kOptionKeyServiceMode); }

    // The config is kept as well as passed on, so a test can mark a pressure side busy or ask for
    // the command base after the view exists. Each call replaces the fixture's pointer with a new
    // config.
    std::unique_ptr<CManualControlViewT300> Make(int model = 5) {
        config = Config(model);
        return std::make_unique<CManualControlViewT300>(nullptr, &link.channel, config,
                                                        CRect(0, 0, 700, 300));
    }
    // The next dialog gets text typed into its numeric field, the radio button clicked (when not
    // 0) and then OK or Cancel.
    void Answer(std::u16string text, int radio, bool ok) {
        // The handler runs only when the dialog opens, so Answer has to come before the call that
        // opens it. The arguments are captured by copy because Answer has returned by then.
        runner.OnNextDialog([=, this](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            // Read before anything is typed, so it holds the value the dialog itself proposed.
            // Each dialog overwrites it, and a test sees the value of the last one.
            shownValue = dialog.GetDlgItem(102)->GetWindowText();
            if (radio)
                NPlatform::SimulateClick(dialog.GetDlgItem(radio));
            CWnd* edit = dialog.GetDlgItem(102);
            edit->SetFocus();
            // The proposed value is emptied first; otherwise the typed digits would be added to
            // it.
            edit->SetWindowText(u"");
            NPlatform::SimulateTyping(text);
            NPlatform::SimulateClick(dialog.GetDlgItem(ok ? IDOK : IDCANCEL));
            // The button clicked above decides the outcome, not this value: tests that answer with
            // OK expect their command to be sent although IDCANCEL is returned here.
            return IDCANCEL;
        });
    }

    SManualLink link;
    std::shared_ptr<CInstConfigT410> config;
    NPlatform::CScriptedDialogRunner runner;
    std::u16string shownValue;

private:
    NPlatform::CScopedDialogRunner m_scope;
};

TEST_F(SchematicCommands, ValveOpensClosesAndPulsesByItsNumber) {
    auto view = Make();
    // The cast relies on the layout letter, as 'V' stands for the isolation valves; the key is the
    // valve number that goes into the records.
    auto* valve = static_cast<CMCCtrlValveT3*>(view->FindWidget('V', 4));
    valve->Activate(view.get());
    // Activate chooses by the state the unit last reported, not by the last command sent. Without
    // this record the second Activate would open the valve again instead of closing it.
    link.Deliver(SRecord().Valve(4, 1).bytes);
    valve->Activate(view.get());
    valve->OnKey('P');
    valve->OnCommand(CMCCtrlValve::kCmdOpen, view.get());
    valve->OnCommand(CMCCtrlValve::kCmdClose, view.get());
    valve->OnCommand(CMCCtrlValve::kCmdPulse, view.get());
    // An unknown command sends nothing: the seven calls leave six scripts.
    valve->OnCommand(9999, view.get());
    const Bytes open{0, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    const Bytes close{1, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    Bytes pulse = open;
    // A pulse is one script of three records: open, a record of type 22 carrying 200, and close.
    // Sent as one, its steps cannot be separated by another command.
    pulse.insert(pulse.end(), {22, 0, 0, 0, 8, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0});
    pulse.insert(pulse.end(), close.begin(), close.end());
    EXPECT_EQ(link.Commands(), (std::vector<Bytes>{open, close, pulse, open, close, pulse}));
}

TEST_F(SchematicCommands, ThreeWayValvePulsesWithoutAWait) {
    auto view = Make();
    auto* valve = static_cast<CMCCtrl3WayValve*>(view->FindWidget('I', 7));
    valve->OnKey('P');
    valve->Activate(view.get());
    const auto commands = link.Commands();
    ASSERT_EQ(commands.size(), 2u);
    // Open is followed directly by close, where the isolation valve has a third record between
    // them.
    EXPECT_EQ(Types(commands[0]), (std::vector<int>{MRT_VALVE_OPEN, MRT_VALVE_CLOSE}));
    EXPECT_EQ(IntOf(Records(commands[0])[1].payload), 7);
    // Nothing has been reported for the valve, which counts as closed, so the double-click opens
    // it.
    EXPECT_EQ(commands[1], Script(NManualCommands::OpenValve(7)));
}

TEST_F(SchematicCommands, ServoValveIsSwitchedOffOrSetThroughItsDialog) {
    auto view = Make();
    auto* servo = static_cast<CMCCtrlServoValve*>(view->FindWidget('S', 1));
    // Off: double-click asks for the target; lowering chosen.
    Answer(u"20", 101, true);
    servo->Activate(view.get());
    // On and lowering: double-click switches it off; the dialog starts at lowering.
    link.Deliver(SRecord().Int(kLPServoOn, 1).Float(kLPServoTarget, 60.0f).bytes);
    // With the servo reported as on, this sends the off command without a dialog, which is why
    // only two dialogs are counted below.
    servo->Activate(view.get());
    Answer(u"5", 0, false);
    servo->OnCommand(CMCCtrlServoValve::kCmdSet, view.get());
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{30029, 30029}));

    const auto commands = link.Commands();
    ASSERT_EQ(commands.size(), 2u);
    // The servo is disabled first and enabled last, with 0 and 1 as payloads, so the new target
    // and direction are set while it is off.
    EXPECT_EQ(Types(commands[0]), (std::vector<int>{MRT_LP_SERVO_ENABLE, MRT_LP_SERVO_TARGET,
                                                    MRT_LP_SERVO_LOWER, MRT_LP_SERVO_ENABLE}));
    const auto records = Records(commands[0]);
    EXPECT_EQ(IntOf(records[0].payload), 0);
    // The 20 is typed in the display unit; the record carries it converted to the base unit as a
    // double.
    EXPECT_NEAR(DoubleOf(records[1].payload), DLowPressure::Formatter().ToBase(20.0), 1e-9);
    EXPECT_EQ(IntOf(records[3].payload), 1);
    EXPECT_EQ(commands[1], Script(NManualCommands::LPServoOff()));
    // A target outside the limits is shown at the nearest limit.
    EXPECT_NE(shownValue.find(u"50.00"), std::u16string::npos);
}

TEST_F(SchematicCommands, PumpTargetZeroStopsAndRunsDownInsteadOfATarget) {
    auto view = Make();
    auto* pump = static_cast<CMCCtrlServoPump*>(view->FindWidget('U', 1));
    Answer(u"0", 0, true);
    pump->Activate(view.get());
    Answer(u"25000", 0, true);
    pump->OnCommand(CMCCtrlServoPump::kCmdSetTarget, view.get());
    Answer(u"100", 0, false);
    pump->OnCommand(CMCCtrlServoPump::kCmdSetTarget, view.get());
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{30030, 30030, 30030}));

    const auto commands = link.Commands();
    // Three dialogs but two scripts, because the cancelled one sends nothing.
    ASSERT_EQ(commands.size(), 2u);
    // Two records without payload, types 7 and 10: a target of 0 leaves out the target record
    // altogether.
    EXPECT_EQ(commands[0], (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Types(commands[1]), (std::vector<int>{MRT_HP_PUMP_STOP, MRT_HP_PUMP_TARGET}));
    EXPECT_NEAR(DoubleOf(Records(commands[1])[1].payload), DServoPumpPress::Formatter().ToBase(25000.0),
                1e-6);
}

TEST_F(SchematicCommands, RunningPumpIsStoppedAndFixedPowerGoesUpOrDown) {
    auto view = Make();
    auto* pump = static_cast<CMCCtrlServoPump*>(view->FindWidget('U', 1));
    // Direction 0 is down and 1 is up, in the reported state as in the command.
    link.Deliver(SRecord().Int(kHPPumpRunning, 1).Int(kHPPumpDirection, 0).Int(kHPPumpPower, 30).bytes);
    pump->Activate(view.get());
    // Running down: the dialog starts at down and at the reported power.
    Answer(u"45", 0, true);
    // The answer touched no radio button, so the 0 in the expected command comes from the
    // direction the dialog started with.
    pump->OnCommand(CMCCtrlServoPump::kCmdFixedPower, view.get());
    EXPECT_EQ(shownValue.find(u"30") != std::u16string::npos, true);
    Answer(u"60", 100, true);
    pump->OnCommand(CMCCtrlServoPump::kCmdFixedPower, view.get());
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{30032, 30032}));

    const auto commands = link.Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], Script(NManualCommands::HPPumpStop()));
    EXPECT_EQ(commands[1], Script(NManualCommands::HPPumpFixedPower(45, 0)));
    EXPECT_EQ(commands[2], Script(NManualCommands::HPPumpFixedPower(60, 1)));
    // The same script byte by byte, so that a change inside the command builder shows up too: type
    // 7 with no payload, then type 12 with eight bytes holding 60 and 1.
    EXPECT_EQ(commands[2], (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 8, 0, 0, 0, 60, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(SchematicCommands, HighestPumpTargetDependsOnTheModel) {
    // Codes 0, 1, 4, 5 and 8 share the lower limit, 2, 3, 6 and 7 the higher one, so the limit
    // cannot be taken from the order of the codes.
    for (int model : {0, 1, 4, 5, 8})
        EXPECT_EQ(CMCCtrlServoPump::GetMaxHighPressure(Config(model).get()), 33500.0) << model;
    for (int model : {2, 3, 6, 7})
        EXPECT_EQ(CMCCtrlServoPump::GetMaxHighPressure(Config(model).get()), 61000.0) << model;
}

TEST_F(SchematicCommands, MenusGreyWhatTheStateRulesOut) {
    auto view = Make();
    // Loads the menu afresh on every call, so an item greyed by an earlier PrepareMenu cannot pass
    // for the result of this one.
    auto state = [](UINT menuId, CMCControl* widget, UINT item) {
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(menuId));
        CMenu* popup = menu.GetSubMenu(0);
        widget->PrepareMenu(popup);
        return (popup->GetMenuState(item, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    CMCControl* valve = view->FindWidget('V', 1);
    EXPECT_EQ(valve->GetMenuId(), CMCCtrlValve::kMenuPulse);
    // No record has been delivered yet: a valve without a report counts as closed, so Close is
    // grey and Open is offered.
    EXPECT_TRUE(state(3531, valve, CMCCtrlValve::kCmdClose));
    EXPECT_FALSE(state(3531, valve, CMCCtrlValve::kCmdOpen));
    EXPECT_FALSE(state(3531, valve, CMCCtrlValve::kCmdPulse));
    CMCControl* threeWay = view->FindWidget('I', 7);
    EXPECT_EQ(threeWay->GetMenuId(), CMCCtrlValve::kMenuPulse);
    EXPECT_TRUE(state(3531, threeWay, CMCCtrlValve::kCmdClose));
    EXPECT_FALSE(state(3531, threeWay, CMCCtrlValve::kCmdOpen));
    EXPECT_FALSE(state(3531, threeWay, CMCCtrlValve::kCmdPulse));
    CMCControl* servo = view->FindWidget('S', 1);
    EXPECT_TRUE(state(1145, servo, CMCCtrlServoValve::kCmdOff));
    EXPECT_FALSE(state(1145, servo, CMCCtrlServoValve::kCmdGenerateLP));
    // One busy flag greys both generating and evacuating low pressure.
    config->SetLPBusy();
    EXPECT_TRUE(state(1145, servo, CMCCtrlServoValve::kCmdGenerateLP));
    EXPECT_TRUE(state(1145, servo, CMCCtrlServoValve::kCmdEvacuateLP));
    CMCControl* pump = view->FindWidget('U', 1);
    EXPECT_EQ(pump->GetMenuId(), CMCCtrlServoPump::kMenu);
    EXPECT_TRUE(state(1144, pump, CMCCtrlServoPump::kCmdStop));
    EXPECT_FALSE(state(1144, pump, CMCCtrlServoPump::kCmdSetTarget));
    config->SetHPBusy();
    EXPECT_TRUE(state(1144, pump, CMCCtrlServoPump::kCmdSetTarget));

    // One record turns all four widgets round. Both busy flags are still set from above, so the
    // last two checks also show that a busy unit can still have its servo valve switched off and
    // its pump stopped.
    link.Deliver(SRecord().Valve(1, 1).Valve(7, 1).Int(kLPServoOn, 1).Int(kHPPumpRunning, 1).bytes);
    EXPECT_FALSE(state(3531, valve, CMCCtrlValve::kCmdClose));
    EXPECT_TRUE(state(3531, valve, CMCCtrlValve::kCmdOpen));
    EXPECT_FALSE(state(3531, threeWay, CMCCtrlValve::kCmdClose));
    EXPECT_TRUE(state(3531, threeWay, CMCCtrlValve::kCmdOpen));
    EXPECT_FALSE(state(1145, servo, CMCCtrlServoValve::kCmdOff));
    EXPECT_FALSE(state(1144, pump, CMCCtrlServoPump::kCmdStop));

    // In service mode the pump offers the fixed power too.
    SetOptionKeyFlag(kOptionKeyServiceMode);
    // The menu is chosen at the moment it is asked for; the pump that answered with the normal
    // menu before needs no new view.
    EXPECT_EQ(pump->GetMenuId(), CMCCtrlServoPump::kServiceMenu);
    CMenu service;
    ASSERT_TRUE(service.LoadMenu(CMCCtrlServoPump::kServiceMenu));
    EXPECT_NE(service.GetSubMenu(0)->GetMenuState(CMCCtrlServoPump::kCmdFixedPower, MF_BYCOMMAND),
              MENU_ITEM_NONE);
}

// The isolation valves enable their pulse item; the three-way valve leaves it as the menu has it.
TEST_F(SchematicCommands, OnlyTheIsolationValvesEnableThePulseItem) {
    auto view = Make();
    for (const char letter : {'V', 'I'}) {
        CMCControl* valve = view->FindWidget(letter, letter == 'I' ? 7 : 1);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(CMCCtrlValve::kMenuPulse));
        CMenu* popup = menu.GetSubMenu(0);
        // Greyed beforehand, so that a widget which enables the item can be told from one which
        // leaves it alone.
        popup->EnableMenuItem(CMCCtrlValve::kCmdPulse, MF_BYCOMMAND | MF_GRAYED);
        valve->PrepareMenu(popup);
        EXPECT_EQ((popup->GetMenuState(CMCCtrlValve::kCmdPulse, MF_BYCOMMAND) & MF_GRAYED) != 0,
                  letter == 'I')
            << letter;
    }
}

// A main window that keeps the commands posted to it.
class CCommandWindow : public CMDIFrameWnd {
public:
    // Keeps the command number from the low word and still passes every message on, so the frame
    // goes on behaving as a main window.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CMDIFrameWnd::WindowProc(msg, wParam, lParam);
    }
    std::vector<UINT> commands;
};

TEST_F(SchematicCommands, ServoValveOpensTheUnitsLowPressureWindows) {
    CCommandWindow main;
    ASSERT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    // Set before the commands are given, as the servo valve posts them to whatever the main window
    // is at that time.
    SetMainWnd(&main);
    auto view = Make();
    CMCControl* servo = view->FindWidget('S', 1);
    servo->OnCommand(CMCCtrlServoValve::kCmdGenerateLP, view.get());
    servo->OnCommand(CMCCtrlServoValve::kCmdEvacuateLP, view.get());
    // Posted commands wait in the queue; without this the list would still be empty.
    NPlatform::PumpMessages();
    const UINT base = static_cast<UINT>(config->GetCommandBase());
    // The numbers are relative to the unit's command base: 33 generates and 32 evacuates, in the
    // order of the calls.
    EXPECT_EQ(main.commands, (std::vector<UINT>{base + 33, base + 32}));
    // Taken out first, so that no one finds a main window that is being destroyed.
    SetMainWnd(nullptr);
    main.DestroyWindow();
}

} // namespace
