// The analysis controllers of a started unit: one per wizard kind on every unit, each serving its
// command in the unit's block; the command opens the window on the wizard's first page, brings an
// open one forward, is greyed while the wizard's pressure side is busy with another wizard, and
// warns once per opening about a unit without its calibration dates.
#include "AnalysisWindowSupport.h"

#include "forms/wizard/WizardHeader.h"
#include "instrument/windows/StatusView.h"
#include "platform/window/FrameIcon.h"
#include "runs/select/SelectStateView.h"
#include "runs/window/AnalysisWindowDesc.h"

#include <set>

namespace {

using NAnalysisWindowTest::CAnalysisWindowTest;
using NAnalysisWindowTest::kCommandBase;

// Starts units, sends them menu commands and checks which analysis controllers, windows and
// messages result. A controller is found by the kind of its wizard, 0 to 4, and a command is given
// as an offset within the unit's block. Some tests run a started demonstration unit; others build
// an instrument system by hand, where the configuration must be set before the controllers are
// added. Opening a window activates its wizard and occupies a pressure side, which decides what
// the other commands may do.
class AnalysisControllerTest : public CAnalysisWindowTest {};

TEST_F(AnalysisControllerTest, TheUnitsStartUpMakesTheAnalysisControllersWithClosedWindows) {
    StartDemoUnit();
    CInstrumentSystemBase* unit = Unit();
    ASSERT_NE(unit, nullptr);
    // The kinds are not in command order: the references and the calibration sit at 4040 to 4042,
    // the two analyses at 4030 and 4031. The keys name the windows' stored placements, so changing
    // one would lose the place saved under it.
    const struct {
        int kind;
        UINT command;
        const char16_t* key;
    } rows[] = {{0, 4030, u"LPAnalysisWindow"},
                {1, 4040, u"LPReferenceWindow"},
                {2, 4031, u"HPAnalysisWindow"},
                {3, 4041, u"HPReferenceWindow"},
                {4, 4042, u"PenCalWindow"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        CAnalysisController* controller = Controller(row.kind);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetCommandId(), row.command);
        EXPECT_EQ(std::u16string(controller->GetDesc().placementKey), row.key);
        EXPECT_EQ(controller->GetFrame(), nullptr) << "no analysis window opens by itself";
        EXPECT_FALSE(controller->GetWizard().IsActive());
    }
    // The menu of the unit offers the five commands (the demonstration unit has a calibration).
    for (UINT offset : {30u, 31u, 40u, 41u, 42u})
        EXPECT_NE(menu.GetMenuState(kCommandBase + offset, MF_BYCOMMAND), MENU_ITEM_NONE) << offset;
}

TEST_F(AnalysisControllerTest, EveryModelCodeGetsKindsZeroToThreeAndTheCalibrationOnlyFromCodeFour) {
    // The range runs past both ends of 4 to 7, so codes 3 and 8 check the borders of the rule.
    for (int code = 0; code <= 8; ++code) {
        SCOPED_TRACE(code);
        CInstrumentSystemT300 system(nullptr);
        auto config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(code);
        system.SetConfig(config);
        // The model code decides whether kind 4 is created, so the configuration has to be in the
        // system by now.
        AddAnalysisControllers(system);
        std::set<int> kinds;
        // The system may hold controllers of other classes, and the cast skips them. Collecting
        // into a set makes the comparison independent of the order of creation.
        for (const auto& controller : system.GetControllers())
            if (auto* analysis = dynamic_cast<CAnalysisController*>(controller.get()))
                kinds.insert(analysis->GetWizard().GetKind());
        // The penetrometer calibration belongs to the model codes 4 to 7.
        if (code >= 4 && code <= 7)
            EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
        else
            EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
        // The controllers are deleted and pending events handled while the system and its
        // configuration still exist.
        system.DeleteControllers();
        Settle();
    }
    CInstrumentSystemT300 system(nullptr);
    system.SetConfig(std::make_shared<CInstConfigT410>(1));
    // -1 and 5 lie just outside the valid kinds 0 to 4. The factory answers them with null, so its
    // caller has to check the result.
    for (int kind : {-1, 5, 100})
        EXPECT_EQ(CreateAnalysisController(kind, system, system.GetSharedLog()), nullptr) << kind;
}

TEST_F(AnalysisControllerTest, TheCommandOpensTheWindowOnTheSelectionPageOfTheWizard) {
    StartDemoUnit();
    Command(30);
    CAnalysisFrame* frame = Frame(0);
    ASSERT_NE(frame, nullptr);
    CAnalysisWizard& wizard = Wizard(0);
    EXPECT_TRUE(wizard.IsActive());
    EXPECT_EQ(wizard.GetCurrentStateId(), CAnalysisWizard::kSelectState);
    EXPECT_EQ(wizard.GetPortCount(), 2u) << "a T410 has two low-pressure ports";
    EXPECT_EQ(frame->GetCurrentPageKey(), CAnalysisFrame::kWizardPage);
    ASSERT_NE(frame->GetCurrentPageView(), nullptr);
    EXPECT_EQ(frame->GetCurrentPageView()->GetFrame(), frame);
    auto* selection = dynamic_cast<CSelectStateView*>(frame->GetCurrentPageView()->GetStateView());
    ASSERT_NE(selection, nullptr) << "the selection state shows its form";
    CRect place;
    // The form's rectangle is converted from screen to frame coordinates, because the page
    // rectangle is given in the latter.
    selection->GetWindowRect(&place);
    frame->ScreenToClient(&place);
    EXPECT_EQ(place, frame->GetPageRect()) << "on the page between the header and the panel";
    // Panel kind 1 belongs to the low-pressure side. Kind 2, checked at the end with the window of
    // wizard 2, belongs to the high-pressure side.
    EXPECT_EQ(frame->GetPanelKind(), 1);
    ASSERT_NE(frame->GetStatusPanel(), nullptr);
    EXPECT_EQ(wizard.GetStatusView(), frame->GetStatusPanel());
    ASSERT_NE(wizard.GetHeader(), nullptr);
    // The cast brings both pointers to the same base class, so the comparison is between addresses
    // of the same part of the object.
    EXPECT_EQ(static_cast<CWizardHeaderViewBase*>(wizard.GetHeader()), frame->GetStepHeader());
    EXPECT_NE(wizard.GetButtonView(), nullptr);
    EXPECT_EQ(NPlatform::GetFrameIcon(frame), 3052u);
    // The four pages in their order.
    ASSERT_EQ(frame->GetPages().size(), 4u);
    const UINT captions[] = {2171, 2172, 2173, 2192};
    // Keys equal positions, 0 to 3, which lets a page be addressed by its key. The flag is set for
    // the wizard page alone.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame->GetPages()[i].key, i);
        EXPECT_EQ(frame->GetPages()[i].caption, CStr(captions[i]));
        EXPECT_EQ(frame->GetPages()[i].flag, i == 0 ? 1 : 0);
    }
    EXPECT_EQ(CStr(frame->GetWindowText()),
              CStr(FormatFromResource(30042) % Unit()->GetConfig()->GetDisplayName()));
    // A demonstration unit is never told about its calibration dates.
    EXPECT_EQ(CountShown(CAnalysisController::kIdsMissingCalibration), 0);

