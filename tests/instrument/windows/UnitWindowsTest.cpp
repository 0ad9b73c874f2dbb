// The unit windows: commands of the unit's block open them, a grayed command says why it does
// nothing, windows reopen as they were at the last program end, and the status panel's sizes
// and texts per kind.
#include "support/TempHome.h"

#include "app/zMenu.h"
#include "core/runtime/UserMessage.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "link/sim/SimulateOper.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Switches the user's units for a family and puts the previous one back.
class CUserUnit {
public:
    CUserUnit(const CUnitsType& family, short code)
        : m_family(family), m_previous(CBaseUnits::Instance().GetActiveUnit(family)) {
        CBaseUnits::Instance().SetActiveUnit(family, code);
    }
    ~CUserUnit() { CBaseUnits::Instance().SetActiveUnit(m_family, m_previous); }
    CUserUnit(const CUserUnit&) = delete;
    CUserUnit& operator=(const CUserUnit&) = delete;

private:
    const CUnitsType& m_family;
    short m_previous;
};

// A 36-byte step record: the kind, then the parameters (the rest 0).
std::array<BYTE, CStatusView::kStepRecordSize> StepRecord(DWORD kind,
                                                          std::initializer_list<float> parameters) {
    std::array<BYTE, CStatusView::kStepRecordSize> step{};
    std::memcpy(step.data(), &kind, 4);
    int i = 0;
    for (float p : parameters)
        std::memcpy(step.data() + 4 + 4 * i++, &p, 4);
    return step;
}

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
    EXPECT_EQ(CStatusView::GetStepText(step), CStr(u"Unit step 4: 2.5"));
}

// The state words name what the unit does under the codes the program's scripts set and the
// unit reports: a run's pressure table playing upwards is an intrusion, not a stopped unit.
TEST_F(UnitWindowsTest, StateCodesShowWhatTheUnitDoes) {
    struct SCase {
        UINT code;
        const char16_t* text;
    };
    const SCase cases[] = {{0, u"Idle"},
                           {1, u"Mass initialisation"},
                           {2, u"Generating pressure"},
                           {3, u"Evacuating"},
                           {4, u"Servo calibration"},
                           {7, u"Analysis"},
                           {CSimulateOper::kStateRising, u"Intruding"},
                           {CSimulateOper::kStateFalling, u"Extruding"},
                           {14, u""}};
    for (const SCase& c : cases)
        EXPECT_EQ(CStatusView::GetStateText(c.code), CStr(c.text)) << c.code;
}

// Every step kind the unit reports, in the default units (psia) and in MPa: the kinds whose
// meaning is known say what the unit does with their pressures and rates in the user's units;
// the others are named by number with their parameters as the unit sends them.
TEST_F(UnitWindowsTest, StepTextsOfEveryKindInTheUsersUnits) {
    const std::initializer_list<float> sample = {1000.f, 100.f, 0.f, 4.f};
    struct SCase {
        DWORD kind;
        std::initializer_list<float> parameters;
        const char16_t* psia;
        const char16_t* mpa;
    };
    const SCase named[] = {
        // An idle side: the unit clears its step.
        {0, {}, u"No step running", u"No step running"},
        // Generating a pressure: the target (1000 psia = 6.8948 MPa).
        {3, sample, u"Generating high pressure to 1,000.00 psia", u"Generating high pressure to 6.8948 MPa"},
        {6, sample, u"Generating low pressure to 1,000.00 psia", u"Generating low pressure to 6.8948 MPa"},
        // Evacuation: the rate, then the crossover as a pressure, or as a vacuum-gauge reading
        // when the third parameter is set.
        {7, sample, u"Evacuating at 1,000.0 psia/min, crossover at 100.00 psia",
         u"Evacuating at 6.895 MPa/min, crossover at 0.6895 MPa"},
        {7,
         {1000.f, 500.f, 1.f, 4.f},
         u"Evacuating at 1,000.0 psia/min, crossover at 500 µmHg",
         u"Evacuating at 6.895 MPa/min, crossover at 500 µmHg"},
        // The mercury fill as the unit reports it (no parameters), and with any it may send.
        {11, {}, u"Filling with mercury", u"Filling with mercury"},
        {11, {0.5f}, u"Filling with mercury: 0.5", u"Filling with mercury: 0.5"},
        // Only the first parameter of these is known: a pressure, shown even when it is 0.
        {24, sample, u"Unit step 24: 1,000.00 psia, 100, 0, 4", u"Unit step 24: 6.8948 MPa, 100, 0, 4"},
        {25, {30000.f, 0.5f}, u"Unit step 25: 30,000.00 psia, 0.5", u"Unit step 25: 206.8427 MPa, 0.5"},
        {25, {}, u"Unit step 25: 0.00 psia", u"Unit step 25: 0.0000 MPa"},
        // Beyond the last kind there is no text.
        {26, sample, u"", u""},
        {0xFFFFFFFF, sample, u"", u""},
    };
    std::vector<SCase> cases(std::begin(named), std::end(named));
    // The remaining kinds: named by number, their parameters up to the last that is set.
    std::vector<std::u16string> texts;
    for (DWORD kind = 1; kind < CStatusView::kStepKinds; ++kind) {
        if (std::any_of(std::begin(named), std::end(named),
                        [kind](const SCase& c) { return c.kind == kind; }))
            continue;
        const std::string text = "Unit step " + std::to_string(kind) + ": 1000, 100, 0, 4";
        texts.emplace_back(text.begin(), text.end());
        cases.push_back({kind, sample, nullptr, nullptr});
    }
    ASSERT_EQ(texts.size(), 19u);
    for (const bool mpa : {false, true}) {
        SCOPED_TRACE(mpa ? "MPa" : "psia");
        const CUserUnit pressure(Pressure_T::Instance(), mpa ? 13 : 12);
        const CUserUnit rate(PressureRate_T::Instance(), mpa ? 13 : 12);
        std::size_t unnamed = 0;
        for (const SCase& c : cases) {
            const auto step = StepRecord(c.kind, c.parameters);
            const std::u16string expected = c.psia ? (mpa ? c.mpa : c.psia) : texts[unnamed++];
            EXPECT_EQ(CStatusView::GetStepText(step.data()), CStr(expected)) << "kind " << c.kind;
        }
    }
}

