// The temperature monitor: the warning window that follows the temperature, its log entries,
// the program-wide switch, the threshold in the INI file and the dialog that sets both.
#include "CalTestSupport.h"

#include "app/ProgramFile.h"
#include "core/storage/IniFile.h"
#include "instrument/cal/MonitorTemperature.h"
#include "link/RecordBytes.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"

#include <array>
#include <cstdlib>
#include <fstream>

namespace {

using NCalTest::CRecordingLog;
using NCalTest::CUnitHome;
using NCalTest::CWindowMessages;

// Reads the INI file itself, past the value that LoadTemperatureWarning holds for the run, so a
// test can tell what is on disk from what is in memory. The default "missing" keeps an absent key
// apart from a stored number.
CStr StoredThreshold() {
    CStr text;
    CIniFile(GetProgramIniSpec())
        .GetString(INI_PRIVATE, CStr(u"MonitorTempWarning"), text, 64, CStr(u"missing"));
    return text;
}

// The held threshold and the monitor switch are program-wide and outlive a single monitor, so the
// fixture resets both before and after each test. Without that, a threshold loaded or a switch
// turned off in one test would decide the result of the next.
class MonitorTemperatureTest : public testing::Test {
protected:
    MonitorTemperatureTest() {
        ForgetTemperatureWarning();
        SetTemperatureMonitorOn(true);
    }
    ~MonitorTemperatureTest() override {
        ForgetTemperatureWarning();
        SetTemperatureMonitorOn(true);
    }
    // Changes only the file. A threshold already loaded stays in force, so call this before the
    // first load or follow it with ForgetTemperatureWarning. The text is widened char by char,
    // which suits plain ASCII only.
    static void WriteThreshold(const std::string& text) {
        CIniFile(GetProgramIniSpec())
            .WriteString(INI_PRIVATE, CStr(u"MonitorTempWarning"),
                         CStr(std::u16string(text.begin(), text.end())));
    }
    // Shown texts that are warnings (30460) and back-below texts (30461).
    static bool IsWarning(const CStr& text) {
        return CWindowMessages::Matches(text, CMonitorTemperature::kIdsWarning);
    }
    static bool IsBackBelow(const CStr& text) {
        return CWindowMessages::Matches(text, CMonitorTemperature::kIdsBackBelow);
    }

