// The schematic on a started (simulated) unit, as the program reaches it: manual control switched
// on from the unit's menu in service mode opens the instrument window with the schematic, a
// double-clicked valve goes to the unit, and the symbol opens when the unit reports it open.
#include "../StartupTestSupport.h"

#include "app/OptionKeyNotify.h"
#include "app/zMenu.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/manual/MCCtrlBitmap.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/UnitWindowDesc.h"
#include "platform/window/MdiFrameWnd.h"

namespace {

constexpr DWORD kStartLimitMs = 60'000;

class SchematicUnitTest : public NStartupTest::CStartupTest {
protected:
    SchematicUnitTest() {
        m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800));
        SetMainWnd(&m_main);
        m_menu.CreateMenu();
        m_file.CreatePopupMenu();
        m_file.AppendMenu(MF_STRING, 100, u"Exit");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_file.Detach()), u"File");
        CInstrumentSystemBase::SetMenuHost(&m_menu, [] { return true; });
    }
    ~SchematicUnitTest() override {
        CInitStartupType::ShutdownAllUnits();
        Settle();
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
    }
    static CManualControlViewT300* SchematicOf(CInstrumentSystemBase& unit) {
        for (const auto& controller : unit.GetControllers()) {
            if (&controller->GetDesc() != &NUnitWindows::kInstrumentWindow)
                continue;
            auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame());
            return frame ? dynamic_cast<CManualControlViewT300*>(frame->GetPaneWindow(0)) : nullptr;
        }
        return nullptr;
    }

    CMDIFrameWnd m_main;
    zMenu m_menu;
    CMenu m_file;
};

TEST_F(SchematicUnitTest, ValveOperatedInTheInstrumentWindowOpensOnTheUnit) {
    WriteIni("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\nModel=T430\n");
    RequestUnitStart(StartAnalyzerUnits, 0, 1020);
    RunUnitStartCallback(0);
    ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetUnit(0) != nullptr; }, kStartLimitMs));
    CInstrumentSystemBase* unit = CInitStartupType::Get(0).GetUnit(0);
    const UINT base = static_cast<UINT>(unit->GetConfig()->GetCommandBase());

    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, base + CInstrumentSystemBase::kManualControlOffset);
    Settle();
    CManualControlViewT300* view = SchematicOf(*unit);
    ASSERT_NE(view, nullptr) << "manual control opens the instrument window";
    EXPECT_TRUE(view->IsActive());
    EXPECT_TRUE(view->IsOperable());
    // A T430 (code 7) shows layout D: four ports, the temperature and valve 9.
    EXPECT_NE(view->FindWidget('C', 4), nullptr);
    EXPECT_NE(view->FindWidget('M', 1), nullptr);

    CMCCtrlBitmap* valve = view->FindWidget('V', 5);
    ASSERT_NE(valve, nullptr);
    ASSERT_EQ(valve->GetFrame(), 0);
    valve->Activate(view);
    EXPECT_TRUE(RunUntil([valve] { return valve->GetFrame() == 1; }, 20'000))
        << "the poller's next status shows the valve open";
    EXPECT_EQ(valve->GetFillColour(), CMCCtrlBitmap::kGreen);

    // Manual control off: the schematic stays but can no longer be operated.
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, base + CInstrumentSystemBase::kManualControlOffset);
    Settle();
    EXPECT_FALSE(view->IsOperable());
    EXPECT_FALSE(view->IsActive());
}

} // namespace
