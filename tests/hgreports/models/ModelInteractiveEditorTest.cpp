// The interactive pages of the fractal-dimension, Mayer-Stowe and pore-throat ratio items, opened in
// a sample's window as the page chooser opens them: ranges dragged on the fit graphs refit and
// renew the subtitles, the results pane tells why there is no particle model, the ratio table tells
// why there are no ratios, and a picture of each page.
#include "ModelSamplesBT.h"
#include "SampleWindow.h"

#include "hgreports/interactive/T2InteractiveReport.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/fractal/FractalDimensionInteractiveEditor.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "hgreports/models/mayerstowe/MayerStoweIds.h"
#include "hgreports/models/mayerstowe/MayerStoweInteractiveEditor.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porethroat/PoreThroatIds.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "hgreports/models/porethroat/PoreThroatRatioInteractiveEditor.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTextData.h"
#include "sample/material/T2MaterialProp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace NModelTest;

// Each test writes a sample file, opens it in m_window, asks one item of the sample's report list
// for its interactive page and then reads graphs, tables and subtitles straight from that page.
// The first tests change ranges or material data on the open page and check that its panes follow.
// The item belongs to the sample's report options, so item pointers are good only while the sample
// lives. The last test depends on this: it closes the window first, deletes the sample next and
// runs the event loop last.
class ModelInteractiveEditorTest : public CModelSampleBTFixture {
protected:
    // The sample open for editing in its own window, owned by the window.
    CT2Sample* OpenWindow(const std::string& name) { return m_window.Open(Spec(name)); }
    // Gives null when the list has no such item, when the item refuses to open its page, or when
    // the page found by the template is not a TEditor, so one ASSERT_NE in the caller covers all
    // three.
    template <class TEditor> TEditor* OpenInteractive(CT2Sample& sample, WORD position, UINT templateId) {
        CT2Report* item = GetHgReportList(*sample.GetReportOptions())->GetReport(position);
        if (!item || !item->OpenInteractiveEditor(m_window.container, sample.GetHub(), &sample, 0))
            return nullptr;
        // The pending events run before the page is looked up by its template.
        NPlatform::ProcessUiEvents();
        return dynamic_cast<TEditor*>(m_window.container->FindPageByTemplate(static_cast<int>(templateId)));
    }
    // A missing graph or subtitle gives an empty string, so a search for the expected text fails
    // the check instead of following a null pointer.
    static std::string Subtitle(CInteractive& host, int position) {
        CReportGraphData* graph = host.GetGraphItem(position);
        return graph && graph->GetSubtitleItem() ? graph->GetSubtitleItem()->GetText().GetNarrow()
                                                 : std::string();
    }
    static void Picture(CWnd& window, const std::string& name) { CSampleWindow::Picture(window, name); }

    CSampleWindow m_window;
};