    // The high-pressure window takes the high-pressure status panel.
    Command(31);
    ASSERT_NE(Frame(2), nullptr);
    EXPECT_EQ(Frame(2)->GetPanelKind(), 2);
}

TEST_F(AnalysisControllerTest, ASecondCommandBringsTheOpenWindowForwardAndRestoresIt) {
    StartDemoUnit();
    Command(30);
    CAnalysisFrame* frame = Frame(0);
    ASSERT_NE(frame, nullptr);
    // The window is minimized first, so that the second command has something to restore. The
    // ASSERT below makes sure it really was.
    frame->ShowWindow(SW_MINIMIZE);
    Settle();
    ASSERT_TRUE(frame->IsIconic());
    Command(30);
    EXPECT_EQ(Frame(0), frame) << "no second window";
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_EQ(CStr(frame->GetWindowText()),
              CStr(FormatFromResource(30042) % Unit()->GetConfig()->GetDisplayName()));
    EXPECT_EQ(Wizard(0).GetCurrentStateId(), CAnalysisWizard::kSelectState);
}

TEST_F(AnalysisControllerTest, ABusySideGreysTheOtherWizardsCommandButNotItsOwn) {
    StartDemoUnit();
    Command(30);
    ASSERT_NE(Frame(0), nullptr);
    // The side is taken as soon as the window opens on the selection, long before a run starts.
    ASSERT_TRUE(Wizard(0).IsSideBusy());
    // Wizards 0 and 1, offsets 30 and 40, share the low-pressure side. Offsets 31 and 41 belong to
    // the high-pressure side and stay available.
    OpenMenu();
    EXPECT_FALSE(Greyed(30)) << "the window of the busy wizard stays reachable";
    EXPECT_TRUE(Greyed(40)) << "the low-pressure reference shares the busy side";
    EXPECT_FALSE(Greyed(31));
    EXPECT_FALSE(Greyed(41));

    // The command is sent although its menu item is greyed. The controller has to refuse by
    // itself: no window, no active wizard and one message.
    Command(40);
    EXPECT_EQ(Frame(1), nullptr);
    EXPECT_FALSE(Wizard(1).IsActive());
    EXPECT_EQ(CountShown(CInstrumentControllerBase::kIdsUnavailable), 1);
    Command(30);
    // The count is still 1, so the command of the wizard that holds the side was not refused.
    EXPECT_EQ(CountShown(CInstrumentControllerBase::kIdsUnavailable), 1);
}

