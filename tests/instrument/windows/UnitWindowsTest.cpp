// The unit windows: commands of the unit's block open them, a grayed command says why it does
// nothing, windows reopen as they were at the last program end, and the status panel's sizes
// and texts per kind.
#include "support/TempHome.h"

#include "app/zMenu.h"
#include "core/runtime/UserMessage.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

class CRecordingMessages : public IUserMessageService {
public:
    CRecordingMessages() { m_previous = InstallUserMessageService(this); }
    ~CRecordingMessages() override { InstallUserMessageService(m_previous); }
    int Show(int, const CStr& text, HWND, DWORD) override {
        shown.push_back(text);
        return 0;
    }
    std::vector<CStr> shown;

private:
    IUserMessageService* m_previous = nullptr;
};

class UnitWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800)));
        SetMainWnd(&m_main);
        m_menu.CreateMenu();
        CMenu popup;
        popup.CreatePopupMenu();
        for (UINT offset : {1u, 2u, 4u})
            popup.AppendMenu(MF_STRING, 4000 + offset, u"item");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), u"Unit 1");
        CInstrumentSystemBase::SetMenuHost(&m_menu, [] { return false; });
        m_config = std::make_shared<CInstConfigT410>(1, nullptr);
    }
    void TearDown() override {
        m_controllers.clear();
        Pump();
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
    }
    static void Pump() {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    SUnitPane StatusPane(int kind = 0, bool fourPort = true) {
        return SUnitPane{[this, kind, fourPort](CWnd* parent, const RECT&) -> CWnd* {
                             auto* frame = dynamic_cast<CMMViewFrame*>(parent);
                             m_status = CStatusView::Create(frame, nullptr, *m_config, kind, fourPort);
                             return m_status;
                         },
                         CStatusView::GetPanelHeight(kind, fourPort), CStatusView::GetPanelWidth(kind)};
    }
    // The windows of one program start, in the order a unit makes them.
    void MakeControllers() {
        m_controllers.clear();
        Pump();
        for (const SUnitWindowDesc* desc :
             {&NUnitWindows::kInstrumentWindow, &NUnitWindows::kStatusWindow, &NUnitWindows::kLogWindow})
            m_controllers.push_back(
                std::make_unique<CInstrumentSimpleController>(m_config, *desc, StatusPane()));
        Pump();
    }

    CTempHome m_home;
    CRecordingMessages m_messages;
    CMDIFrameWnd m_main;
    zMenu m_menu;
    std::shared_ptr<CInstConfigT410> m_config;
    std::vector<std::unique_ptr<CInstrumentSimpleController>> m_controllers;
    CStatusView* m_status = nullptr;
};

TEST_F(UnitWindowsTest, FirstStartOpensInstrumentAndStatusButNotTheLog) {
    MakeControllers();
    EXPECT_NE(m_controllers[0]->GetFrame(), nullptr);
    EXPECT_NE(m_controllers[1]->GetFrame(), nullptr);
    EXPECT_EQ(m_controllers[2]->GetFrame(), nullptr);
    EXPECT_EQ(m_controllers[1]->GetCommandId(), 4002u);

    // The user closes the status window and opens the log: so it is at the next start.
    m_controllers[1]->GetFrame()->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(m_controllers[1]->GetFrame(), nullptr);
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, 4004);
    Pump();
    EXPECT_NE(m_controllers[2]->GetFrame(), nullptr);

    MakeControllers();
    EXPECT_NE(m_controllers[0]->GetFrame(), nullptr);
    EXPECT_EQ(m_controllers[1]->GetFrame(), nullptr);
    EXPECT_NE(m_controllers[2]->GetFrame(), nullptr);
}

TEST_F(UnitWindowsTest, CommandsOpenTheirWindowAndAGrayedOneExplains) {
    MakeControllers();
    m_controllers[1]->GetFrame()->SendMessage(WM_CLOSE);
    Pump();
    m_menu.EnableCommand(4002, false);
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, 4002);
    Pump();
    EXPECT_EQ(m_controllers[1]->GetFrame(), nullptr);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0], CStr(UINT(CInstrumentControllerBase::kIdsUnavailable)));

    m_menu.EnableCommand(4002, true);
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, 4002);
    Pump();
    EXPECT_NE(m_controllers[1]->GetFrame(), nullptr);
    EXPECT_EQ(m_controllers[1]->GetTitle(), CStr(FormatFromResource(2571) % m_config->GetDisplayName()));
}

