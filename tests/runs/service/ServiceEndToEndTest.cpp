// The service windows in the whole program on the simulated unit of ./run.sh, opened through the
// unit's menu as an operator opens them and driven through their controls: evacuating the
// low-pressure side with settings of one's own, generating a pressure on either side, the
// schematic's servo-valve menu, and a unit found in a mass initialisation.
#include "../endtoend/RunningProgram.h"
#include "ScriptRecords.h"

#include "forms/fields/MMButtonField.h"
#include "forms/views/MMFormView.h"
#include "forms/views/TextView.h"
#include "forms/wizard/WizzardButtonView.h"
#include "instrument/manual/MCCtrlServoValve.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "instrument/windows/StatusView.h"
#include "link/CommOperation.h"
#include "link/DT2Pressure.h"
#include "link/RecordBytes.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateOper.h"
#include "link/sim/SimulateScr.h"
#include "runs/service/EvacuateLPView.h"
#include "runs/service/EvacuateLPWizzard.h"
#include "runs/service/GenerateView.h"
#include "runs/service/GenerateWizzard.h"
#include "runs/service/MassInitController.h"
#include "runs/service/ServiceController.h"
#include "sample/conditions/SampleDescriptors.h"

namespace {

constexpr UINT kEvacuate = 32, kGenerateLP = 33, kGenerateHP = 34, kLPMassInit = 37, kHPMassInit = 38;
constexpr UINT kLPAnalysis = 30, kLPReference = 40;
constexpr BYTE kDownload = 3, kStop = 9, kAbort = 10;

class ServiceEndToEndTest : public NEndToEnd::CRunningProgram {
protected:
    static CServiceController* Service(UINT offset) {
        for (const auto& controller : Unit()->GetControllers()) {
            auto* service = dynamic_cast<CServiceController*>(controller.get());
            if (service && service->GetDesc().commandOffset == offset)
                return service;
        }
        return nullptr;
    }
    static CServiceWizzard& Wizard(UINT offset) { return Service(offset)->GetWizard(); }
    static CMassInitController* MassInit(bool highPressure) {
        for (const auto& controller : Unit()->GetControllers()) {
            auto* monitor = dynamic_cast<CMassInitController*>(controller.get());
            if (monitor && monitor->GetMonitor().IsHighPressure() == highPressure)
                return monitor;
        }
        return nullptr;
    }
    static CDemoPhysicalT300* Demo() {
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        return startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
    }
    static CSimulateScr& End(bool highPressure) { return Demo()->GetScriptEnd(highPressure ? 5 : 4); }