TEST_F(AnalysisControllerTest, ANegativeActiveWidgetKeepsTheStoredOne) {
    StartDemoUnit();
    CAnalysisController* controller = Controller(0);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetActiveWidget(), 0);
    // The value 5 differs from the initial 0. Ignoring -1 can thus be told apart from falling back
    // to the start value.
    controller->SetActiveWidget(5);
    controller->SetActiveWidget(-1);
    EXPECT_EQ(controller->GetActiveWidget(), 5);
    // The notification follows the same rule as the setter: -1 leaves the 5 in place, and the 2
    // below is stored.
    controller->OnSelectionChanged(-1);
    EXPECT_EQ(controller->GetActiveWidget(), 5);
    controller->OnSelectionChanged(2);
    EXPECT_EQ(controller->GetActiveWidget(), 2);
}

// Whether message 30371 comes with an opening by command, by serial and recorded dates.
struct SDateCase {
    // A serial beginning with DEM, in either letter case, marks a demonstration unit in these
    // rows.
    const char* serial;
    bool lastCalibration;
    bool servoCalibration;
    // True only for a real unit that lacks at least one of the two dates.
    bool shown;
};

class MissingCalibrationTest : public CAnalysisWindowTest, public testing::WithParamInterface<SDateCase> {};

TEST_P(MissingCalibrationTest, AnOpeningByCommandWarnsOnlyARealUnitWithoutBothDates) {
    const SDateCase& c = GetParam();
    // The serial is given through the ini file alone, so the file is written before the
    // configuration for unit 1 is created.
    WriteIni(std::string("[Unit 1]\nSerial=") + c.serial + "\n");
    CInstrumentSystemT300 system(nullptr);
    auto config = std::make_shared<CInstConfigT410>(1);
    config->SetModelCode(4);
    if (c.lastCalibration)
        config->SetLastCalibrationDate(CDateTime(std::time_t{1'767'600'000}));
    if (c.servoCalibration)
        config->SetServoCalibrationDate(CDateTime(std::time_t{1'767'700'000}));
    system.SetConfig(config);
    AddAnalysisControllers(system);
    Command(30);
    CAnalysisController* controller = ControllerOf(system, 0);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetFrame(), nullptr) << "the window opens all the same";
    // The complete text is compared, including the unit's name, so other messages shown during the
    // opening are not counted.
    const CStr expected(FormatFromResource(CAnalysisController::kIdsMissingCalibration) %
                        config->GetDisplayName());
    int count = 0;
    for (const auto& [kind, text] : messages.shown)
        count += text == expected ? 1 : 0;
    EXPECT_EQ(count, c.shown ? 1 : 0);
    // A window restored with its running wizard at start-up never warns.
    controller->OnWindowCreated(true);
    int after = 0;
    for (const auto& [kind, text] : messages.shown)
        after += text == expected ? 1 : 0;
    EXPECT_EQ(after, count);
    system.DeleteControllers();
    Settle();
}

// The serial 1234 runs through the four combinations of the two dates, and only the one with both
// stays silent. The demonstration serials have neither date and still expect no warning, so the
// serial takes precedence over the dates.
INSTANTIATE_TEST_SUITE_P(
    Serials, MissingCalibrationTest,
    testing::Values(SDateCase{"1234", false, false, true}, SDateCase{"1234", true, false, true},
                    SDateCase{"1234", false, true, true}, SDateCase{"1234", true, true, false},
                    SDateCase{"DEM1", false, false, false}, SDateCase{"dem7", false, false, false}));

} // namespace