TEST_F(UnitWindowsTest, PanelSizesPerKind) {
    const int H = CStatusView::LineHeight();
    const int W = CStatusView::CharWidth();
    struct SCase {
        int kind;
        int fourPortLines, twoPortLines, widthChars;
    };
    const SCase cases[] = {{0, 12, 9, 113}, {1, 12, 9, 55}, {2, 9, 8, 55}, {3, 4, 4, 55},
                           {4, 4, 4, 55},   {5, 6, 6, 55},  {6, 4, 4, 55}, {7, 0, 0, 55}};
    for (const SCase& c : cases) {
        EXPECT_EQ(CStatusView::GetPanelHeight(c.kind, true), c.fourPortLines * H) << c.kind;
        EXPECT_EQ(CStatusView::GetPanelHeight(c.kind, false), c.twoPortLines * H) << c.kind;
        EXPECT_EQ(CStatusView::GetPanelWidth(c.kind), c.widthChars * W) << c.kind;
    }
    EXPECT_EQ(CStatusView::GetStateText(3), CStr(UINT(30285)));
    EXPECT_TRUE(CStatusView::GetStateText(14).IsEmpty());
    BYTE step[CStatusView::kStepRecordSize] = {};
    step[0] = 26;
    EXPECT_TRUE(CStatusView::GetStepText(step).IsEmpty());
    step[0] = 4;
    const float p1 = 2.5f;
    std::memcpy(step + 4, &p1, 4);
    EXPECT_EQ(CStatusView::GetStepText(step), CStr(u"Step 4: 2.5 0 0 0"));
}

TEST_F(UnitWindowsTest, CompactPanelKeepsOnlyTheStepAndUnitFrameRenders) {
    auto controller =
        std::make_unique<CInstrumentSimpleController>(m_config, NUnitWindows::kLogWindow, StatusPane(3));
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, 4004);
    Pump();
    ASSERT_NE(m_status, nullptr);
    m_status->OnLPPortText(0, u"Sample A");
    m_status->OnLPPressureText(u"12 psia");
    BYTE step[CStatusView::kStepRecordSize] = {};
    step[0] = 2;
    m_status->OnLPStep(step);
    EXPECT_TRUE(m_status->GetColumn(0).portTexts[0].IsEmpty());
    EXPECT_TRUE(m_status->GetColumn(0).pressure.IsEmpty());
    EXPECT_FALSE(m_status->GetColumn(0).step.IsEmpty());
    controller.reset();
    Pump();

    // The status window of a two-port unit: the second high-pressure port does not exist.
    m_controllers.push_back(std::make_unique<CInstrumentSimpleController>(
        m_config, NUnitWindows::kStatusWindow, StatusPane(0, false)));
    Pump();
    ASSERT_NE(m_controllers[0]->GetFrame(), nullptr);
    m_status->OnLPPortText(0, u"Sample A");
    m_status->OnLPPortText(1, u"Sample B");
    m_status->OnHPPortText(1, u"HP second");
    m_status->OnLPState(3);
    m_status->OnLPPressureText(u"14.7 psia");
    m_status->OnLPPortProgress(TLPPortValues{40.f, 150.f, 0.f, 0.f});
    m_status->OnLPStep(step);
    m_status->OnHPStep(step);
    EXPECT_EQ(m_status->GetColumn(0).portTexts[1], CStr(u"Sample B"));
    EXPECT_TRUE(m_status->GetColumn(1).portTexts[1].IsEmpty()) << "a two-port model has one HP port";
    EXPECT_EQ(m_status->GetColumn(0).state, CStr(UINT(30285)));
    Pump();
    const std::string path = (std::filesystem::current_path() / "UnitStatusFrame.png").string();
    EXPECT_TRUE(m_controllers[0]->GetFrame()->SaveImage(path));
}

} // namespace