TEST_F(ModelInteractiveEditorTest, FractalRangesRefitAndRenewTheSubtitles) {
    // The second callback sets up the sample before it is opened, so the page starts with both
    // fits in place. The ranges 10 to 1000 and 1000 to 20000 meet at 1000, and each covers a
    // stretch with its own dimension.
    WriteSample(
        "b.smp", [](double) { return SampleB(); },
        [](CT2Sample& s) {
            // The flag goes with the value: together they make the threshold pressure an entered
            // one, which the subtitle of graph 1 must say.
            s.GetMaterialProp()->hasPressure = 1;
            s.GetMaterialProp()->pressure.SetValue(10);
            auto* item = dynamic_cast<CFractalDimension*>(
                GetHgReportList(*s.GetReportOptions())->GetReport(POSITION_FRACTAL_DIMENSION));
            item->range1Min.SetValue(10);
            item->range1Max.SetValue(1000);
            item->range2Min.SetValue(1000);
            item->range2Max.SetValue(20000);
        });
    CT2Sample* sample = OpenWindow("b.smp");
    ASSERT_NE(sample, nullptr);
    auto* editor = OpenInteractive<CFractalDimensionInteractiveEditor>(*sample, POSITION_FRACTAL_DIMENSION,
                                                                       IDD_FRACTAL_INTERACTIVE);
    ASSERT_NE(editor, nullptr);
    CFractalDimension* item = editor->GetFractalItem();
    EXPECT_TRUE(item->IsInInteractiveEditor());
    // Graphs 0 and 2 are the two fits, with graph 1 between them. Range 1 gives 2.600 and range 2
    // gives 2.200, different enough to show which range a subtitle was computed from.
    EXPECT_NE(Subtitle(*editor, 0).find("2.600"), std::string::npos) << Subtitle(*editor, 0);
    EXPECT_NE(Subtitle(*editor, 2).find("2.200"), std::string::npos) << Subtitle(*editor, 2);
    EXPECT_NE(Subtitle(*editor, 1).find(CStr(IDS_MODEL_ENTERED).GetNarrow()), std::string::npos);
    // The fit graph of pane 0 shows the points outside its range as well.
    const CRSGraphCurveData* outside = editor->GetGraphItem(0)->GetCurve(0)->GetLinkedCurve();
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(outside->GetColumn(CURVE_SLOT_X)->GetNumbers().empty());
    Picture(*editor, "fractal_interactive_editor.png");

    // Range 2 dragged over the first law: its dimension follows.
    editor->SetModified(false);
    // The handler takes positions in the graph's display unit, so the pressures pass through the
    // formatter first. The item must still end up with 20 and 500. Both lie within 10 to 1000, so
    // the second fit now has to give 2.600 instead of 2.200.
    editor->OnRangeMoved(2, true, DT2Pressure::Formatter().ToDisplay(20),
                         DT2Pressure::Formatter().ToDisplay(500));
    EXPECT_DOUBLE_EQ(item->range2Min.GetValue(), 20);
    EXPECT_DOUBLE_EQ(item->range2Max.GetValue(), 500);
    EXPECT_NE(Subtitle(*editor, 2).find("2.600"), std::string::npos) << Subtitle(*editor, 2);
    EXPECT_TRUE(editor->IsModified());
    // Range 1 dragged to hold no point: no fit.
    editor->OnRangeMoved(0, true, DT2Pressure::Formatter().ToDisplay(2),
                         DT2Pressure::Formatter().ToDisplay(5));
    EXPECT_NE(Subtitle(*editor, 0).find(CStr(IDS_FRACTAL_NOT_FITTED).GetNarrow()), std::string::npos)
        << Subtitle(*editor, 0);
}

TEST_F(ModelInteractiveEditorTest, MayerStoweResultsOrWhyThereAreNone) {
    WriteModelSample("a.smp", SampleA());
    CT2Sample* sample = OpenWindow("a.smp");
    ASSERT_NE(sample, nullptr);
    auto* editor = OpenInteractive<CMayerStoweInteractiveEditor>(*sample, POSITION_MAYER_STOWE,
                                                                 IDD_MAYER_STOWE_INTERACTIVE);
    ASSERT_NE(editor, nullptr);
    // With a model available the results pane holds the table, not the message; the two are
    // alternatives in the same position.
    EXPECT_FALSE(editor->IsMessageShown(CMayerStoweInteractiveEditor::kResultsPosition));
    ASSERT_NE(editor->GetTopTable(), nullptr);
    const NSummaryTest::STable results = NSummaryTest::ReadTable(*editor->GetTopTable()->GetTable());
    EXPECT_NE(NSummaryTest::ValueOf(results, IDS_MAYER_STOWE_POROSITY).find("25.95"), std::string::npos);
    EXPECT_FALSE(editor->GetGraphItem(0)->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers().empty());
    Picture(*editor, "mayer_stowe_interactive_editor.png");

    // Equal densities: no particle model, and the results pane says so.
    CT2MaterialProp& material = *sample->GetMaterialProp();
    material.hasDensities = 1;
    material.firstDensity.SetValue(2);
    material.secondDensity.SetValue(2);
    material.thirdDensity.SetValue(2);
    // The data are prepared again before the refresh, so that the panes are filled from the new
    // densities.
    editor->PrepareData();
    editor->Refresh();
    EXPECT_TRUE(editor->IsMessageShown(CMayerStoweInteractiveEditor::kResultsPosition));
    const NSummaryTest::STable message = NSummaryTest::ReadTable(
        *editor->GetMessageTable(CMayerStoweInteractiveEditor::kResultsPosition)->GetTable());
    // Any cell may hold the text, but it must match in full; the check does not depend on the
    // layout of the message table.
    bool said = false;
    for (const auto& row : message.rows)
        for (const auto& cell : row)
            said = said || cell == CStr(IDS_MAYER_STOWE_NO_MODEL).GetNarrow();
    EXPECT_TRUE(said);
}

