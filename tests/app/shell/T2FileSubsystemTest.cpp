// The model's file subsystem: its three settings in the INI file (what is read, what is written
// back, and that the stored pressure reads back to the same value however often the program
// runs), and its commands through the main menu with the atmosphere dialog.
#include "MainFrameFixture.h"

#include "app/ProgramFile.h"
#include "app/shell/AtmosphereDlg.h"
#include "app/shell/T2FileSubsystem.h"
#include "core/storage/IniFile.h"
#include "platform/window/SimulatedInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the subsystem on the test's own INI file and reads that file back separately to see what
// was stored. The settings are read when the object is made and written when it is destroyed, so a
// test resets the pointer before it looks at the file. The pressure is stored as a whole number of
// thousandths: 14.7 becomes 14700. For the dialog tests the subsystem is attached to the main
// frame's menu, and a callback set beforehand plays the user while the command runs.
class T2FileSubsystemTest : public CMainFrameFixture {
protected:
    std::unique_ptr<CT2FileSubsystem> MakeFiles() {
        return std::make_unique<CT2FileSubsystem>(CStr(u"T410"), GetProgramIniSpec());
    }
    // Opens the file anew on each call, so it sees what was last written. The default for absent
    // lies outside the values the tests store, which tells a missing key from a stored 0.
    int StoredInt(const WCHAR* key, int absent = -12345) const {
        const CIniFile ini(GetProgramIniSpec());
        int value = 0;
        ini.GetInt(INI_PRIVATE, CStr(key), value, absent);
        return value;
    }
    // Runs the file subsystem's commands through the main menu.
    std::unique_ptr<CT2FileSubsystem> StartWithMenu() {
        // The frame comes first, because the menu to subscribe to belongs to it.
        StartFrame();
        auto files = MakeFiles();
        files->SubscribeMenuCommands(frame->GetFileSubsystemMenu());
        return files;
    }
    void EndWithMenu(std::unique_ptr<CT2FileSubsystem>& files) {
        // The frame goes before the subsystem, so its menu is gone before the object that handles
        // the commands. Destroying the subsystem then writes the settings.
        frame.reset();
        files.reset();
    }
};

TEST_F(T2FileSubsystemTest, WithoutKeysThePressureIsTheDefaultAndBothFlagsAreOnAndAllThreeAreWritten) {
    auto files = MakeFiles();
    ASSERT_TRUE(files->IsValid());
    EXPECT_DOUBLE_EQ(files->GetAtmosphericPress().GetValue(), 14.7);
    EXPECT_EQ(files->GetSetXdcrOffset(), 1);
    EXPECT_EQ(files->GetTempMonitorOn(), 1);
    files.reset();
    EXPECT_EQ(StoredInt(u"Atmosphere"), 14700);
    EXPECT_EQ(StoredInt(u"SetXdcrOffset"), 1);
    EXPECT_EQ(StoredInt(u"TempMonitorOn"), 1);
}

// A flag is reduced to 0 or 1 on reading, so the 7 in the file is replaced by 1 when the settings
// are written back.
TEST_F(T2FileSubsystemTest, StoredKeysAreReadAndAnyNonZeroFlagCountsAsOn) {
    WriteIni("[private]\nAtmosphere=12345\nSetXdcrOffset=0\nTempMonitorOn=7\n");
    auto files = MakeFiles();
    EXPECT_DOUBLE_EQ(files->GetAtmosphericPress().GetValue(), 12.345);
    EXPECT_EQ(files->GetSetXdcrOffset(), 0);
    EXPECT_EQ(files->GetTempMonitorOn(), 1);
    files.reset();
    EXPECT_EQ(StoredInt(u"Atmosphere"), 12345);
    EXPECT_EQ(StoredInt(u"SetXdcrOffset"), 0);
    EXPECT_EQ(StoredInt(u"TempMonitorOn"), 1);
}

// The value is rounded up, not to the nearest: 14.6961 gives 14697. Whole thousandths such as
// 14.701 must stay as they are, although a double cannot hold them exactly. Any tolerance for that
// must be tiny, since 14.69600001 is only 0.00001 of a thousandth above 14696 and still has to
// give 14697.
TEST_F(T2FileSubsystemTest, ThePressureIsStoredAsItsThousandthsRoundedUp) {
    const struct {
        double pressure;
        int stored;
    } cases[] = {
        {14.7, 14700},   {14.6961, 14697}, {14.6960, 14696},     {14.0, 14000},
        {10.0, 10000},   {20.0, 20000},    {10.0001, 10001},     {19.9991, 20000},
        {14.701, 14701}, {12.345, 12345},  {14.69600001, 14697},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CT2FileSubsystem::PressureToStored(c.pressure), c.stored) << c.pressure;
}

TEST_F(T2FileSubsystemTest, EveryStoredPressureReadsBackToItselfRunAfterRun) {
    // Each run reads the stored thousandths and writes them back: 100 runs over every value of
    // the pressure's range.
    for (int start = 10000; start <= 20000; ++start) {
        int stored = start;
        // Rounding up could add one thousandth in each run, so that 14700 became 14701 and then
        // 14702. The loop stops at the first change, and the assertion then shows the value it
        // moved to.
        for (int run = 0; run < 100 && stored == start; ++run)
            stored = CT2FileSubsystem::PressureToStored(CT2FileSubsystem::StoredToPressure(stored));
        ASSERT_EQ(stored, start);
    }
}

