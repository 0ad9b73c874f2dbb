// The unit calibration windows in the running program on the simulated unit of ./run.sh, each
// opened through its unit-menu command: the hardware calibration form in service mode (live
// signals, a point typed in megapascal that goes out in psia, Save with the export that the unit's
// Load Calibration then reads back, Close with the revert) and the low-pressure servo calibration
// from its instruction page to the stored item 6. The tests write screenshots of the windows.
#include "../EventLogFollower.h"
#include "RunningProgram.h"

#include "app/OptionKeyNotify.h"
#include "app/instlog/InstLog.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "instrument/Instrument.h"
#include "instrument/cal/CalSystem.h"
#include "link/RecordBytes.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateScr.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "runs/calibration/CalChannels.h"
#include "runs/calibration/CalHWInstController.h"
#include "runs/calibration/CalHWInstDlg.h"
#include "runs/calibration/CalHWInstFrame.h"
#include "runs/calibration/CalSignalDlg.h"
#include "runs/service/CalLPServo.h"
#include "runs/service/CalLPServoView.h"
#include "runs/service/CalLPServoWizzard.h"
#include "tests/app/MessageRecorder.h"

#include <boost/format.hpp>

#include <cmath>
#include <filesystem>

namespace {

using NEndToEnd::CRunningProgram;

constexpr int kHardwareOffset = 35;
constexpr int kServoOffset = 36;
constexpr int kLoadCalibrationOffset = 90;
constexpr int kSaveCalibrationOffset = 91;
constexpr int kYes = 0;
constexpr int kNo = 1;
constexpr std::size_t kSlot10 = 320;
// The analysis and service commands of both sides.
constexpr int kSideCommands[] = {30, 31, 40, 41, 32, 33, 34, 36};

class CalEndToEndTest : public CRunningProgram {
protected:
    ~CalEndToEndTest() override {
        m_follower.Stop();
        ClearOptionKeyFlag(kOptionKeyServiceMode);
        CInstrumentSystemBase::SetCalFileQuestion({});
    }

    // The program up to its unit, in service mode, with the unit's event log followed.
    void StartInServiceMode() {
        ASSERT_TRUE(Start("T410"));
        CInstrumentSystemBase::SetMenuHost(app->GetMenuHub(), [] { return true; });
        SetOptionKeyFlag(kOptionKeyServiceMode);
        m_follower.Follow(Unit()->GetSharedLog());
    }

    // The program ended and started again on the same program folder, in service mode. The
    // event log is let go first: it holds the unit's configuration, which must go with the
    // program that made it.
    void RestartInServiceMode() {
        m_follower.Stop();
        Stop();
        StartInServiceMode();
        Advance(2000);
    }
    static CCalSystem& Cal() { return *Unit()->GetCalSystem(); }
    // The unit's calibration file as the next start reads it.
    static double StoredValue(int item, int point) {
        return CCalData(Unit()->GetConfig(), nullptr).GetValue(item, point);
    }
    static CDemoPhysicalT300& Demo() {
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        return *dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical());
    }
    static CCalHWInstController* Hardware() {
        for (const auto& controller : Unit()->GetControllers())
            if (auto* hardware = dynamic_cast<CCalHWInstController*>(controller.get()))
                return hardware;
        return nullptr;
    }
    static CCalHWInstFrame* HardwareFrame() { return Hardware() ? Hardware()->GetCalFrame() : nullptr; }
    static CCalHWInstDlg* Form() { return HardwareFrame() ? HardwareFrame()->GetForm() : nullptr; }
    static CCalLPServo* Servo() {
        for (const auto& controller : Unit()->GetControllers())
            if (auto* servo = dynamic_cast<CCalLPServo*>(controller.get()))
                return servo;
        return nullptr;
    }
    static CCalLPServoWizzard& ServoWizard() {
        return dynamic_cast<CCalLPServoWizzard&>(Servo()->GetWizard());
    }

