// The live intrusion graph of an analysis: the unit's scale setting, the scale dialog, the curves
// from the samples' points in display units, and the captions on unit changes.
#include "RunsTestSupport.h"

#include "app/ProgramFile.h"
#include "core/storage/IniFile.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "instrument/InstConfigT410.h"
#include "link/DT2Pressure.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/ReportGraphData.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "runs/views/HgPoroGraphView.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds live graph views over two opened sample files and checks them against the unit's stored
// scale, the points collected for the first sample and the active units. The fixture holds the
// chain the views hang on: a configuration goes into the analysis unit, and the wizard type made
// from that unit supplies the samples object. The scale travels through the program's ini file: a
// view takes it when it is built and writes it back when it changes. Points reach the curves only
// after they are added to the collected data and its observers are notified.
class HgPoroGraphViewTest : public NRunsTest::CRunsTest {
protected:
    // The configuration is put into the unit before the wizard type is built, because the type
    // receives the unit in its constructor.
    HgPoroGraphViewTest() {
        config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(0);
        unit.config = config;
        lp = std::make_unique<CLPAnalysisWizardType>(0, unit);
    }

    // Two samples in the slots, open for the run.
    std::shared_ptr<CHgPoroSamplesData> Samples() {
        // The order matters: the files are made before the slots name them, and both slots are
        // filled before the samples are opened. A step that fails is reported by its EXPECT, but
        // the object is still returned, so the calling test runs on.
        MakeSample("a.smp");
        MakeSample("b.smp");
        auto samples = lp->GetSamplesData();
        EXPECT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
        EXPECT_TRUE(samples->SetSlotFile(1, Spec("b.smp")));
        EXPECT_TRUE(samples->OpenSamples(5));
        return samples;
    }
    // The section name carries the unit number 1, the same number the tests pass as the last
    // argument of the view's constructor. A value written here counts for views built afterwards.
    static void WriteScale(const char16_t* value) {
        CIniFile(GetProgramIniSpec()).WriteString(CStr(u"Unit 1"), CStr(u"LiveGraphXScale"), CStr(value));
    }
    static CStr ReadScale() {
        CStr text;
        // A key that is not in the file reads as "-". That equals neither "Linear" nor
        // "Logarithmic", so a scale that was never saved fails the comparison instead of passing
        // as a default.
        CIniFile(GetProgramIniSpec())
            .GetString(CStr(u"Unit 1"), CStr(u"LiveGraphXScale"), text, 16, CStr(u"-"));
        return text;
    }

    std::shared_ptr<CInstConfigT410> config;
    SAnalysisUnit unit;
    std::unique_ptr<CLPAnalysisWizardType> lp;
};

TEST_F(HgPoroGraphViewTest, TheScaleSettingOfTheUnit) {
    auto samples = Samples();
    struct SCase {
        const char16_t* stored;
        CHgPoroGraphView::ELiveGraphScale scale;
    };
    // The row without a stored value must stay first. Nothing removes the key between rows, so
    // further down it would read the value left by the row before it. The other rows show that
    // letter case does not matter, but that the word must be complete: "lin" falls back to
    // logarithmic.
    const SCase cases[] = {
        {nullptr, CHgPoroGraphView::LIVE_GRAPH_LOGARITHMIC},
        {u"LINEAR", CHgPoroGraphView::LIVE_GRAPH_LINEAR},
        {u"linear", CHgPoroGraphView::LIVE_GRAPH_LINEAR},
        {u"Linear", CHgPoroGraphView::LIVE_GRAPH_LINEAR},
        {u"Logarithmic", CHgPoroGraphView::LIVE_GRAPH_LOGARITHMIC},
        {u"lin", CHgPoroGraphView::LIVE_GRAPH_LOGARITHMIC},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stored ? CStr(c.stored).GetNarrow() : "missing");
        if (c.stored)
            WriteScale(c.stored);
        // A new view is built for each row, after the write, because the setting is picked up
        // during construction.
        CHgPoroGraphView graph(nullptr, samples, CRect(), 1);
        EXPECT_EQ(graph.GetScale(), c.scale);
        // Axis 1 is the x axis. Its linear flag must agree with the scale the view reports,
        // otherwise the setting would be read but not drawn.
        EXPECT_EQ(graph.GetGraph().FindAxis(1)->linear,
                  c.scale == CHgPoroGraphView::LIVE_GRAPH_LINEAR ? 1 : 0);
    }
    // The last row left "lin" in the file, so this view starts logarithmic and both calls of
    // SetScale change the stored text. What is saved is the full word with a capital letter,
    // whatever spelling was read.
    CHgPoroGraphView graph(nullptr, samples, CRect(), 1);
    graph.SetScale(CHgPoroGraphView::LIVE_GRAPH_LINEAR);
    EXPECT_EQ(ReadScale(), CStr(u"Linear"));
    graph.SetScale(CHgPoroGraphView::LIVE_GRAPH_LOGARITHMIC);
    EXPECT_EQ(ReadScale(), CStr(u"Logarithmic"));
}

