// Options > Units chosen again while its dialog is open brings that dialog forward instead of
// opening a second one, whose Cancel would put back the units the first one's OK confirmed: the
// unit's readings and the settings file keep the choice. A choice clicked but not confirmed when
// the program ends is not kept: the settings file holds the units the dialog opened with.
#include "tests/app/MenuBarSupport.h"
#include "tests/runs/endtoend/RunningProgram.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/views/UnitSelDlg.h"
#include "platform/window/WinConst.h"

#include <fstream>
#include <iterator>

namespace {

using NEndToEnd::CRunningProgram;

// The pressure choices of the units dialog.
constexpr int kMpaButton = 108;
constexpr short kMpa = 13;
constexpr short kPsia = 12;

class UnitsDialogOnceTest : public CRunningProgram {
protected:
    // The units are the program's own for the whole test process: the next test starts from
    // those this one found.
    ~UnitsDialogOnceTest() override {
        Stop();
        CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), m_pressure);
        CBaseUnits::Instance().SetActiveUnit(PressureRate_T::Instance(), m_rate);
    }

    std::string Settings() const {
        std::ifstream ini(IniPath());
        return std::string((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    }

    static CUnitSelDlg* ActiveUnitsDialog() { return dynamic_cast<CUnitSelDlg*>(CWnd::GetActiveWindow()); }

private:
    short m_pressure = CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance());
    short m_rate = CBaseUnits::Instance().GetActiveUnit(PressureRate_T::Instance());
};

TEST_F(UnitsDialogOnceTest, TheUnitsCommandAgainBringsTheOpenDialogForwardAndItsChoiceHolds) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_EQ(CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance()), kPsia)
        << "the readings start in psia";

    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, CUnitsCommand::kCommandId));
    CUnitSelDlg* first = ActiveUnitsDialog();
    ASSERT_NE(first, nullptr) << "Options > Units opened its dialog";
    frame->SetActiveWindow();
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, CUnitsCommand::kCommandId));
    EXPECT_EQ(ActiveUnitsDialog(), first) << "the open dialog came forward; no second one opened";

    CUnitSelDlg* dialog = ActiveUnitsDialog();
    ASSERT_NE(dialog, nullptr);
    NPlatform::SimulateClick(dialog->GetDlgItem(kMpaButton));
    Settle();
    NPlatform::SimulateClick(dialog->GetDlgItem(IDOK));
    Settle();
    EXPECT_EQ(ActiveUnitsDialog(), nullptr) << "no other units dialog is left to cancel the choice";
    EXPECT_EQ(CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance()), kMpa);

    EXPECT_EQ(CBaseUnits::Instance().GetActiveUnit(PressureRate_T::Instance()), kMpa) << "rates follow";

    // The choice is kept in the settings as the program closes.
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
    Settle();
    ASSERT_EQ(frame->GetSafeHwnd(), nullptr) << "the main window closed";
    frame = nullptr;
    EXPECT_NE(Settings().find("Pressure=MPa"), std::string::npos) << Settings();
}

TEST_F(UnitsDialogOnceTest, AChoiceLeftUnconfirmedAtExitIsNotKept) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_EQ(CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance()), kPsia);
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, CUnitsCommand::kCommandId));
    CUnitSelDlg* dialog = ActiveUnitsDialog();
    ASSERT_NE(dialog, nullptr) << "Options > Units opened its dialog";
    NPlatform::SimulateClick(dialog->GetDlgItem(kMpaButton));
    Settle();
    ASSERT_EQ(CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance()), kMpa)
        << "the click shows at once";

    // File > Exit with the dialog still open.
    frame->SetActiveWindow();
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
    Settle();
    ASSERT_EQ(frame->GetSafeHwnd(), nullptr) << "the main window closed";
    frame = nullptr;
    EXPECT_EQ(CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance()), kPsia)
        << "the dialog ended as Cancel";
    const std::string settings = Settings();
    EXPECT_EQ(settings.find("Pressure=MPa"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Pressure=psia"), std::string::npos) << "the units it opened with:\n" << settings;
}

} // namespace