    void Press(int id) {
        NPlatform::SimulateClick(Form()->GetDlgItem(id));
        Settle();
    }
    bool Greyed(int offset) {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_UPDATE, 0);
        Settle();
        const UINT state = menu->GetMenuState(
            static_cast<UINT>(Unit()->GetConfig()->GetCommandBase() + offset), MF_BYCOMMAND);
        return state != MENU_ITEM_NONE && (state & MF_GRAYED) != 0;
    }
    static std::int64_t ShownNumber(int id) {
        std::string digits;
        const CStr text = Form()->GetControlText(id);
        for (char16_t c : text.Value())
            if (c >= u'0' && c <= u'9')
                digits.push_back(static_cast<char>(c));
        return digits.empty() ? -1 : std::stoll(digits);
    }
    // The raw counts of the manual channel's last record, as the unit reported them.
    static std::uint32_t ReportedRawCount(int signal) {
        return NRecordBytes::Load<std::uint32_t>(Unit()->GetPoller()->GetManual()->GetRecord() + 160 + 48 +
                                                 4 * signal);
    }
    int CountLog(const CStr& text) const { return m_follower.Count(text); }
    bool Shown(const CStr& part) const {
        for (const auto& [kind, text] : messages->shown)
            if (text.Find(part) >= 0)
                return true;
        return false;
    }
    // Presses a point button and types the text into the point dialog, then OK.
    void EnterPoint(int buttonId, std::u16string_view text, UINT* templateId = nullptr) {
        runner.OnNextDialog([text](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            CWnd* edit = dialog.GetDlgItem(CCalSignalDlg::kValueField);
            edit->SetFocus();
            edit->SetWindowText(u"");
            NPlatform::SimulateTyping(text);
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            return IDOK;
        });
        const std::size_t before = runner.Dialogs().size();
        Press(buttonId);
        if (templateId && runner.Dialogs().size() > before)
            *templateId = runner.Dialogs().back();
    }

private:
    NRunsTest::CEventLogFollower m_follower;
};

} // namespace

TEST_F(CalEndToEndTest, HardwareCalibrationInServiceMode) {
    StartInServiceMode();
    Command(kHardwareOffset);
    ASSERT_NE(Form(), nullptr);
    CCalHWInstDlg& form = *Form();
    // The live signals follow the unit's manual status.
    for (int step = 0; step < 3; ++step) {
        Advance(1000);
        for (int channel = 0; channel < NCalChannels::kCount; ++channel)
            EXPECT_EQ(ShownNumber(CalChannelControlBase(channel) + 4), ReportedRawCount(channel)) << channel;
    }
    // The whole unit is taken: both sides' analysis and service commands are greyed.
    for (int offset : kSideCommands)
        EXPECT_TRUE(Greyed(offset)) << offset;
    EXPECT_FALSE(Greyed(kHardwareOffset));

    // The first point of channel 8 typed in megapascal goes out in psia with the shown raw count.
    CBaseUnits& units = CBaseUnits::Instance();
    const short pressureUnit = units.GetActiveUnit(Pressure_T::Instance());
    units.SetActiveUnit(Pressure_T::Instance(), CCalHWInstDlg::kMegapascal);
    const std::uint32_t raw = form.GetRawCount(8);
    UINT templateId = 0;
    EnterPoint(281, u"0.5", &templateId);
    EXPECT_EQ(templateId, CCalSignalDlg::kTemplate);
    const double psia = 0.5 * 145.0377;
    ASSERT_TRUE(RunUntil([] { return std::abs(Cal().GetValue(9, 0) - 0.5 * 145.0377) < 0.01; }, 5000))
        << Cal().GetValue(9, 0);
    const BYTE* slot8 = Demo().GetCalibration().data() + 32 * 8;
    EXPECT_EQ(NRecordBytes::Load<std::uint32_t>(slot8 + 8), raw) << "signal 8, the shown raw count";
    EXPECT_NEAR(NRecordBytes::Load<double>(slot8 + 16), psia, 0.01);
    EXPECT_NE(form.GetControlText(281).Find(CStr(u"0.5")), -1) << "the readback, shown in MPa";
    EXPECT_FALSE(form.GetControlText(283).IsEmpty());
    EXPECT_EQ(CountLog(CStr(FormatFromResource(CCalHWInstDlg::kIdsFirstPointEntered) %
                            CStr(form.GetChannelLabelId(8)))),
              1);
    units.SetActiveUnit(Pressure_T::Instance(), pressureUnit);
    Snapshot(*HardwareFrame(), "cal_hardware_form.png");

    // The frame's own close does nothing while the form is open.
    HardwareFrame()->SendMessage(WM_CLOSE);
    Settle();
    ASSERT_NE(Form(), nullptr);

    // Save: the calibration file, then Yes to the export offered as DEM1-001.CAL.
    std::vector<CFileSpec> asked;
    CInstrumentSystemBase::SetCalFileQuestion([&](bool save, const CFileSpec& start) {
        asked.push_back(start);
        return save ? start : asked.front();
    });
    Press(CCalHWInstDlg::kSaveButton);
    EXPECT_EQ(CountLog(CStr(CCalSystem::kIdsSaved)), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::filesystem::path(asked[0].GetLocalPath()).filename().string(), "DEM1-001.CAL");
    EXPECT_TRUE(std::filesystem::exists(asked[0].GetLocalPath()));
    EXPECT_EQ(HardwareFrame(), nullptr) << "Save closes";
    for (int offset : kSideCommands)
        EXPECT_FALSE(Greyed(offset)) << offset;

    // The unit's Load Calibration command offers the export and reads it back.
    Command(kLoadCalibrationOffset);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(std::filesystem::path(asked[1].GetLocalPath()).parent_path(),
              std::filesystem::path(asked[0].GetLocalPath()).parent_path());
    EXPECT_TRUE(Shown(CStr(FormatFromResource(CCalSystem::kIdsImported) % asked[0].GetDisplayPath() %
                           Unit()->GetConfig()->GetDisplayName())));
    EXPECT_NEAR(Cal().GetValue(9, 0), psia, 0.01);

    // Opened again: a point, then Close: No keeps it open, Yes puts back the opening's calibration.
    Command(kHardwareOffset);
    ASSERT_NE(Form(), nullptr);
    Settle();
    const TSimCalBlock opening = Demo().GetCalibration();
    EnterPoint(241, u"3");
    ASSERT_TRUE(RunUntil([] { return Cal().GetValue(4, 0) == 3.0; }, 5000));
    EXPECT_NE(Demo().GetCalibration(), opening);
    ::CMessageRecorder answers;
    answers.answers = {kNo};
    Press(CCalHWInstDlg::kCloseButton);
    ASSERT_NE(Form(), nullptr) << "No keeps the form";
    answers.answers = {kYes};
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_EQ(HardwareFrame(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Demo().GetCalibration() == opening; }, 5000))
        << "the unit has the calibration of the opening again";
    EXPECT_NE(Cal().GetValue(4, 0), 3.0);
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
}

