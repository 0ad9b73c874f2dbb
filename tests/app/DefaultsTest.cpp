/*
 * Drives the settings object through a real INI file in a temporary home folder and checks what it
 * loads, saves and reports. A test writes the file first and then calls Make, which builds the
 * settings, hooks them to a menu event server and points the main window double at them. Commands
 * go in through that server, and their effects come back as posted messages, option-key
 * notifications, scripted dialogs and the text of the file. The clock is a fake, so a limit of 73
 * hours is reached without waiting.
 */
#include "app/Defaults.h"

#include "AppTestFiles.h"
#include "MessageRecorder.h"
#include "app/OptionKeyNotify.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The main window as the defaults see it: it hands timer 12 to the settings, as the main frame
// does, and notes the messages posted to it.
class CMainWindowDouble : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Ticks are passed on only once a settings object is attached, and the message goes to the
        // base class in either case. Just the range from WM_USER up to but not including WM_APP is
        // noted, so other window messages do not disturb the comparisons.
        if (msg == WM_TIMER && wParam == CDefaults::kServiceModeTimer && defaults)
            defaults->CheckServiceModeTimeout();
        else if (msg >= WM_USER && msg < WM_APP)
            posted.push_back(msg);
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    CDefaults* defaults = nullptr;
    std::vector<UINT> posted;
};

// Records option-key changes as (flag, state) pairs. Constructing the observer is enough to
// receive them, so the place where a test declares it decides which changes it sees.
class CFlagObserver : public COptionKeyNotify {
public:
    void OnOptionKey(int flag, int state) override { calls.emplace_back(flag, state); }
    std::vector<std::pair<int, int>> calls;
};

class DefaultsTest : public testing::Test {
protected:
    DefaultsTest() { SetMainWnd(&m_mainWindow); }
    // This body runs before the members are destroyed, so the main window pointer is cleared while
    // m_mainWindow still exists. The option-key flag lives outside the fixture, and a service mode
    // left on would otherwise show in the next test.
    ~DefaultsTest() override {
        SetMainWnd(nullptr);
        ClearOptionKeyFlag(kOptionKeyServiceMode);
    }

    std::string IniPath() const { return m_home.Path() + "/hgporo.INI"; }
    void WriteIni(const std::string& text) const { WriteBytes(IniPath(), text); }
    // Loads the INI file as it is now, so WriteIni has to come first. A second call replaces the
    // earlier object, which lets a test show that values come from the file and not from memory.
    CDefaults& Make() {
        m_defaults.emplace();
        m_mainWindow.defaults = &*m_defaults;
        m_defaults->RegisterCommands(m_menu);
        return *m_defaults;
    }
    void Command(UINT id) { m_menu.Fire(nullptr, 9, id); }

    CTempHome m_home;
    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scopedClock{m_clock};
    NPlatform::CScriptedDialogRunner m_runner;
    NPlatform::CScopedDialogRunner m_scopedRunner{m_runner};
    CMessageRecorder m_messages;
    CMainWindowDouble m_mainWindow;
    CEventServer m_menu;
    // Declared last, so the settings are destroyed first, while the window, menu and clock still
    // exist.
    std::optional<CDefaults> m_defaults;
};

} // namespace

TEST_F(DefaultsTest, WithoutTheIniFileTheSettingsAreNotValid) {
    CDefaults& defaults = Make();
    EXPECT_FALSE(defaults.IsValid());
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].text, CStr(1563u));
    // Without this check a missing string resource could let the comparison above pass with two
    // empty texts.
    EXPECT_FALSE(CStr(1563u).IsEmpty());
}

TEST_F(DefaultsTest, PathsLieInTheProgramFolder) {
    WriteIni("");
    CDefaults& defaults = Make();
    ASSERT_TRUE(defaults.IsValid());
    EXPECT_EQ(defaults.GetIniFileSpec().GetLocalPath(), IniPath());
    EXPECT_EQ(defaults.GetDefaultSampleFile().GetLocalPath(), m_home.Path() + "/hgporo.SMP");
    EXPECT_EQ(defaults.GetIniFile()->GetSpec().GetLocalPath(), IniPath());
}