TEST_F(HgPoroGraphViewTest, TheScaleDialogSwitchesAndSaves) {
    auto samples = Samples();
    // The runner answers dialogs from a script instead of waiting for a user. The scope is
    // declared after the runner and so ends before it, which keeps the installed runner valid as
    // long as the scope refers to it.
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope{runner};
    CHgPoroGraphView graph(nullptr, samples, CRect(), 1);
    ASSERT_EQ(graph.GetScale(), CHgPoroGraphView::LIVE_GRAPH_LOGARITHMIC);
    // The script is queued before the action that opens the dialog, since the dialog runs inside
    // that call and the test gets no control until it has closed.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        EXPECT_TRUE(dialog.IsDlgButtonChecked(CHgPoroGraphView::kLogarithmicControl));
        NPlatform::SimulateClick(dialog.GetDlgItem(CHgPoroGraphView::kLinearControl));
        // Events are processed after each click, so the choice of the linear control has taken
        // effect before OK is pressed.
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    graph.RunAction();
    // Exactly one dialog has been shown, and it was the scale dialog. This comparison comes before
    // the second script, which would add to the list.
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CHgPoroGraphView::kScaleTemplate});
    EXPECT_EQ(graph.GetScale(), CHgPoroGraphView::LIVE_GRAPH_LINEAR);
    EXPECT_EQ(graph.GetGraph().FindAxis(1)->linear, 1);
    EXPECT_EQ(ReadScale(), CStr(u"Linear"));
    // Cancel keeps the scale.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        // The other scale is selected before cancelling. A view that took over the state of the
        // controls without looking at the dialog's result would switch to logarithmic and fail
        // below.
        NPlatform::SimulateClick(dialog.GetDlgItem(CHgPoroGraphView::kLogarithmicControl));
        NPlatform::ProcessUiEvents();
        return IDCANCEL;
    });
    graph.ChooseScale();
    EXPECT_EQ(graph.GetScale(), CHgPoroGraphView::LIVE_GRAPH_LINEAR);
}

