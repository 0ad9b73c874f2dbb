// A network unit lost while the file dialog of its Load or Save Calibration command is open: the
// link to the simulated unit on loopback fails under the dialog, the unit is given up and goes as
// the dialog's loop turns (or, when the command came from a click, once that click is handled), and
// the operator then picks or names a file. The command goes no further: no question, no backup,
// nothing loaded or saved, nothing of the lost unit touched.
#include "../StartupTestSupport.h"
#include "../UnitOverLoopbackTcp.h"

#include "app/zMenu.h"
#include "forms/files/ShellFileDialog.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/CalSystem.h"
#include "link/CommTransport.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "tests/link/SimUnitServer.h"
#include "tests/support/ScreenFileDialog.h"

#include <QTimer>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr DWORD kUnitStartLimitMs = 60'000;
std::string CalFileBytes(const CFileSpec& spec) {
    std::ifstream in(spec.GetLocalPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Twelve failed polls of seven half-second expiries each give the unit up; a bound well past it.
constexpr int kLossLimitSteps = 2000;

class CalFileDialogUnitLostTest : public NStartupTest::CStartupTest {
protected:
    CalFileDialogUnitLostTest() {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        // The file selector asks through the program's own file dialog, as the program installs it.
        m_previousDialog = CFileSelector::SetSystemFileDialog(&m_shellDialog);
        m_menu.CreateMenu();
        CInstrumentSystemBase::SetMenuHost(&m_menu, [] { return true; });
    }
    ~CalFileDialogUnitLostTest() override {
        CInitStartupType::ShutdownAllUnits();
        Settle();
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
        CFileSelector::SetSystemFileDialog(m_previousDialog);
    }
    // One step of time while the sockets' events arrive.
    void Step() {
        m_clock.Advance(100);
        NPlatform::RunDueTimers();
        for (int i = 0; i < 3; ++i)
            NPlatform::WaitForEvents(1);
        Settle();
    }
    CInstrumentSystemBase* StartNetworkUnit() {
        WriteIni("[private]\nUnits=1\nPCIP=127.0.0.1\n[Unit 1]\nSerial=SN12\nModel=T430\nTCPAddr=127.0.0.1\n"
                 "AnnounceAddr=127.0.0.1\n");
        RequestUnitStart(StartAnalyzerUnits, 0, 1020);
        RunUnitStartCallback(0);
        for (DWORD passed = 0; passed < kUnitStartLimitMs && !Unit(); passed += 100)
            Step();
        return Unit();
    }
    static CInstrumentSystemBase* Unit() { return CInitStartupType::Get(0).GetUnit(0); }

    NTransportTest::CSimUnitServer m_server{true, 8, 5};
    CUnitOverLoopbackTcp m_tcp{m_server};
    zMenu m_menu;
    CShellFileDialog m_shellDialog;
    ISystemFileDialog* m_previousDialog = nullptr;
};

struct SCalCommand {
    const char* name;
    UINT offset;
    // The file the operator picks or names in the dialog.
    const char16_t* typed;
    // The command comes from a click on the menu, as in the program: a unit lost under its dialog
    // goes only once that click is handled, so it is still there, lost, when the dialog closes.
    bool fromAClick;
};

class CalFileCommandUnitLostTest : public CalFileDialogUnitLostTest,
                                   public ::testing::WithParamInterface<SCalCommand> {};

TEST_P(CalFileCommandUnitLostTest, TheCommandStopsWhenTheUnitWasLostUnderItsFileDialog) {
    ASSERT_TRUE(m_server.IsReady());
    CInstrumentSystemBase* unit = StartNetworkUnit();
    ASSERT_NE(unit, nullptr) << "the unit did not start";
    ASSERT_NE(unit->GetCalSystem(), nullptr);
    CFileSpec chosen;
    chosen.SetFolder(unit->GetConfig()->GetHardwareFolder().GetPath());
    chosen.SetFileName(CStr(u"chosen.CAL"));
    ASSERT_TRUE(unit->GetCalSystem()->ExportCalibrationFile(chosen));
    CFileSpec named;
    named.SetFolder(unit->GetConfig()->GetHardwareFolder().GetPath());
    named.SetFileName(CStr(std::u16string(GetParam().typed)));
    const CFileSpec backup = unit->GetCalibrationBackupSpec();
    ASSERT_FALSE(backup.FileExists());
    const std::string chosenBefore = CalFileBytes(chosen);
    const UINT command = static_cast<UINT>(unit->GetConfig()->GetCommandBase()) + GetParam().offset;
    // Yes to every question from here on: a command that went on would ask (to load, to save an
    // incomplete calibration) and write.
    m_messages.defaultAnswer = 0;
    const int questionsBefore = m_messages.questions;
    const bool fromAClick = GetParam().fromAClick;
    // Lost and gone, or (under a click) lost and still there.
    const auto lost = [fromAClick] { return fromAClick ? !Unit() || Unit()->IsLost() : !Unit(); };

    NScreenFileDialog::CScreenFileDialogs screen;
    bool lostUnderTheDialog = false;
    auto steps = std::make_shared<int>(0);
    auto loseTheUnit = std::make_shared<std::function<void()>>();
    *loseTheUnit = [&, steps, loseTheUnit] {
        auto* dialog = dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!lost() && ++*steps < kLossLimitSteps) {
            // Time passes under the dialog; the unit answers no more.
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            QTimer::singleShot(1, dialog, *loseTheUnit);
            return;
        }
        lostUnderTheDialog = lost() && (Unit() != nullptr) == fromAClick;
        // The operator picks or names the file.
        if (QLineEdit* name = NScreenFileDialog::NameBox(*dialog)) {
            name->setFocus();
            name->selectAll();
            NPlatform::SimulateTyping(GetParam().typed);
            NPlatform::SimulateKey(VK_RETURN);
        }
    };
    screen.WhenShown([&](NPlatform::CFileDialogWindow&) {
        // The link fails: every connection to the unit is cut, and nothing reaches it any more.
        for (UINT channel = 0; channel < NTransportTest::CSimUnitServer::kChannels; ++channel) {
            m_server.Stream(channel).onReceive = nullptr;
            m_server.Stream(channel).CloseConnection();
        }
        m_server.Unit().PauseReading(true);
        m_server.Unit().CloseConnection();
        (*loseTheUnit)();
    });
    {
        std::optional<NPlatform::CHandlerScope> click;
        if (fromAClick)
            click.emplace();
        m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, command);
    }
    Settle();
    *loseTheUnit = nullptr;

    EXPECT_TRUE(lostUnderTheDialog) << "the unit was lost while its dialog was up";
    EXPECT_EQ(Unit(), nullptr) << "the unit went";
    EXPECT_EQ(m_messages.questions, questionsBefore) << "nothing was asked after the dialog";
    EXPECT_FALSE(backup.FileExists()) << "no backup of a lost unit";
    EXPECT_EQ(CalFileBytes(chosen), chosenBefore);
    if (!(named == chosen))
        EXPECT_FALSE(named.FileExists()) << "nothing saved of a lost unit";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CalFileCommandUnitLostTest,
    ::testing::Values(
        SCalCommand{"Load", CInstrumentSystemBase::kLoadCalibrationOffset, u"chosen.CAL", false},
        SCalCommand{"Save", CInstrumentSystemBase::kSaveCalibrationOffset, u"saved.CAL", false},
        SCalCommand{"LoadFromAClick", CInstrumentSystemBase::kLoadCalibrationOffset, u"chosen.CAL", true},
        SCalCommand{"SaveFromAClick", CInstrumentSystemBase::kSaveCalibrationOffset, u"saved.CAL", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