TEST_F(ModelInteractiveEditorTest, PoreThroatTableOrWhyThereIsNone) {
    WriteSample("t.smp", [](double k) { return SampleT(k, KE()); });
    CT2Sample* sample = OpenWindow("t.smp");
    ASSERT_NE(sample, nullptr);
    auto* editor = OpenInteractive<CPoreThroatRatioInteractiveEditor>(*sample, POSITION_PORE_THROAT_RATIO,
                                                                      IDD_PORE_THROAT_INTERACTIVE);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->GetBlankWindow(CPoreThroatRatioInteractiveEditor::kBlankPosition), nullptr);
    EXPECT_FALSE(editor->IsMessageShown(CPoreThroatRatioInteractiveEditor::kTablePosition));
    ASSERT_NE(editor->GetSideTable(), nullptr);
    // Table and graph show the same ratios, so column 1 and the Y values must both have 75
    // entries.
    EXPECT_EQ(ColumnNumbers(*editor->GetSideTable()->GetTable(), 1).size(), 75u);
    EXPECT_EQ(editor->GetGraphItem(0)->GetCurve(0)->GetColumn(CURVE_SLOT_Y)->GetNumbers().size(), 75u);
    Picture(*editor, "pore_throat_interactive_editor.png");
}

TEST_F(ModelInteractiveEditorTest, PoreThroatWithoutExtrusionSaysWhy) {
    SModelSpec spec = SampleA();
    // Only the extrusion is taken away from SampleA, so the message can be put down to that alone.
    spec.extrusion = false;
    WriteModelSample("a.smp", spec);
    CT2Sample* sample = OpenWindow("a.smp");
    ASSERT_NE(sample, nullptr);
    auto* editor = OpenInteractive<CPoreThroatRatioInteractiveEditor>(*sample, POSITION_PORE_THROAT_RATIO,
                                                                      IDD_PORE_THROAT_INTERACTIVE);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsMessageShown(CPoreThroatRatioInteractiveEditor::kTablePosition));
}

// A run's sample window does not own its sample: the run closes the window, then deletes the
// sample at once, while the page itself is deleted later by the event loop. Each model page lets go
// of its item with its window.
TEST_F(ModelInteractiveEditorTest, APageOutlivedByItsWindowDoesNotReachADeletedSample) {
    WriteModelSample("a.smp", SampleA());
    struct SCase {
        WORD position;
        UINT templateId;
    };
    for (const SCase c : {SCase{POSITION_FRACTAL_DIMENSION, IDD_FRACTAL_INTERACTIVE},
                          SCase{POSITION_MAYER_STOWE, IDD_MAYER_STOWE_INTERACTIVE},
                          SCase{POSITION_PORE_THROAT_RATIO, IDD_PORE_THROAT_INTERACTIVE}}) {
        SCOPED_TRACE(c.position);
        CT2Sample* sample = OpenWindow("a.smp");
        ASSERT_NE(sample, nullptr);
        // The test takes over the sample, and the container is told on the next line that it no
        // longer owns it. Without that call both would delete it.
        std::unique_ptr<CT2Sample> owned(sample);
        m_window.container->SetOwnsDataObject(false);
        // Kept to read the flag after the page has gone from view. It points into the sample, so
        // it must not be used after owned.reset().
        CT2Report* item = GetHgReportList(*sample->GetReportOptions())->GetReport(c.position);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(OpenInteractive<CT2InteractiveReport>(*sample, c.position, c.templateId), nullptr);
        EXPECT_EQ(item->GetInteractiveEditorFlag(), 1);
        m_window.container->CloseForRelease();
        // The closed window is not to be used again; the next round opens its own.
        m_window.container = nullptr;
        // Read while the sample still exists. The flag must already be 0 here, before any further
        // event has run, which shows that the page let go on closing and not on its later
        // deletion.
        EXPECT_EQ(item->GetInteractiveEditorFlag(), 0);
        // The order is the point of the test: the sample goes first, and the event loop then runs
        // with the page's deletion still to come. Nothing is checked afterwards, since a page that
        // reached for its item would touch freed memory.
        owned.reset();
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
}

} // namespace