    bool Greyed(UINT offset) {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_UPDATE, 0);
        const UINT state = menu->GetMenuState(Unit()->GetConfig()->GetCommandBase() + offset, MF_BYCOMMAND);
        return state != MENU_ITEM_NONE && (state & MF_GRAYED) != 0;
    }
    int Shown(UINT id) const {
        int count = 0;
        for (const auto& [kind, text] : messages->shown)
            count += text == CStr(id) ? 1 : 0;
        return count;
    }
    static int RunOnceLevels() {
        int levels = 0;
        while (IsRunOnceActive() && levels < 100) {
            ReleaseRunOnceEntry();
            ++levels;
        }
        for (int i = 0; i < levels; ++i)
            AcquireRunOnceEntry();
        return levels;
    }
    void Click(CWizzardHandler& wizard, int button) {
        CWizzardButtonView* panel = wizard.GetButtonView();
        ASSERT_NE(panel, nullptr);
        CMMButtonField* field = panel->GetActiveButton(button);
        ASSERT_NE(field, nullptr) << "button " << button << " is not offered";
        NPlatform::SimulateClick(field);
        Settle();
    }
    static CMMFormView* Form(UINT offset) {
        return dynamic_cast<CMMFormView*>(Wizard(offset).GetCurrentView());
    }
    // Types over a field's text; the focus stays in the field.
    static void Type(CMMFormView& form, int controlId, const CStr& text) {
        CWnd* edit = form.GetDlgItem(controlId);
        ASSERT_NE(edit, nullptr) << controlId;
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(text.Value());
        Settle();
    }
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
    bool WaitIdle(UINT offset) {
        return RunUntil([&] { return Wizard(offset).GetState() == CServiceWizzard::kIdle; }, 10'000);
    }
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
    const double rate = rates.GetMinimum() + (rates.GetMaximum() - rates.GetMinimum()) / 4;
    DHGEvacRate typedRate;
    typedRate.SetValue(rate);
    // What the operator types is the value as the field shows it.
    const CStr rateText = typedRate.FormatForEdit().Trim();
    typedRate.SetFromText(rateText);
    Type(*form, 1401, rateText);
    Type(*form, 1413, CStr(u"7"));
    ASSERT_TRUE(wizard.IsButtonActive(0)) << "no field error";
    NPlatform::SimulateKey(VK_RETURN);
    Settle();
    ASSERT_EQ(wizard.GetState(), CServiceWizzard::kRunning) << "Enter pressed Start";
    EXPECT_EQ(End(false).GetMessageCount(kDownload), 1u);

    Advance(3000);
    const auto block = Demo()->GetOperationEnd().GetEvacuationBlock();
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
    Snapshot(*Service(kEvacuate)->GetFrame(), "service_evacuate_running.png");

    EXPECT_TRUE(Greyed(kLPAnalysis));
    EXPECT_TRUE(Greyed(kLPReference));
    EXPECT_FALSE(Greyed(kEvacuate));
    Command(kLPAnalysis);
    EXPECT_EQ(Shown(1994), 1);
    EXPECT_EQ(RunOnceLevels(), 1);

    Click(wizard, 3);
    ASSERT_TRUE(WaitIdle(kEvacuate));
    EXPECT_EQ(End(false).GetMessageCount(kStop), 1u);
    EXPECT_EQ(End(false).GetMessageCount(kAbort), 1u);
    EXPECT_EQ(End(false).GetRunState(), 0);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);
    Settle();
    EXPECT_EQ(Service(kEvacuate)->GetFrame(), nullptr);

    // Reopened: the edited settings.
    Command(kEvacuate);
    form = Form(kEvacuate);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(wizard.GetSettings().GetChoice(), EVAC_CUSTOM);
    EXPECT_EQ(wizard.GetSettings().GetEvacTime().GetValue(), 7);
    EXPECT_EQ(CStr(form->GetDlgItemText(1413)).Trim(), CStr(u"7"));
    Click(wizard, 3);
}