// Several type numbers share a mask: 300, 625 and 1451 give *.SMP. Numbers without a mask of their
// own, such as 0, 626 and 99999, fall back to *.$$$.
TEST_F(DefaultsTest, FileMasksByType) {
    WriteIni("");
    const CDefaults& defaults = Make();
    struct {
        UINT type;
        const char16_t* mask;
    } const cases[] = {
        {300, u"*.SMP"},  {625, u"*.SMP"},      {1451, u"*.SMP"}, {302, u"*.ANC"}, {1453, u"*.ANC"},
        {304, u"*.RPO"},  {629, u"*.RPO"},      {320, u"*.ADP"},  {338, u"*.MTH"}, {900, u"*.MTH"},
        {553, u"*.MTP"},  {1302, u"*.MTP"},     {628, u"*.PEN"},  {725, u"*.DEG"}, {1021, u"*.STB"},
        {1050, u"*.SVT"}, {1620, u"*.SVT-067"}, {0, u"*.$$$"},    {626, u"*.$$$"}, {99999, u"*.$$$"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaults.GetFileMask(c.type).Value(), c.mask) << c.type;
}

// Flags 0 to 3 come from GridHorz and 4 to 7 from GridVert. The three newer keys count only
// together; if one is missing or short, GridMode and GridStyle decide. GridMode 1 then turns on
// flags 4 and 6, 2 turns on flags 0 and 2, 7 none, and a missing key both pairs. GridStyle 0 makes
// both line styles primary, while 5 or a missing key makes them secondary.
TEST_F(DefaultsTest, GridSettingsAndTheirFallback) {
    struct {
        const char* ini;
        std::array<bool, 8> flags;
        CDefaults::EGridStyle major;
        CDefaults::EGridStyle minor;
    } const cases[] = {
        {"", {1, 0, 1, 0, 1, 0, 1, 0}, CDefaults::GRID_STYLE_SECONDARY, CDefaults::GRID_STYLE_SECONDARY},
        {"GridHorz=1 0 1 1\nGridVert=0 1 0 0\nGridLineStyle=0 1\n",
         {1, 0, 1, 1, 0, 1, 0, 0},
         CDefaults::GRID_STYLE_PRIMARY,
         CDefaults::GRID_STYLE_SECONDARY},
        // Only 1 counts as on.
        {"GridHorz=2 1 -1 1\nGridVert=1 1 1 1\nGridLineStyle=1 0\n",
         {0, 1, 0, 1, 1, 1, 1, 1},
         CDefaults::GRID_STYLE_SECONDARY,
         CDefaults::GRID_STYLE_PRIMARY},
        // Three integers are not enough: the older keys decide, and the values read are gone.
        {"GridHorz=1 1 1\nGridVert=1 1 1 1\nGridLineStyle=0 0\nGridMode=1\nGridStyle=0\n",
         {0, 0, 0, 0, 1, 0, 1, 0},
         CDefaults::GRID_STYLE_PRIMARY,
         CDefaults::GRID_STYLE_PRIMARY},
        {"GridHorz=1 1 1 1\nGridVert=1 1 1 1\nGridMode=2\n",
         {1, 0, 1, 0, 0, 0, 0, 0},
         CDefaults::GRID_STYLE_SECONDARY,
         CDefaults::GRID_STYLE_SECONDARY},
        {"GridMode=7\nGridStyle=5\n",
         {0, 0, 0, 0, 0, 0, 0, 0},
         CDefaults::GRID_STYLE_SECONDARY,
         CDefaults::GRID_STYLE_SECONDARY},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[private]\n") + c.ini);
        const CDefaults& defaults = Make();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(defaults.GetGridFlag(i), c.flags[static_cast<std::size_t>(i)])
                << c.ini << " flag " << i;
        EXPECT_EQ(defaults.GetMajorStyle(), c.major) << c.ini;
        EXPECT_EQ(defaults.GetMinorStyle(), c.minor) << c.ini;
    }
}

// A result byte is 0 for a flag that is off, 1 for the primary style and 2 for the secondary.
// Scale 1 reads the first flag pair of the axis and scale 0 the second, so GridHorz=1 0 0 1 gives
// (1, 0) and then (0, 2). On the vertical axis, kind 3 with scale 1 drops the minor line although
// its flag, the second of GridVert, is on.
TEST_F(DefaultsTest, AxisGridStylesFollowTheFlagsAndTheLineStyles) {
    WriteIni("[private]\nGridHorz=1 0 0 1\nGridVert=0 1 1 1\nGridLineStyle=0 1\n");
    const CDefaults& defaults = Make();
    struct {
        bool vertical;
        LONG kind;
        BYTE scale;
        BYTE major;
        BYTE minor;
    } const cases[] = {
        {false, 0, 1, 1, 0}, {false, 0, 0, 0, 2}, {false, 3, 0, 0, 2},
        {true, 0, 1, 0, 2},  {true, 0, 0, 1, 2},  {true, 3, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // No row expects 9, so an output that the call leaves unwritten fails the comparison.
        BYTE major = 9;
        BYTE minor = 9;
        if (c.vertical)
            defaults.ApplyVerticalGrid(c.kind, c.scale, major, minor);
        else
            defaults.ApplyHorizontalGrid(c.scale, major, minor);
        EXPECT_EQ(major, c.major) << c.vertical << c.kind << int(c.scale);
        EXPECT_EQ(minor, c.minor) << c.vertical << c.kind << int(c.scale);
    }
}

// Printer gives 1 and File 2; a missing key, Export and an unknown name fall back to 0, the same
// as Screen.
TEST_F(DefaultsTest, PrintFromScreenDestinationByName) {
    struct {
        const char* name;
        WORD dest;
    } const cases[] = {
        {nullptr, 0}, {"Screen", 0}, {"Printer", 1}, {"File", 2}, {"Export", 0}, {"Nowhere", 0},
    };
    for (const auto& c : cases) {
        WriteIni(c.name ? std::string("[public]\nPrintFromScreenDest=") + c.name + "\n" : std::string());
        EXPECT_EQ(Make().GetPrintFromScreenDest(), c.dest) << (c.name ? c.name : "(none)");
    }
}

TEST_F(DefaultsTest, SaveWritesWhatLoadReads) {
    WriteIni("[private]\nGridHorz=0 1 0 1\nGridVert=1 0 0 0\nGridLineStyle=1 0\nFillHist=0\n");
    Make();
    Command(CDefaults::kFillHistCommand);
    EXPECT_TRUE(m_defaults->GetFillHist());
    m_defaults->Save();
    const std::string ini = ReadBytes(IniPath());
    EXPECT_NE(ini.find("GridHorz=0 1 0 1"), std::string::npos);
    EXPECT_NE(ini.find("GridVert=1 0 0 0"), std::string::npos);
    EXPECT_NE(ini.find("GridLineStyle=1 0"), std::string::npos);
    EXPECT_NE(ini.find("FillHist=1"), std::string::npos);

    const CDefaults& again = Make();
    EXPECT_TRUE(again.GetFillHist());
    // Settings without grid keys have flag 0 on and flag 1 off. The saved file says the opposite,
    // so these values cannot come from the fallback.
    EXPECT_TRUE(again.GetGridFlag(1));
    EXPECT_TRUE(again.GetGridFlag(4));
    EXPECT_FALSE(again.GetGridFlag(0));
}

TEST_F(DefaultsTest, SettingsCommandsTellTheMainWindow) {
    WriteIni("");
    Make();
    Command(CDefaults::kFillHistCommand);
    Command(CDefaults::kFillHistCommand);
    EXPECT_FALSE(m_defaults->GetFillHist());
    m_runner.AnswerDialog(IDCANCEL);
    Command(CDefaults::kEditOptionsCommand);
    EXPECT_EQ(m_runner.Dialogs(), (std::vector<UINT>{1196}));
    // The notifications are posted, so they reach the double only when the queue is pumped.
    NPlatform::PumpMessages();
    // Two toggles and the options command make three messages: that command posts even though its
    // dialog was cancelled.
    EXPECT_EQ(m_mainWindow.posted, (std::vector<UINT>(3, CDefaults::kSettingsChangedMessage)));
}

TEST_F(DefaultsTest, TheOptionsDialogEditsTheGridSettings) {
    WriteIni("[private]\nGridHorz=0 0 0 0\nGridVert=0 0 0 0\nGridLineStyle=0 0\n");
    Make();
    m_runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(1111));
        NPlatform::SimulateClick(dialog.GetDlgItem(1120));
        NPlatform::SimulateClick(dialog.GetDlgItem(1117));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        // The click on OK has already ended the dialog, and that result counts: EditOptions
        // returns true despite this value.
        return IDCANCEL;
    });
    EXPECT_TRUE(m_defaults->EditOptions());
    EXPECT_TRUE(m_defaults->GetGridFlag(0));
    EXPECT_TRUE(m_defaults->GetGridFlag(7));
    EXPECT_EQ(m_defaults->GetMajorStyle(), CDefaults::GRID_STYLE_PRIMARY);
    EXPECT_EQ(m_defaults->GetMinorStyle(), CDefaults::GRID_STYLE_SECONDARY);
    const std::string ini = ReadBytes(IniPath());
    EXPECT_NE(ini.find("GridHorz=1 0 0 0"), std::string::npos);
    EXPECT_NE(ini.find("GridVert=0 0 0 1"), std::string::npos);
    EXPECT_NE(ini.find("GridLineStyle=0 1"), std::string::npos);
}