TEST_F(UnitWindowsTest, VolumesInTheUsersUnits) {
    // Microlitres per gram instead of millilitres per gram.
    const CUserUnit volume(Intrusion_T::Instance(), 67);
    // 0.25 mL of a 2.5 g sample: 100 µL/g; without its mass, 250 µL.
    EXPECT_EQ(CStatusView::GetVolumeHeader(true), CStr(u"Vol. (µL/g)"));
    EXPECT_EQ(CStatusView::GetVolumeText(0.25f, 2.5, true), CStr(u"100.000"));
    EXPECT_EQ(CStatusView::GetVolumeHeader(false), CStr(u"Vol. (µL)"));
    EXPECT_EQ(CStatusView::GetVolumeText(0.25f, 0.0, false), CStr(u"250.000"));
}

TEST_F(UnitWindowsTest, VolumesInTheDefaultUnits) {
    const CUserUnit volume(Intrusion_T::Instance(), 66);
    EXPECT_EQ(CStatusView::GetVolumeHeader(true), CStr(u"Vol. (mL/g)"));
    EXPECT_EQ(CStatusView::GetVolumeText(0.25f, 2.5, true), CStr(u"0.100"));
    EXPECT_EQ(CStatusView::GetVolumeHeader(false), CStr(u"Vol. (mL)"));
    EXPECT_EQ(CStatusView::GetVolumeText(0.25f, 2.5, false), CStr(u"0.250"));
}

TEST_F(UnitWindowsTest, VolumesArePerGramOnlyWhenEverySampleShownHasItsMass) {
    struct SCase {
        const char* name;
        std::array<const char16_t*, 4> texts;
        std::array<double, 4> masses;
        bool perGram;
    };
    const SCase cases[] = {
        {"no sample", {u"", u"", u"", u""}, {0, 0, 0, 0}, false},
        {"every sample with its mass", {u"A", u"", u"C", u""}, {2.5, 0, 1.0, 0}, true},
        {"a sample without a mass", {u"A", u"B", u"", u""}, {2.5, 0, 0, 0}, false},
        {"a mass without a name", {u"", u"", u"", u""}, {0, 3.0, 0, 0}, true},
    };
    for (const SCase& c : cases) {
        CStatusView::SColumn column;
        column.portCount = 4;
        for (std::size_t i = 0; i < 4; ++i) {
            column.portTexts[i] = CStr(c.texts[i]);
            column.masses[i] = c.masses[i];
        }
        EXPECT_EQ(CStatusView::IsPerGram(column), c.perGram) << c.name;
    }
}

