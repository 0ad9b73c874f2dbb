// The unit's status panels in the running program say what is so: a port names a sample only
// while one is chosen or measured on it, and shows a volume and a progress only once the unit
// reports them for that sample (the unit keeps its last run's values until the next run starts).
#include "AnalysisRunRig.h"

#include "sample/conditions/SampleDescriptors.h"

#include <filesystem>

namespace {

using NEndToEnd::CAnalysisRunRig;

const std::string kFirst = "first.SMP";
const std::string kSecond = "second.SMP";
constexpr double kFirstMass = 1.25;
constexpr double kSecondMass = 2.5;

class RunPanelEndToEndTest : public CAnalysisRunRig {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kFirst));
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kSecond));
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    }
    void ChooseBothLowPressureRows() {
        ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kFirst, "145.25", "1.25"));
        ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(1, kSecond, "143.5", "2.5"));
    }
    // The panels of the unit that show the side's ports in detail.
    static std::vector<CStatusView*> DetailPanels(int side) {
        std::vector<CStatusView*> panels;
        for (CStatusView* panel : UnitPanels()) {
            const int kind = panel->GetKind();
            if (kind == 0 || kind == 1 + side)
                panels.push_back(panel);
        }
        return panels;
    }
    static CStr Header(const CStatusView& panel, int side) {
        return CStatusView::GetVolumeHeader(CStatusView::IsPerGram(panel.GetColumn(side)));
    }
    // What every detail panel of the side shows on the port: its sample's name, the volume and
    // the progress cells.
    static void ExpectPort(int side, WORD port, const CStr& text, bool values, const char* when) {
        SCOPED_TRACE(when);
        const std::vector<CStatusView*> panels = DetailPanels(side);
        ASSERT_FALSE(panels.empty());
        for (CStatusView* panel : panels) {
            SCOPED_TRACE(panel->GetKind());
            EXPECT_EQ(panel->GetColumn(side).portTexts[port], text);
            EXPECT_EQ(panel->GetShownVolume(side, port).IsEmpty(), !values)
                << panel->GetShownVolume(side, port).GetNarrow();
            EXPECT_EQ(panel->GetShownProgress(side, port).IsEmpty(), !values)
                << panel->GetShownProgress(side, port).GetNarrow();
        }
    }
};

// Samples chosen and masses typed, then Cancel: no panel of the unit names them any more, and the
// volumes are no longer headed per gram of them.
TEST_F(RunPanelEndToEndTest, CancelTakesTheChosenSamplesOffEveryPanel) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseBothLowPressureRows());
    ASSERT_GE(DetailPanels(0).size(), 2u) << "the unit's status window and the analysis window";
    for (CStatusView* panel : DetailPanels(0)) {
        EXPECT_EQ(panel->GetColumn(0).portTexts[0], CStr(u"first"));
        EXPECT_EQ(panel->GetColumn(0).portTexts[1], CStr(u"second"));
        EXPECT_EQ(Header(*panel, 0), CStr(u"Vol. (mL/g)"));
    }

    ClickWizardButton(kCancelButton);
    EXPECT_FALSE(Wizard(kLowPressureKind).IsActive());
    const std::vector<CStatusView*> panels = DetailPanels(0);
    ASSERT_FALSE(panels.empty()) << "the unit's status window";
    for (CStatusView* panel : panels) {
        SCOPED_TRACE(panel->GetKind());
        const CStatusView::SColumn& lp = panel->GetColumn(0);
        for (WORD port = 0; port < lp.portCount; ++port) {
            EXPECT_TRUE(lp.portTexts[port].IsEmpty()) << port << ": " << lp.portTexts[port].GetNarrow();
            EXPECT_EQ(lp.masses[port], 0.0) << port;
        }
        EXPECT_EQ(Header(*panel, 0), CStr(u"Vol. (mL)"));
    }
    std::filesystem::create_directories("/tmp/hgtools/shots");
    for (CStatusView* panel : panels) {
        if (panel->GetKind() == 0)
            Snapshot(*panel, "/tmp/hgtools/shots/panel_after_cancel.png");
    }

    // The samples are free: chosen again, they are named again.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseBothLowPressureRows());
    ExpectPort(0, 0, CStr(u"first"), false, "chosen again");
}