    // The monitors in the tests are locals that are given this config and the address of m_log;
    // they are destroyed before the fixture's members, so both outlive them.
    CUnitHome m_home;
    CWindowMessages m_messages;
    CRecordingLog m_log;
};

TEST_F(MonitorTemperatureTest, TheWarningOpensFollowsTheTemperatureAndLogsAsItShould) {
    WriteThreshold("25.0");
    CMonitorTemperature monitor(m_home.config, nullptr, &m_log);

    monitor.OnTemperature(24.0);
    EXPECT_TRUE(m_messages.windows.empty());
    EXPECT_TRUE(m_log.entries.empty());

    // Against the threshold of 25, the readings run 24, 26, 27, 24, 26: nothing, open, update,
    // back below, warn again.
    monitor.OnTemperature(26.0);
    ASSERT_EQ(m_messages.windows.size(), 1u);
    EXPECT_EQ(m_messages.kinds.back(), UMK_STATUS_ONCE);
    EXPECT_TRUE(IsWarning(m_messages.windows[0]));
    EXPECT_NE(m_messages.windows[0].Value().find(m_home.config->GetDisplayName().Value()),
              std::u16string::npos);
    ASSERT_EQ(m_log.entries.size(), 1u) << "the opened warning is logged";
    EXPECT_EQ(m_log.entries[0].category, 2);

    monitor.OnTemperature(27.0);
    ASSERT_EQ(m_messages.windows.size(), 1u) << "the same window is updated";
    EXPECT_TRUE(IsWarning(m_messages.windows[0]));
    EXPECT_NE(m_messages.windows[0].Value().find(u"27.0"), std::u16string::npos);
    EXPECT_EQ(m_log.entries.size(), 1u) << "an update is not logged";

    // The window stays open and changes its text, which names the peak of 27.0 and not the current
    // 24.
    monitor.OnTemperature(24.0);
    ASSERT_EQ(m_messages.windows.size(), 1u);
    EXPECT_TRUE(IsBackBelow(m_messages.windows[0]));
    EXPECT_NE(m_messages.windows[0].Value().find(u"27.0"), std::u16string::npos) << "the highest temperature";
    EXPECT_EQ(m_log.entries.size(), 1u) << "back below is not logged";

    // A new crossing reuses the open window but makes a second log entry. The peak stays at 27,
    // since 26 does not exceed it.
    monitor.OnTemperature(26.0);
    ASSERT_EQ(m_messages.windows.size(), 1u);
    EXPECT_TRUE(IsWarning(m_messages.windows[0]));
    EXPECT_EQ(m_log.entries.size(), 2u) << "rising again after back below is logged";
    EXPECT_EQ(m_messages.shown.size(), 1u) << "only one window was ever opened";
    EXPECT_EQ(monitor.GetMaximum(), 27.0);
}

TEST_F(MonitorTemperatureTest, AClosedWarningStaysClosedUntilTheMonitorIsSwitchedOffAndOn) {
    WriteThreshold("25.0");
    CMonitorTemperature monitor(m_home.config, nullptr, &m_log);
    monitor.OnTemperature(26.0);
    // The window is found by its current text, so the monitor's message text must match what is on
    // show.
    m_messages.Close(monitor.GetMessageText());
    // 30 is above both the threshold and the earlier 26, so neither a continued excess nor a new
    // peak reopens a closed window.
    monitor.OnTemperature(30.0);
    EXPECT_TRUE(m_messages.windows.empty());

    SetTemperatureMonitorOn(false);
    // A reading taken while off must leave no trace: the maximum is 0, neither this 35 nor the
    // earlier 30.
    monitor.OnTemperature(35.0);
    EXPECT_EQ(monitor.GetMaximum(), 0.0);
    EXPECT_FALSE(monitor.HasWarned());
    EXPECT_TRUE(monitor.GetMessageText().IsEmpty());
    EXPECT_TRUE(m_messages.windows.empty()) << "nothing shows while off, whatever the temperature";

    SetTemperatureMonitorOn(true);
    // 26 is lower than the readings before it, yet it opens a window because the monitor has
    // started over.
    monitor.OnTemperature(26.0);
    EXPECT_EQ(m_messages.windows.size(), 1u);
}

TEST_F(MonitorTemperatureTest, TheTemperatureComesFromPartThreeOfTheManualStatus) {
    WriteThreshold("25.0");
    CMonitorTemperature monitor(m_home.config, nullptr, &m_log);
    std::array<BYTE, 96> part{};
    // 31.5 is exact in a float, so the comparison with the double below needs no tolerance.
    NRecordBytes::Store<float>(part.data() + CMonitorTemperature::kTemperatureOffset, 31.5f);
    monitor.OnManualStatusPart3(part.data());
    EXPECT_EQ(monitor.GetMaximum(), 31.5);
    EXPECT_EQ(m_messages.windows.size(), 1u);
}

TEST_F(MonitorTemperatureTest, AStoredThresholdThatIsNoNumberOrOutOfRangeFallsBackTo25AndIsRewritten) {
    // "1e9" is a number but lies above 999. "25.0.1" would also give 25 if only its leading number
    // were taken; the rewritten text is what shows that it was refused.
    for (const char* stored : {"warm", "", "1e9", "-3", "25.0.1"}) {
        SCOPED_TRACE(stored);
        // Without this, each later round would get the 25 held from the round before and never
        // look at its own text.
        ForgetTemperatureWarning();
        WriteThreshold(stored);
        EXPECT_EQ(LoadTemperatureWarning(), 25.0);
        EXPECT_EQ(StoredThreshold(), CStr(u"25"));
    }
}

TEST_F(MonitorTemperatureTest, TheThresholdIsReadOncePerRunAndAMissingKeyIs25) {
    EXPECT_EQ(LoadTemperatureWarning(), 25.0);
    WriteThreshold("30");
    EXPECT_EQ(LoadTemperatureWarning(), 25.0) << "held for the run";
    ForgetTemperatureWarning();
    EXPECT_EQ(LoadTemperatureWarning(), 30.0);
}

TEST_F(MonitorTemperatureTest, AStoredThresholdReadsBackAsExactlyTheSameTemperature) {
    // What 80 degrees Fahrenheit is in the base unit, with all its digits.
    const double chosen = (80.0 - 32.0) * 5.0 / 9.0;
    // The value is 48 * 5 / 9, or 26.666..., so a text with rounded digits would fail the exact
    // comparison after the reload.
    StoreTemperatureWarning(chosen);
    ForgetTemperatureWarning();
    EXPECT_EQ(LoadTemperatureWarning(), chosen);
    StoreTemperatureWarning(1000.0);
    StoreTemperatureWarning(-1.0);
    // Dropping the held value makes the last check read the file, which shows that the refused
    // values were not written either.
    ForgetTemperatureWarning();
    EXPECT_EQ(LoadTemperatureWarning(), chosen) << "values outside 0 to 999 are ignored";
}

TEST_F(MonitorTemperatureTest, TheDialogSetsTheThresholdAndTheSwitch) {
    WriteThreshold("25.0");
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    bool enabledWhileOn = false;
    bool enabledWhileOff = true;
    std::u16string shown;
    // The script runs inside dialog.Run() and captures locals by reference, so they must live
    // until Run returns; what it records is checked afterwards.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        CWnd* edit = dialog.GetDlgItem(CMonitorTempDlg::kThresholdControl);
        shown = edit->GetWindowText();
        enabledWhileOn = edit->IsWindowEnabled() != FALSE;
        // The dialog starts with the monitor on, so this click turns it off and the next one turns
        // it on again. The field has to be enabled again before the typing below.
        NPlatform::SimulateClick(dialog.GetDlgItem(CMonitorTempDlg::kMonitorOnControl));
        enabledWhileOff = edit->IsWindowEnabled() != FALSE;
        NPlatform::SimulateClick(dialog.GetDlgItem(CMonitorTempDlg::kMonitorOnControl));
        // A picture to look at: HGPORO_SCREENSHOTS names the folder it goes to.
        const char* folder = std::getenv("HGPORO_SCREENSHOTS");
        const std::string picture =
            (folder ? std::string(folder) : m_home.Path()) + "/temperature-warning.png";
        EXPECT_TRUE(dialog.SaveImage(picture));
        edit->SetFocus();
        // Emptied first, so that the typed digits replace the 25.0 instead of joining it. Typing
        // names no window, which is why the field takes the focus beforehand.
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(u"31.5");
        // The third click leaves the switch off, and OK must still store the threshold typed
        // before it.
        NPlatform::SimulateClick(dialog.GetDlgItem(CMonitorTempDlg::kMonitorOnControl));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        // Run returns true all the same: the click on OK has settled the outcome, not this value.
        return IDCANCEL;
    });
    CMonitorTempDlg dialog(nullptr, true);
    ASSERT_TRUE(dialog.Run());
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CMonitorTempDlg::kTemplateId});
    EXPECT_NE(shown.find(u"25.0"), std::u16string::npos);
    EXPECT_TRUE(enabledWhileOn);
    EXPECT_FALSE(enabledWhileOff);
    EXPECT_FALSE(dialog.IsMonitorOn());
    EXPECT_FALSE(IsTemperatureMonitorOn());
    // Read without forgetting first, so this checks the value in use; the next line checks the
    // file.
    EXPECT_EQ(LoadTemperatureWarning(), 31.5);
    EXPECT_EQ(StoredThreshold(), CStr(u"31.5"));
}