TEST_F(HgPoroGraphViewTest, CurvesHoldThePointsInDisplayUnitsWithoutUnplottablePoints) {
    auto samples = Samples();
    CHgPoroGraphView graph(nullptr, samples, CRect(), 1);
    auto a = samples->GetT2Sample(0);
    CT2CollectedData* collected = a->GetT2CollectedData();
    ASSERT_NE(collected->GetPenetrometerProp(), nullptr);
    // Pressures 0, 1, 2 and 5 get readings in proportion, 0, 0.1, 0.2 and 0.5. The 0 cannot be
    // placed on a logarithmic axis.
    for (double p : {0.0, 1.0, 2.0, 5.0})
        collected->AddRunPoint(p, 0.1 * p, 1000, false);
    // A negative pressure is the second kind of point that has no logarithm. It comes last, so the
    // filter has to work in the middle of the data's end and not just on the first point.
    collected->AddRunPoint(-3.0, 0.3, 1000, false);
    // The notification is what tells the graph that points were added, so it follows the last of
    // them. The curves are read only after it.
    collected->NotifyObserver();
    const CT2PenetrometerProp& pen = *collected->GetPenetrometerProp();
    const CIntrusionData& points = collected->GetIntrusionData();
    std::vector<double> x;
    std::vector<double> y;
    // The expected curve is computed from the stored points and the penetrometer, not from the
    // numbers entered above. Whatever GetPressure and GetVolume make of a reading is then
    // contained in both sides of the comparison.
    for (WORD i = 0; i < points.GetPointCount(); ++i) {
        const double p = points.GetPressure(i, pen);
        if (p <= 0)
            continue;
        // The formatters convert to the active display units, so the comparison does not depend on
        // which units happen to be set.
        x.push_back(DT2Pressure::Formatter().ToDisplay(p));
        y.push_back(DIntrusionVol::Formatter().ToDisplay(points.GetVolume(i, pen)));
    }
    // The point at pressure 0 and the excluded one are left out on the logarithmic scale.
    EXPECT_EQ(graph.GetXValues(0), x);
    EXPECT_EQ(graph.GetYValues(0), y);
    EXPECT_EQ(graph.GetCurve(0)->GetName(), CStr(u"a.smp"));
    // The second sample has no points: its curve stays empty.
    EXPECT_TRUE(graph.GetXValues(1).empty());
    // On the linear scale too pressure 0 lies below the run's table (the unit's mark of the run's
    // start): it stays out.
    graph.SetScale(CHgPoroGraphView::LIVE_GRAPH_LINEAR);
    EXPECT_EQ(graph.GetXValues(0), x);
    // A NaN or an infinity among the y values would spoil the drawing, so finiteness is checked
    // separately from the x values.
    for (double v : graph.GetYValues(0))
        EXPECT_TRUE(std::isfinite(v));
}

// A run that has intruded next to nothing (millionths of a millilitre, as a dense sample's
// low-pressure part gives) is drawn on a volume axis of the numbers the volume unit shows, from 0,
// not on one labelled in millionths ("4 x 10-6").
TEST_F(HgPoroGraphViewTest, AVolumeOfNextToNothingIsShownOnReadableNumbers) {
    auto samples = Samples();
    NViewFrameTest::CFrameRig rig;
    CHgPoroGraphView* graph = nullptr;
    // Tick labels are read from the axis views of the graph's window, so this graph is created
    // inside an open frame with an area of 600 by 400. The other tests here do with a null parent
    // and an empty rectangle.
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        graph = new CHgPoroGraphView(&frame, samples, CRect(0, 0, 600, 400), 1);
        frame.AddView(graph);
    });
    ASSERT_NE(graph, nullptr);
    CT2CollectedData* collected = samples->GetT2Sample(0)->GetT2CollectedData();
    const CT2PenetrometerProp& pen = *collected->GetPenetrometerProp();
    const double volumes[] = {0.0, 1e-6, 2e-6, 4e-6};
    const double pressures[] = {1.0, 2.0, 5.0, 10.0};
    // AddRunPoint expects a reading, not a volume. Each volume is therefore turned back into the
    // reading that yields it with this sample's penetrometer.
    for (int i = 0; i < 4; ++i)
        collected->AddRunPoint(pressures[i], CIntrusionData::ReadingFromVolume(volumes[i], pen), 1000, false);
    collected->NotifyObserver();
    // The window has to handle its pending messages before the axis views are looked at.
    rig.Pump();
    // None of the four points is dropped: the pressures start at 1, and a volume of 0 is no reason
    // to leave a point out. Had points been lost, the axis checks below would say nothing about
    // small volumes.
    ASSERT_EQ(graph->GetYValues(0).size(), 4u);

    const CRSGraphAxisView* volumeAxis = nullptr;
    // The volume axis is found by its id, so the test does not rely on the order of the axis
    // views.
    for (const auto& view : graph->GetGraphWin()->GetAxisViews()) {
        if (view->GetAxis()->id == CLiveGraphBase::kYAxis)
            volumeAxis = view.get();
    }
    ASSERT_NE(volumeAxis, nullptr);
    EXPECT_FALSE(volumeAxis->UsesExponentForm());
    EXPECT_NEAR(volumeAxis->GetDisplayedMinimum(), 0.0, 1e-12);
    EXPECT_GE(volumeAxis->GetDisplayedMaximum(), 0.0005) << "at least five of the unit's 0.0001 steps";
    std::vector<std::string> labels;
    // The walk uses the axis view's own first tick, maximum and step, and the label call receives
    // the view's own form and fineness, so the texts checked are built from the values the axis
    // holds.
    volumeAxis->ForEachTick(volumeAxis->GetFirstTick(), volumeAxis->GetDisplayedMaximum(),
                            volumeAxis->GetMajorStep(), [&](double value) {
                                CStr mantissa;
                                CStr exponent;
                                CRSGraphAxisView::FormatTickLabel(value, volumeAxis->GetMajorStep(), true,
                                                                  volumeAxis->UsesExponentForm(),
                                                                  volumeAxis->IsFine(), mantissa, exponent);
                                // The formatter returns mantissa and exponent separately. An empty
                                // exponent means the label is a plain number.
                                EXPECT_TRUE(exponent.IsEmpty()) << mantissa.GetNarrow();
                                labels.push_back(mantissa.GetNarrow());
                            });
    // This must be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(labels.empty());
    // Four decimals match a unit step of 0.0001, and the first tick sits at zero.
    EXPECT_EQ(labels.front(), "0.0000");
}