TEST_F(CalEndToEndTest, ServiceModeFromTheSettingsLetsThePointsBeEnteredAndSaved) {
    privateLines = "StartServiceMode=1\n";
    ASSERT_TRUE(Start("T410"));
    // The settings alone put the program in service mode: the menus and the windows agree.
    ASSERT_TRUE(app->GetDefaults()->IsServiceModeOn());
    EXPECT_FALSE(Greyed(kHardwareOffset));
    EXPECT_FALSE(Greyed(kLoadCalibrationOffset));
    EXPECT_FALSE(Greyed(kSaveCalibrationOffset));
    Command(kHardwareOffset);
    ASSERT_NE(Form(), nullptr);
    Settle();
    for (int id : {241, 242, CCalHWInstDlg::kResetButton, CCalHWInstDlg::kSaveButton})
        EXPECT_TRUE(Form()->GetDlgItem(id)->IsWindowEnabled()) << id;

    EnterPoint(241, u"3");
    ASSERT_TRUE(RunUntil([] { return Cal().GetValue(4, 0) == 3.0; }, 5000));
    CInstrumentSystemBase::SetCalFileQuestion([](bool, const CFileSpec& start) { return start; });
    Press(CCalHWInstDlg::kSaveButton);
    EXPECT_EQ(HardwareFrame(), nullptr) << "Save closes";
    EXPECT_EQ(StoredValue(4, 0), 3.0);

    // Leaving service mode greys both calibration-file commands and the form's buttons.
    zMenu* menu = app->GetMenuHub();
    menu->Fire(menu, MENU_EVENT_COMMAND, CDefaults::kServiceModeCommand);
    Settle();
    EXPECT_FALSE(app->GetDefaults()->IsServiceModeOn());
    EXPECT_TRUE(Greyed(kLoadCalibrationOffset));
    EXPECT_TRUE(Greyed(kSaveCalibrationOffset));
    Command(kHardwareOffset);
    ASSERT_NE(Form(), nullptr);
    EXPECT_FALSE(Form()->GetDlgItem(241)->IsWindowEnabled());
    EXPECT_FALSE(Form()->GetDlgItem(CCalHWInstDlg::kSaveButton)->IsWindowEnabled());
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_EQ(HardwareFrame(), nullptr);
}