TEST_F(DefaultsTest, CancellingTheOptionsDialogChangesNothing) {
    WriteIni("[private]\nGridHorz=0 0 0 0\nGridVert=0 0 0 0\nGridLineStyle=0 0\n");
    Make();
    m_runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(1111));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    EXPECT_FALSE(m_defaults->EditOptions());
    EXPECT_FALSE(m_defaults->GetGridFlag(0));
    EXPECT_EQ(ReadBytes(IniPath()).find("GridHorz=1"), std::string::npos);
}

TEST_F(DefaultsTest, ServiceModeFromStartHasNoTimerAndTheCommandEndsIt) {
    WriteIni("[private]\nStartServiceMode=1\n");
    CDefaults& defaults = Make();
    EXPECT_TRUE(defaults.IsServiceModeOn());
    // One mode: the windows that read the option-key flag see it from the start as well.
    EXPECT_EQ(GetOptionKeyFlag(kOptionKeyServiceMode), 1);
    // Created after Make, so it records the change made by the command and not the flag set at
    // start.
    CFlagObserver observer;
    Command(CDefaults::kServiceModeCommand);
    EXPECT_FALSE(defaults.IsServiceModeOn());
    EXPECT_EQ(observer.calls, (std::vector<std::pair<int, int>>{{6, 0}}));
    EXPECT_TRUE(m_runner.Dialogs().empty());
}