TEST_F(HgPoroGraphViewTest, UnitChangesRenewTheirCaption) {
    auto samples = Samples();
    CHgPoroGraphView graph(nullptr, samples, CRect(), 1);
    // The units object is shared by the whole process, so the active units are remembered here and
    // put back at the end. Failed checks in between are EXPECTs, which let the test reach that
    // restoring.
    CBaseUnits& units = CBaseUnits::Instance();
    const short pressure = units.GetActiveUnit(Pressure_T::Instance());
    const short volume = units.GetActiveUnit(IntrusionSpecific_T::Instance());
    const short temperature = units.GetActiveUnit(Temperature_T::Instance());
    const CStr x = graph.GetGraph().FindAxis(1)->caption;
    const CStr y = graph.GetGraph().FindAxis(2)->caption;
    EXPECT_EQ(x, CStr(FormatFromResource(CHgPoroGraphView::kIdsXCaption) %
                      DT2Pressure::Formatter().GetUnitsLabel()));

    // The expression used for the new unit picks a different one in any case: index 0 becomes 1,
    // and another index becomes 0. The graph shows no temperature, so this change must not cost a
    // redraw.
    int redraws = graph.GetRedrawCount();
    units.SetActiveUnit(Temperature_T::Instance(), temperature == 0 ? 1 : 0);
    EXPECT_EQ(graph.GetRedrawCount(), redraws);

    units.SetActiveUnit(Pressure_T::Instance(), pressure == 0 ? 1 : 0);
    // A change of the pressure unit may touch only the x caption. The y caption is compared as
    // well, to show that it was left alone.
    EXPECT_NE(graph.GetGraph().FindAxis(1)->caption, x);
    EXPECT_EQ(graph.GetGraph().FindAxis(2)->caption, y);
    EXPECT_GT(graph.GetRedrawCount(), redraws);

    // The count is taken again because the pressure change has already raised it. Against the old
    // number the volume check would pass without a redraw.
    redraws = graph.GetRedrawCount();
    units.SetActiveUnit(IntrusionSpecific_T::Instance(), volume == 0 ? 1 : 0);
    EXPECT_NE(graph.GetGraph().FindAxis(2)->caption, y);
    EXPECT_GT(graph.GetRedrawCount(), redraws);

    // The graph is still alive here, so it receives these changes too.
    units.SetActiveUnit(Pressure_T::Instance(), pressure);
    units.SetActiveUnit(IntrusionSpecific_T::Instance(), volume);
    units.SetActiveUnit(Temperature_T::Instance(), temperature);
}

} // namespace