TEST_F(CalEndToEndTest, ARevertedPointStaysRevertedAcrossARestart) {
    StartInServiceMode();
    const double opening = Cal().GetValue(4, 0);
    ASSERT_NE(opening, 3.0);
    Command(kHardwareOffset);
    ASSERT_NE(Form(), nullptr);
    Settle();
    EnterPoint(241, u"3");
    ASSERT_TRUE(RunUntil([] { return Cal().GetValue(4, 0) == 3.0; }, 5000));
    ::CMessageRecorder answers;
    answers.answers = {kYes};
    Press(CCalHWInstDlg::kCloseButton);
    ASSERT_EQ(HardwareFrame(), nullptr);
    EXPECT_EQ(Cal().GetValue(4, 0), opening);
    EXPECT_EQ(StoredValue(4, 0), opening) << "the file as it was before the window opened";

    RestartInServiceMode();
    EXPECT_EQ(Cal().GetValue(4, 0), opening) << "the next start";
}

TEST_F(CalEndToEndTest, LowPressureServoCalibration) {
    StartInServiceMode();
    Cal().GetData()->SetPoint(5, 0, 10000, 10.0);
    Cal().GetData()->SetPoint(5, 1, 40000, 40.0);
    Command(kServoOffset);
    CServiceFrame* frame = Servo()->GetServiceFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(ServoWizard().GetState(), CServiceWizzard::kSetUp);
    Snapshot(*frame, "cal_servo_instructions.png");

    const UINT aborts = Demo().GetScriptEnd(4).GetMessageCount(10);
    NPlatform::SimulateClick(ServoWizard().GetButtonView()->GetActiveButton(0));
    Settle();
    ASSERT_EQ(ServoWizard().GetState(), CServiceWizzard::kRunning);
    std::vector<std::u16string> steps;
    bool pictured = false;
    ASSERT_TRUE(
        RunUntil([] { return ServoWizard().GetState() == CServiceWizzard::kIdle; }, 300'000,
                 [&] {
                     CCalLPServoView* view = ServoWizard().GetRunningView();
                     if (!view)
                         return;
                     const std::u16string text = view->GetControlText(CCalLPServoView::kStepText).Value();
                     if (!text.empty() && (steps.empty() || steps.back() != text))
                         steps.push_back(text);
                     if (!pictured && ServoWizard().GetLastStep() == 3) {
                         EXPECT_NE(view->GetControlText(CCalLPServoView::kReading).Find(CStr(u"psia")), -1);
                         Snapshot(*frame, "cal_servo_running.png");
                         pictured = true;
                     }
                 }));
    EXPECT_TRUE(pictured);
    EXPECT_EQ(steps, (std::vector<std::u16string>{CStr(30172u).Value(), CStr(30173u).Value(),
                                                  CStr(30174u).Value(), CStr(30175u).Value()}));
    EXPECT_EQ(Cal().GetCounts(6, 0), 16384);
    EXPECT_EQ(Cal().GetCounts(6, 1), 54613);
    EXPECT_NEAR(Cal().GetValue(6, 0), 5000.0, 1.0);
    EXPECT_NEAR(Cal().GetValue(6, 1), 40000.0, 4.0);
    const BYTE* slot = Demo().GetCalibration().data() + kSlot10;
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(slot + 8), 16384);
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(slot + 12), 54613);
    EXPECT_DOUBLE_EQ(NRecordBytes::Load<double>(slot + 16), Cal().GetValue(6, 0));
    EXPECT_DOUBLE_EQ(NRecordBytes::Load<double>(slot + 24), Cal().GetValue(6, 1));
    EXPECT_TRUE(Shown(
        CStr(FormatFromResource(CCalLPServoWizzard::kIdsStored) % Unit()->GetConfig()->GetDisplayName())));
    EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogStarted)), 1);
    EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogStored)), 1);
    EXPECT_EQ(Demo().GetScriptEnd(4).GetMessageCount(10), aborts + 1) << "the unit was aborted";
    EXPECT_EQ(Demo().GetScriptEnd(4).GetRunState(), 0);
    Settle();
    EXPECT_EQ(Servo()->GetFrame(), nullptr);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());

    // The accepted result is in the unit's calibration file: the next start has it.
    EXPECT_EQ(CCalData(Unit()->GetConfig(), nullptr).GetCounts(6, 1), 54613);
    const double stored = Cal().GetValue(6, 1);
    RestartInServiceMode();
    EXPECT_EQ(Cal().GetCounts(6, 0), 16384);
    EXPECT_EQ(Cal().GetCounts(6, 1), 54613);
    EXPECT_DOUBLE_EQ(Cal().GetValue(6, 1), stored);
}