TEST_F(DefaultsTest, ServiceModeEndsAtTheFirstTickAfter73Hours) {
    WriteIni("[private]\nStartServiceMode=1\n");
    CDefaults& defaults = Make();
    // Ends the mode that came from the start, so that the next command grants it anew and its time
    // runs from a known moment.
    Command(CDefaults::kServiceModeCommand);
    ASSERT_FALSE(defaults.IsServiceModeOn());
    // The setting lets the command grant service mode without a password.
    Command(CDefaults::kServiceModeCommand);
    ASSERT_TRUE(defaults.IsServiceModeOn());
    EXPECT_EQ(GetOptionKeyFlag(kOptionKeyServiceMode), 1);
    EXPECT_TRUE(m_runner.Dialogs().empty());
    CFlagObserver observer;

    // Ticks every minute; the last before the limit comes at 262,740 s.
    for (int minute = 1; minute < 4380; ++minute) {
        m_clock.Advance(60'000);
        NPlatform::RunDueTimers();
        ASSERT_TRUE(defaults.IsServiceModeOn()) << minute;
    }
    // Moves to 262,799 s, one second short of 73 hours (73 * 3600 = 262,800). No tick falls here,
    // so the check is called directly to show that the limit itself has not been reached.
    m_clock.Advance(59'000);
    NPlatform::RunDueTimers();
    defaults.CheckServiceModeTimeout();
    EXPECT_TRUE(defaults.IsServiceModeOn());
    EXPECT_TRUE(observer.calls.empty());

    m_clock.Advance(1'000);
    NPlatform::RunDueTimers();
    EXPECT_FALSE(defaults.IsServiceModeOn());
    EXPECT_EQ(GetOptionKeyFlag(kOptionKeyServiceMode), 0);
    EXPECT_EQ(observer.calls, (std::vector<std::pair<int, int>>{{6, 0}}));
    // The timer went with the mode.
    m_clock.Advance(60'000);
    NPlatform::RunDueTimers();
    EXPECT_EQ(observer.calls.size(), 1u);
}

TEST_F(DefaultsTest, AClockSetBackKeepsServiceModeOn) {
    WriteIni("[private]\nStartServiceMode=1\n");
    CDefaults& defaults = Make();
    Command(CDefaults::kServiceModeCommand);
    Command(CDefaults::kServiceModeCommand);
    // The mode now began 3600 s ahead of the clock, so the elapsed time is negative. Taken as a
    // huge unsigned value, it would end the mode at once.
    m_clock.SetTime(m_clock.Now() - 3600);
    defaults.CheckServiceModeTimeout();
    EXPECT_TRUE(defaults.IsServiceModeOn());
}

namespace {

// Types into the password field of the open dialog and presses OK.
void EnterPassword(CDialog& dialog, int control, std::u16string_view password) {
    // Typed characters go to the control with the focus, so the dialog is activated and the field
    // focused before typing.
    NPlatform::ActivateForTest(&dialog);
    dialog.GetDlgItem(control)->SetFocus();
    NPlatform::SimulateTyping(password);
    NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
}

} // namespace

TEST_F(DefaultsTest, WithNoServicePasswordSetServiceModeAsksNothingAndStaysOff) {
    WriteIni("");
    CDefaults& defaults = Make();
    // The file has neither StartServiceMode nor a password, so there is nothing to check an entry
    // against and the mode stays off.
    Command(CDefaults::kServiceModeCommand);
    EXPECT_FALSE(defaults.IsServiceModeOn());
    EXPECT_EQ(GetOptionKeyFlag(kOptionKeyServiceMode), 0);
    EXPECT_TRUE(m_runner.Dialogs().empty());
}

TEST_F(DefaultsTest, ServiceModeAsksForThePassword) {
    WriteIni("[private]\nServiceModePassword=HgPoro7\n");
    CDefaults& defaults = Make();
    m_runner.AnswerDialog(IDCANCEL);
    Command(CDefaults::kServiceModeCommand);
    EXPECT_FALSE(defaults.IsServiceModeOn());
    EXPECT_EQ(m_runner.Dialogs(), (std::vector<UINT>{1104}));

    m_runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        EnterPassword(dialog, 1014, u"HgPoro7");
        return IDCANCEL;
    });
    Command(CDefaults::kServiceModeCommand);
    EXPECT_TRUE(defaults.IsServiceModeOn());
    EXPECT_EQ(GetOptionKeyFlag(kOptionKeyServiceMode), 1);
    // The file began with the password in plain text; by the time it has been accepted, that text
    // is gone.
    EXPECT_EQ(ReadBytes(IniPath()).find("HgPoro7"), std::string::npos);
}