// After a run its values stay in the unit: a new analysis window shows none of them on the
// emptied port, and a sample chosen for the port shows no volume until the unit measures it.
TEST_F(RunPanelEndToEndTest, APortShowsNoValuesOfTheRunBefore) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseBothLowPressureRows());
    ExpectPort(0, 0, CStr(u"first"), false, "chosen, before the run");
    bool shownMidRun = false;
    ASSERT_NO_FATAL_FAILURE(RunToReview([&] {
        CAnalysisFrame* window = Frame(kLowPressureKind);
        CStatusView* panel = window ? window->GetStatusPanel() : nullptr;
        if (shownMidRun || !panel || panel->GetShownVolume(0, 0).IsEmpty())
            return;
        shownMidRun = true;
        const CStatusView::SColumn& lp = panel->GetColumn(0);
        EXPECT_EQ(panel->GetShownVolume(0, 0), CStatusView::GetVolumeText(lp.volumes[0], kFirstMass, true));
        EXPECT_EQ(panel->GetShownVolume(0, 1), CStatusView::GetVolumeText(lp.volumes[1], kSecondMass, true));
    }));
    EXPECT_TRUE(shownMidRun) << "the run's volumes were shown";
    ClickWizardButton(kCancelButton);

    // A new window: the unit still reports the run's end on the first port.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    {
        CStatusView* panel = Frame(kLowPressureKind)->GetStatusPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetColumn(0).progress[0], 100.0f) << "the unit keeps the last run's values";
        EXPECT_GT(panel->GetColumn(0).volumes[0], 0.0f) << "the unit keeps the last run's values";
    }
    ExpectPort(0, 0, CStr(), false, "a new window");
    ExpectPort(0, 1, CStr(), false, "a new window");
    ClickWizardButton(kCancelButton);

    // The first sample's high-pressure run on the first high-pressure port.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kFirst, "145.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    ClickWizardButton(kCancelButton);
    float lastVolume = 0;
    {
        ASSERT_FALSE(DetailPanels(1).empty());
        lastVolume = DetailPanels(1).front()->GetColumn(1).volumes[0];
        ASSERT_GT(lastVolume, 0.0f);
    }

    // The second sample chosen on that port: until its run starts, no volume (not the first
    // sample's per gram of the second's mass) and no progress.
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kSecond, "143.5"));
    for (CStatusView* panel : DetailPanels(1)) {
        EXPECT_DOUBLE_EQ(panel->GetColumn(1).masses[0], kSecondMass);
        EXPECT_EQ(panel->GetColumn(1).volumes[0], lastVolume) << "the unit keeps the last run's values";
    }
    ExpectPort(1, 0, CStr(u"second"), false, "chosen, before the run");

    // Its own values from the moment the unit measures it.
    bool shown = false;
    ASSERT_NO_FATAL_FAILURE(RunToReview([&] {
        CAnalysisFrame* window = Frame(kHighPressureKind);
        CStatusView* panel = window ? window->GetStatusPanel() : nullptr;
        if (shown || !panel || panel->GetShownVolume(1, 0).IsEmpty())
            return;
        shown = true;
        const CStatusView::SColumn& hp = panel->GetColumn(1);
        EXPECT_LT(hp.progress[0], 100.0f) << "the new run's progress";
        EXPECT_LT(hp.volumes[0], lastVolume) << "the new run's volume";
        EXPECT_EQ(panel->GetShownVolume(1, 0), CStatusView::GetVolumeText(hp.volumes[0], kSecondMass, true));
        if (CStatusView* unitPanel = DetailPanels(1).front())
            EXPECT_EQ(unitPanel->GetShownVolume(1, 0), panel->GetShownVolume(1, 0));
    }));
    EXPECT_TRUE(shown) << "the second sample's volumes were shown";
}

} // namespace
