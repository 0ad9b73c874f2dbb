// A network unit lost while its calibration-file dialog is open: the link to the simulated unit on
// loopback fails under the dialog, the unit is given up and goes as the dialog's loop turns, and
// the operator then picks a file. The command goes no further: no question, no backup of the
// calibration, nothing sent, and nothing of the unit that went is touched.
#include "../StartupTestSupport.h"

#include "app/zMenu.h"
#include "forms/files/ShellFileDialog.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/CalSystem.h"
#include "link/CommTransport.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "tests/link/SimUnitServer.h"
#include "tests/support/ScreenFileDialog.h"

#include <QFileDialog>
#include <QTimer>

#include <memory>

namespace {

constexpr DWORD kUnitStartLimitMs = 60'000;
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
        m_previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(m_server.StreamBase());
        CInstInitT300::SetTcpHookForTest([this](CCommPhysicalTCP& tcp) {
            tcp.SetAnnounceTarget("127.0.0.1", m_server.Unit().AnnouncePort());
            tcp.SetAnnounceLocalPort(0);
            tcp.SetArpFlush(false);
            tcp.Configure("T430", "SN12", "127.0.0.1", m_server.Unit().Port(), "127.0.0.1");
        });
    }
    ~CalFileDialogUnitLostTest() override {
        CInitStartupType::ShutdownAllUnits();
        Settle();
        CInstInitT300::SetTcpHookForTest(nullptr);
        CCommTransport::SetStreamBasePort(m_previousBase);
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
    WORD m_previousBase = 0;
    zMenu m_menu;
    CShellFileDialog m_shellDialog;
    ISystemFileDialog* m_previousDialog = nullptr;
};

TEST_F(CalFileDialogUnitLostTest, TheLoadCommandStopsWhenTheUnitWentUnderItsFileDialog) {
    ASSERT_TRUE(m_server.IsReady());
    CInstrumentSystemBase* unit = StartNetworkUnit();
    ASSERT_NE(unit, nullptr) << "the unit did not start";
    ASSERT_NE(unit->GetCalSystem(), nullptr);
    CFileSpec chosen;
    chosen.SetFolder(unit->GetConfig()->GetHardwareFolder().GetPath());
    chosen.SetFileName(CStr(u"chosen.CAL"));
    ASSERT_TRUE(unit->GetCalSystem()->ExportCalibrationFile(chosen));
    const CFileSpec backup = unit->GetCalibrationBackupSpec();
    ASSERT_FALSE(backup.FileExists());
    const UINT load = static_cast<UINT>(unit->GetConfig()->GetCommandBase()) +
                      CInstrumentSystemBase::kLoadCalibrationOffset;
    // Yes to every question from here on: a command that went on would ask to load and back up.
    m_messages.defaultAnswer = 0;
    const int questionsBefore = m_messages.questions;

    NScreenFileDialog::CScreenFileDialogs screen;
    bool goneUnderTheDialog = false;
    auto steps = std::make_shared<int>(0);
    auto loseTheUnit = std::make_shared<std::function<void()>>();
    *loseTheUnit = [&, steps, loseTheUnit] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (Unit() && ++*steps < kLossLimitSteps) {
            // Time passes under the dialog; the unit answers no more.
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            QTimer::singleShot(1, dialog, *loseTheUnit);
            return;
        }
        goneUnderTheDialog = Unit() == nullptr;
        // The operator picks the file.
        if (QLineEdit* name = NScreenFileDialog::NameBox(*dialog)) {
            name->setFocus();
            NPlatform::SimulateTyping(u"chosen.CAL");
            NPlatform::SimulateKey(VK_RETURN);
        }
    };
    screen.WhenShown([&](QFileDialog&) {
        // The link fails: every connection to the unit is cut, and nothing reaches it any more.
        for (UINT channel = 0; channel < NTransportTest::CSimUnitServer::kChannels; ++channel) {
            m_server.Stream(channel).onReceive = nullptr;
            m_server.Stream(channel).CloseConnection();
        }
        m_server.Unit().PauseReading(true);
        m_server.Unit().CloseConnection();
        (*loseTheUnit)();
    });
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, load);
    Settle();
    *loseTheUnit = nullptr;

    EXPECT_TRUE(goneUnderTheDialog) << "the unit was lost and went while its dialog was up";
    EXPECT_EQ(Unit(), nullptr);
    EXPECT_EQ(m_messages.questions, questionsBefore) << "nothing was asked after the dialog";
    EXPECT_FALSE(backup.FileExists()) << "no backup of a unit that went";
}

} // namespace