// The unit keeps a run's volumes and progress until its next run: a port shows them only while it
// has a sample and once the unit has reported them at work since that sample came onto the port.
TEST_F(UnitWindowsTest, APortShowsValuesOnlyOnceTheUnitMeasuresItsSample) {
    m_controllers.push_back(std::make_unique<CInstrumentSimpleController>(
        m_config, NUnitWindows::kStatusWindow, StatusPane(0, true)));
    Pump();
    ASSERT_NE(m_status, nullptr);
    CStatusView& panel = *m_status;
    const auto shown = [&panel](int side, WORD port) {
        return std::pair<std::string, std::string>(panel.GetShownVolume(side, port).GetNarrow(),
                                                   panel.GetShownProgress(side, port).GetNarrow());
    };
    const std::pair<std::string, std::string> nothing{"", ""};

    // An earlier run's end on an empty port.
    panel.OnLPPortVolumes(TLPPortValues{0.008f, 0.f, 0.f, 0.f});
    panel.OnLPPortProgress(TLPPortValues{100.f, 0.f, 0.f, 0.f});
    EXPECT_EQ(shown(0, 0), nothing) << "no sample";
    // A sample chosen: the values are still the earlier run's.
    panel.OnLPPortText(0, u"A");
    panel.OnPortMass(false, 0, 2.0);
    EXPECT_EQ(shown(0, 0), nothing) << "chosen, the unit idle";
    panel.OnLPPortVolumes(TLPPortValues{0.008f, 0.f, 0.f, 0.f});
    EXPECT_EQ(shown(0, 0), nothing) << "repeated by an idle unit";
    // The unit at work reports the run's values: per gram of the sample.
    panel.OnLPState(3);
    EXPECT_EQ(shown(0, 0), nothing) << "at work, nothing measured yet";
    panel.OnLPPortProgress(TLPPortValues{25.f, 0.f, 0.f, 0.f});
    EXPECT_EQ(shown(0, 0), std::make_pair(std::string("0.004"), std::string("25%")));
    EXPECT_EQ(shown(0, 1), nothing) << "a port without a sample";
    EXPECT_EQ(shown(1, 0), nothing) << "the other side";
    panel.OnLPPortVolumes(TLPPortValues{0.25f, 0.f, 0.f, 0.f});
    EXPECT_EQ(shown(0, 0), std::make_pair(std::string("0.125"), std::string("25%")));
    // The run over: the sample's values stay while it is named.
    panel.OnLPState(0);
    EXPECT_EQ(shown(0, 0), std::make_pair(std::string("0.125"), std::string("25%")));
    // Another sample on the port, then none: nothing of the run before.
    panel.OnLPPortText(0, u"B");
    EXPECT_EQ(shown(0, 0), nothing) << "another sample";
    panel.OnLPPortText(0, u"");
    panel.OnPortMass(false, 0, 0.0);
    EXPECT_EQ(shown(0, 0), nothing) << "released";
    panel.OnLPState(3);
    panel.OnLPPortVolumes(TLPPortValues{0.5f, 0.f, 0.f, 0.f});
    EXPECT_EQ(shown(0, 0), nothing) << "no sample, at work";
    // The high-pressure side keeps its own state.
    panel.OnHPPortText(0, u"C");
    panel.OnHPPortVolumes(THPPortValues{0.3f, 0.f});
    EXPECT_EQ(shown(1, 0), nothing) << "the high-pressure side idle";
    panel.OnHPState(11);
    panel.OnHPPortVolumes(THPPortValues{0.1f, 0.f});
    EXPECT_EQ(shown(1, 0).first, "0.100");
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
    m_status->OnLPPortVolumes(TLPPortValues{0.125f, 0.5f, 0.f, 0.f});
    m_status->OnLPStep(step);
    const auto pressureStep = StepRecord(3, {1000.f});
    m_status->OnHPStep(pressureStep.data());
    EXPECT_EQ(m_status->GetColumn(0).portTexts[1], CStr(u"Sample B"));
    EXPECT_TRUE(m_status->GetColumn(1).portTexts[1].IsEmpty()) << "a two-port model has one HP port";
    EXPECT_EQ(m_status->GetColumn(0).state, CStr(UINT(30285)));
    Pump();
    const std::string path = (std::filesystem::current_path() / "UnitStatusFrame.png").string();
    EXPECT_TRUE(m_controllers[0]->GetFrame()->SaveImage(path));
}

} // namespace