TEST_F(T2FileSubsystemTest, TheProgramsRunsKeepTheStoredPressure) {
    for (const int start : {14700, 14697}) {
        WriteIni("[private]\nAtmosphere=" + std::to_string(start) + "\n");
        // The returned pointer is not kept, so the subsystem is destroyed at the end of the
        // statement: each pass is a full run that reads and writes the file. The start value 14697
        // is not the default, so writing the default back would be noticed.
        for (int run = 0; run < 3; ++run)
            MakeFiles();
        EXPECT_EQ(StoredInt(u"Atmosphere"), start);
    }
}

TEST_F(T2FileSubsystemTest, TheAtmosphereDialogChangesTheSettingsOnOkAndTheyAreWrittenAtTheEnd) {
    auto files = StartWithMenu();
    std::u16string shownPressure;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        shownPressure = dialog.GetDlgItem(CAtmosphereDlg::kPressureControl)->GetWindowText();
        NPlatform::ActivateForTest(&dialog);
        CWnd* edit = dialog.GetDlgItem(CAtmosphereDlg::kPressureControl);
        edit->SetFocus();
        // The field is emptied first and the number then typed key by key, so that it passes
        // through the field's own input handling.
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(u"14.697");
        NPlatform::SimulateClick(dialog.GetDlgItem(CAtmosphereDlg::kXdcrOffsetControl));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        // The settings are expected to change although this returns IDCANCEL: what counts is the
        // click on OK inside the dialog.
        return IDCANCEL;
    });
    Command(CT2FileSubsystem::kAtmosphereCommand);
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CAtmosphereDlg::kTemplateId}));
    EXPECT_NE(shownPressure.find(u"14.700"), std::u16string::npos);
    EXPECT_DOUBLE_EQ(files->GetAtmosphericPress().GetValue(), 14.697);
    EXPECT_EQ(files->GetSetXdcrOffset(), 0);
    // Nothing is written before the subsystem ends.
    EXPECT_EQ(StoredInt(u"Atmosphere"), -12345);
    EndWithMenu(files);
    EXPECT_EQ(StoredInt(u"Atmosphere"), 14697);
    EXPECT_EQ(StoredInt(u"SetXdcrOffset"), 0);
}

// 11 lies within the range of 10 to 20, so the field has no reason to refuse it and only Cancel
// can account for the 14.7 that stays.
TEST_F(T2FileSubsystemTest, CancelInTheAtmosphereDialogLeavesTheSettings) {
    auto files = StartWithMenu();
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        CWnd* edit = dialog.GetDlgItem(CAtmosphereDlg::kPressureControl);
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(u"11");
        NPlatform::SimulateClick(dialog.GetDlgItem(CAtmosphereDlg::kXdcrOffsetControl));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    Command(CT2FileSubsystem::kAtmosphereCommand);
    EXPECT_DOUBLE_EQ(files->GetAtmosphericPress().GetValue(), 14.7);
    EXPECT_EQ(files->GetSetXdcrOffset(), 1);
}

TEST_F(T2FileSubsystemTest, APressureOutsideTenToTwentyIsRefusedByTheField) {
    auto files = StartWithMenu();
    // Starts as true, so that the false expected below also proves that the dialog was opened and
    // the callback ran.
    bool ended = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        CWnd* edit = dialog.GetDlgItem(CAtmosphereDlg::kPressureControl);
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(u"25");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        ended = dialog.HasEnded();
        return IDCANCEL;
    });
    Command(CT2FileSubsystem::kAtmosphereCommand);
    EXPECT_FALSE(ended);
    EXPECT_DOUBLE_EQ(files->GetAtmosphericPress().GetValue(), 14.7);
}

TEST_F(T2FileSubsystemTest, TheTemperatureWarningCommandKeepsTheDialogsFlagOnlyOnOk) {
    auto files = MakeFiles();
    // No dialog function has been set yet; the command still counts as handled and leaves the flag
    // alone.
    EXPECT_TRUE(files->OnCommand(CT2FileSubsystem::kTempMonitorCommand)) << "handled without a dialog too";
    EXPECT_EQ(files->GetTempMonitorOn(), 1);
    // 99 is neither flag value, so a 1 afterwards shows that the function was called and was given
    // the current flag.
    WORD seen = 99;
    files->SetTempMonitorDialog([&seen](WORD& on) {
        seen = on;
        // The function changes the flag but returns false, which means cancel, so the subsystem
        // must not keep this 0.
        on = 0;
        return false;
    });
    files->OnCommand(CT2FileSubsystem::kTempMonitorCommand);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(files->GetTempMonitorOn(), 1) << "cancelled";
    files->SetTempMonitorDialog([](WORD& on) {
        on = 0;
        return true;
    });
    files->OnCommand(CT2FileSubsystem::kTempMonitorCommand);
    EXPECT_EQ(files->GetTempMonitorOn(), 0);
    // An unknown command is reported as not handled.
    EXPECT_FALSE(files->OnCommand(1234));
    files.reset();
    EXPECT_EQ(StoredInt(u"TempMonitorOn"), 0);
}

} // namespace