TEST_F(MonitorTemperatureTest, CancelInTheDialogChangesNothing) {
    WriteThreshold("25.0");
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // Gives Cancel a change to discard; without it the test would pass even if Cancel applied
        // the switch.
        NPlatform::SimulateClick(dialog.GetDlgItem(CMonitorTempDlg::kMonitorOnControl));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    CMonitorTempDlg dialog(nullptr, true);
    EXPECT_FALSE(dialog.Run());
    EXPECT_TRUE(IsTemperatureMonitorOn());
    // Still "25.0" and not "25": the text was not written again.
    EXPECT_EQ(StoredThreshold(), CStr(u"25.0"));
}

TEST_F(MonitorTemperatureTest, AThresholdOutsideTheDialogsRangeCannotBeConfirmed) {
    WriteThreshold("25.0");
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        CWnd* edit = dialog.GetDlgItem(CMonitorTempDlg::kThresholdControl);
        edit->SetFocus();
        edit->SetWindowText(u"");
        // The dialog's range is narrower than the 0 to 999 that StoreTemperatureWarning takes, so
        // 50 is refused here although it could be stored.
        NPlatform::SimulateTyping(u"50");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        // The refused OK leaves the dialog open, so the same script can go on and enter a second
        // value.
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(u"12");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDCANCEL;
    });
    CMonitorTempDlg dialog(nullptr, true);
    ASSERT_TRUE(dialog.Run());
    EXPECT_EQ(LoadTemperatureWarning(), 12.0) << "50 was refused, 12 taken";
}

} // namespace