TEST_F(ServiceEndToEndTest, GeneratingAPressureOnEachSide) {
    ASSERT_TRUE(Start("T410"));
    struct SCase {
        UINT offset;
        bool highPressure;
        const char16_t* typed;
        double target;
        int stateRecord;
        int targetRecord;
    };
    for (const SCase& c : {SCase{kGenerateLP, false, u"30", 30.0, 27, 13},
                           SCase{kGenerateHP, true, u"2000", 2000.0, 28, 14}}) {
        SCOPED_TRACE(c.offset);
        Command(c.offset);
        CMMFormView* form = Form(c.offset);
        ASSERT_NE(form, nullptr);
        auto& wizard = dynamic_cast<CGenerateLPWizzard&>(Wizard(c.offset));
        EXPECT_DOUBLE_EQ(wizard.GetTarget().GetValue(), 14.7) << "a fresh unit offers 14.7";
        EXPECT_NE(form->GetDlgItemText(CGenerateLPWizzard::kTargetField).find(u"14.7"), std::u16string::npos);
        Snapshot(*Service(c.offset)->GetFrame(),
                 std::string("service_generate_") + (c.highPressure ? "hp" : "lp") + "_setup.png");
        Type(*form, CGenerateLPWizzard::kTargetField, CStr(c.typed));
        Click(wizard, 0);
        ASSERT_EQ(wizard.GetState(), CServiceWizzard::kRunning);
        const auto records = NServiceTest::RecordsOf(End(c.highPressure).GetLastScript());
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].type, 0x7FF1);
        EXPECT_EQ(records[1].type, c.stateRecord);
        EXPECT_EQ(NRecordBytes::Load<std::int32_t>(records[1].payload.data()), 2);
        EXPECT_EQ(records[2].type, c.targetRecord);
        EXPECT_DOUBLE_EQ(NRecordBytes::Load<double>(records[2].payload.data()), c.target);

        auto* view = dynamic_cast<CEvacuateLPView*>(wizard.GetCurrentView());
        ASSERT_NE(view, nullptr);
        DT2Pressure shown;
        shown.SetValue(c.target);
        EXPECT_NE(
            view->GetControlText(CEvacuateLPView::kHeadline).Value().find(shown.FormatForDisplay().Value()),
            std::u16string::npos);
        Advance(1000);
        const CStr early = view->GetControlText(CEvacuateLPView::kFirstReading);
        Advance(10'000);
        const CStr later = view->GetControlText(CEvacuateLPView::kFirstReading);
        EXPECT_FALSE(later.IsEmpty());
        EXPECT_NE(early, later) << "the live pressure moves";
        Snapshot(*Service(c.offset)->GetFrame(),
                 std::string("service_generate_") + (c.highPressure ? "hp" : "lp") + "_running.png");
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
        if (controller->GetDesc().commandOffset != 1 || !controller->GetFrame())
            continue;
        schematic = FindChild<CManualControlViewT300>(controller->GetFrame());
    }
    ASSERT_NE(schematic, nullptr) << "the instrument window shows the schematic";
    CMCControl* servo = schematic->FindWidget('S', 1);
    ASSERT_NE(servo, nullptr);
    servo->OnCommand(CMCCtrlServoValve::kCmdGenerateLP, schematic);
    Settle();
    EXPECT_NE(Service(kGenerateLP)->GetFrame(), nullptr);
    Click(Wizard(kGenerateLP), 3);
    servo->OnCommand(CMCCtrlServoValve::kCmdEvacuateLP, schematic);
    Settle();
    EXPECT_NE(Service(kEvacuate)->GetFrame(), nullptr);
    Click(Wizard(kEvacuate), 3);
}

TEST_F(ServiceEndToEndTest, AUnitFoundInAMassInitialisation) {
    ASSERT_TRUE(Start("T410", "SimLPMassInit=1\n"));
    Settle();
    CMassInitController* lp = MassInit(false);
    ASSERT_NE(lp, nullptr);
    ASSERT_NE(lp->GetFrame(), nullptr) << "the window opened by itself";
    auto* text = dynamic_cast<CTextView*>(lp->GetMonitor().GetCurrentView());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), CStr(30276));
    EXPECT_FALSE(lp->GetMonitor().IsButtonActive(0));
    EXPECT_EQ(End(false).GetMessageCount(kStop), 0u) << "no running-scripts question stopped it";
    Snapshot(*lp->GetFrame(), "service_lp_mass_init_program.png");
    for (UINT offset : {kLPAnalysis, kLPReference, kEvacuate, kGenerateLP})
        EXPECT_TRUE(Greyed(offset)) << offset;
    EXPECT_FALSE(Greyed(kGenerateHP));
    EXPECT_EQ(RunOnceLevels(), 1);

    Click(lp->GetMonitor(), 3);
    ASSERT_TRUE(RunUntil([&] { return !lp->GetMonitor().IsActive(); }, 10'000));
    EXPECT_EQ(End(false).GetMessageCount(kStop), 1u);
    EXPECT_EQ(End(false).GetMessageCount(kAbort), 1u);
    Settle();
    EXPECT_EQ(lp->GetFrame(), nullptr);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);

    // The high-pressure monitor stays inactive: its window has no view and closes quietly.
    CMassInitController* hp = MassInit(true);
    Command(kHPMassInit);
    ASSERT_NE(hp->GetFrame(), nullptr);
    EXPECT_EQ(hp->GetMonitor().GetCurrentView(), nullptr);
    Click(hp->GetMonitor(), 0);
    hp->GetFrame()->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(hp->GetFrame(), nullptr);
    EXPECT_EQ(End(true).GetMessageCount(kStop) + End(true).GetMessageCount(kAbort), 0u);
    (void)kLPMassInit;
}
