// The unit's service windows in the running program show their quantities in the units the
// operator chose in Options > Units: the evacuation rate of Evacuate LP follows the pressure unit.
#include "RunningProgram.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "runs/service/ServiceController.h"
#include "runs/service/ServiceWindowDesc.h"

#include <string>

namespace NEndToEnd {
namespace {

constexpr UINT kUnitsCommand = 1100;
// The Units dialog's radio buttons of the pressure: MPa, then psia.
constexpr int kPressureMPa = 108;
constexpr int kPressurePsia = 109;
// The Evacuate LP set-up page: the evacuation rate's unit label.
constexpr int kEvacRateUnit = 1402;

class ServiceWindowUnitsTest : public CRunningProgram {
protected:
    // The units are the process's: the next test starts from the defaults again.
    ~ServiceWindowUnitsTest() override {
        Stop();
        CBaseUnits& units = CBaseUnits::Instance();
        units.SetActiveUnit(Pressure_T::Instance(), kDefaultPressureCode);
        units.SetActiveUnit(PressureRate_T::Instance(), kDefaultPressureCode);
    }
    static constexpr short kDefaultPressureCode = 12;

    void MenuCommand(UINT id) {
        ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, id));
        Settle();
    }
    // Options > Units, the pressure's radio button clicked, the dialog closed.
    void ChoosePressureUnit(int radio) {
        MenuCommand(kUnitsCommand);
        CWnd* units = CWnd::GetActiveWindow();
        ASSERT_NE(units, nullptr);
        ASSERT_EQ(units->GetWindowText(), u"Units");
        CWnd* button = units->GetDlgItem(radio);
        ASSERT_NE(button, nullptr);
        NPlatform::SimulateClick(button);
        Settle();
        CWnd* ok = units->GetDlgItem(IDOK);
        ASSERT_NE(ok, nullptr);
        NPlatform::SimulateClick(ok);
        Settle();
    }
    static CWnd* EvacuateWindow() {
        for (const auto& controller : Unit()->GetControllers()) {
            if (&controller->GetDesc() == &NServiceWindows::kEvacuateLP)
                return controller->GetFrame();
        }
        return nullptr;
    }
    std::u16string RateUnitShown() const {
        CWnd* window = EvacuateWindow();
        CWnd* label = window ? Shown(*window, kEvacRateUnit) : nullptr;
        return label ? label->GetWindowText() : u"(no label)";
    }
};

TEST_F(ServiceWindowUnitsTest, EvacuateLPShowsTheRateInThePressureUnitChosen) {
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(ChoosePressureUnit(kPressureMPa));
    Command(NServiceWindows::kEvacuateLP.commandOffset);
    ASSERT_NE(EvacuateWindow(), nullptr) << "the unit's Evacuate LP command opens its window";
    EXPECT_EQ(RateUnitShown(), u"MPa/min");

    // Chosen again while the window is open: it follows.
    ASSERT_NO_FATAL_FAILURE(ChoosePressureUnit(kPressurePsia));
    EXPECT_EQ(RateUnitShown(), u"psia/min");
    ASSERT_NO_FATAL_FAILURE(ChoosePressureUnit(kPressureMPa));
    EXPECT_EQ(RateUnitShown(), u"MPa/min");
}

} // namespace
} // namespace NEndToEnd
