// Samples A, B and T as a new user meets them: each opened in its window, the model items, the
// sample log and the options switched on in its report options, every model item's interactive
// page chosen in the window's page chooser and its range dragged with the mouse, the sample saved
// with the window's Save button and opened again with the ranges kept; then the report built,
// written as a report file that reads back with one report type per page, its XML checked by an
// outside reader, and the report window showing the compressibility, pore-structure (threshold
// marker) and Mayer-Stowe graphs.
#include "ModelItemsA.h"
#include "ModelSamplesBT.h"
#include "SampleWindow.h"

#include "hgreports/interactive/T2InteractiveReport.h"
#include "hgreports/models/compressibility/MaterialCompressibilityInteractiveEditor.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/fractal/FractalDimensionInteractiveEditor.h"
#include "hgreports/models/mayerstowe/MayerStoweInteractiveEditor.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porestructure/PoreStructureInteractiveEditor.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "hgreports/models/porethroat/PoreThroatRatioInteractiveEditor.h"
#include "tests/reportsys/ReportViewWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using namespace NModelTest;

constexpr WORD kSwitchedOn[] = {
    POSITION_MAYER_STOWE,       POSITION_PORE_STRUCTURE, POSITION_COMPRESSIBILITY, POSITION_PORE_THROAT_RATIO,
    POSITION_FRACTAL_DIMENSION, POSITION_OPTIONS,        POSITION_SAMPLE_LOG};

double Display(double pressure) {
    return DT2Pressure::Formatter().ToDisplay(pressure);
}

// One drag on one interactive page: the item, the pane of its range window, the line and where to.
struct SDrag {
    WORD position;
    int pane;
    int line;
    double to;
};

class ModelItemsABTEndToEndTest : public CModelItemsFixture {
protected:
    // The extrusion's Washburn constant of the common set-up (sample T's extrusion).
    static double KE() { return NModelTest::SampleTExtrusionFactor(); }
    // The samples as the generator writes them, with nothing switched on yet.
    void WriteSamples() {
        WriteModelSample("a.smp", SampleA(), [](CT2Sample& s) { EnterThreshold(s, 2 * K() / SampleA().d2); });
        WriteSample(
            "b.smp", [](double) { return SampleB(); }, [](CT2Sample& s) { EnterThreshold(s, 10); });
        WriteSample("t.smp", [](double k) { return SampleT(k, KE()); });
    }

    // The page of an item chosen in the page chooser, its range window's line dragged; the range
    // the window shows afterwards, in display units.
    std::pair<double, double> DragOnPage(CT2Sample& sample, const SDrag& drag) {
        CT2Report* item = ListOf(sample)->GetReport(drag.position);
        if (!item)
            return {};
        auto* page = window.ChoosePage<CT2InteractiveReport>(item->GetInteractiveEditorName(0));
        EXPECT_NE(page, nullptr) << item->GetInteractiveEditorName(0).GetNarrow();
        if (!page)
            return {};
        EXPECT_TRUE(item->IsInInteractiveEditor());
        CReportGraphRangeWin* range = page->GetRangeWindow(drag.pane);
        EXPECT_NE(range, nullptr);
        if (!range)
            return {};
        CSampleWindow::DragLine(*range, drag.line, drag.to);
        const double moved = drag.line == 1 ? range->GetRangeStart() : range->GetRangeEnd();
        EXPECT_NEAR(moved, drag.to, 0.05 * drag.to) << item->GetInteractiveEditorName(0).GetNarrow();
        return {range->GetRangeStart(), range->GetRangeEnd()};
    }

    // The range that page shows now, without dragging.
    std::pair<double, double> RangeOnPage(CT2Sample& sample, const SDrag& drag) {
        CT2Report* item = ListOf(sample)->GetReport(drag.position);
        auto* page =
            item ? window.ChoosePage<CT2InteractiveReport>(item->GetInteractiveEditorName(0)) : nullptr;
        CReportGraphRangeWin* range = page ? page->GetRangeWindow(drag.pane) : nullptr;
        return range ? std::pair{range->GetRangeStart(), range->GetRangeEnd()} : std::pair{-1.0, -1.0};
    }

    // Opens the sample in its window, switches the items on, drags on every page, saves with the
    // window's button, opens it again and checks that each page shows the range left there.
    void WorkThrough(const std::string& name, const std::vector<SDrag>& drags) {
        CT2Sample* sample = window.Open(Spec(name));
        ASSERT_NE(sample, nullptr);
        for (WORD p : kSwitchedOn)
            ListOf(*sample)->GetReport(p)->SetEnabled(1);
        window.container->SetModified(true);
        std::vector<std::pair<double, double>> left;
        for (const SDrag& drag : drags)
            left.push_back(DragOnPage(*sample, drag));
        if (name == "a.smp")
            CSampleWindow::Picture(*window.container, "model_items_a_window.png");
        ASSERT_TRUE(window.container->IsModified());
        NPlatform::SimulateClick(window.container->GetSaveButton());
        NPlatform::ProcessUiEvents();
        EXPECT_FALSE(window.container->IsModified()) << name << " was not saved";
        window.Close();

        sample = window.Open(Spec(name));
        ASSERT_NE(sample, nullptr);
        for (WORD p : kSwitchedOn)
            EXPECT_EQ(ListOf(*sample)->GetReport(p)->GetEnabled(), 1) << name << " item " << p;
        for (std::size_t i = 0; i < drags.size(); ++i) {
            const auto [low, high] = RangeOnPage(*sample, drags[i]);
            EXPECT_NEAR(low, left[i].first, 1e-9 * std::fabs(left[i].first)) << name << " drag " << i;
            EXPECT_NEAR(high, left[i].second, 1e-9 * std::fabs(left[i].second)) << name << " drag " << i;
        }
        window.Close();
    }

    // The report of the sample as the program builds it, written as a report file and read back.
    void ReportFile(const std::string& name, CReportModel& model) {
        std::unique_ptr<CT2Sample> sample = OpenSample(name);
        ASSERT_TRUE(sample && sample->IsBound());
        sample->BuildReport(model);
        std::vector<std::string> expected;
        const CHgReportListBase* list = ListOf(*sample);
        for (WORD p = 0; p < CHgReportList::kItemCount; ++p) {
            const CT2Report* item = list->GetReport(p);
            if (!item || !item->GetEnabled())
                continue;
            for (int i = 0; i < std::max(1, item->GetOutputCount()); ++i)
                expected.push_back(p == POSITION_OPTIONS || p == POSITION_SAMPLE_LOG
                                       ? item->GetTitle().GetNarrow()
                                       : item->GetPageTitle(static_cast<WORD>(i)).GetNarrow());
        }
        EXPECT_EQ(ReportTypeNames(model), expected) << name;
        const std::string path = PathOf(name + ".rpt");
        ASSERT_TRUE(model.SaveFile(path));
        CReportModel read;
        ASSERT_TRUE(read.LoadFile(path));
        EXPECT_EQ(ReportTypeNames(read), expected) << name;
        for (const auto& type : read.GetReportTypes())
            EXPECT_FALSE(type->GetItems().empty()) << name << ": " << type->GetName().GetNarrow();
        const std::string xml = PathOf(name + ".xml");
        ASSERT_TRUE(read.SaveXmlFile(xml));
        const std::string command = "xmllint --noout '" + xml + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }

    CSampleWindow window;
};

TEST_F(ModelItemsABTEndToEndTest, SamplesABAndTThroughTheirPagesIntoReportFiles) {
    ASSERT_NO_FATAL_FAILURE(WriteSamples());
    const int upper = 2;
    const int lower = 1;
    const int rangePane = CT2InteractiveReport::kRangePosition;
    ASSERT_NO_FATAL_FAILURE(WorkThrough(
        "a.smp", {{POSITION_COMPRESSIBILITY, CMaterialCompressibilityInteractiveEditor::kFitPosition, lower,
                   Display(10000)},
                  {POSITION_PORE_STRUCTURE, rangePane, upper, Display(30000)},
                  {POSITION_MAYER_STOWE, rangePane, upper, Display(20000)}}));
    ASSERT_NO_FATAL_FAILURE(
        WorkThrough("b.smp", {{POSITION_FRACTAL_DIMENSION, CFractalDimensionInteractiveEditor::kFit1Position,
                               upper, Display(20000)}}));
    ASSERT_NO_FATAL_FAILURE(
        WorkThrough("t.smp", {{POSITION_PORE_THROAT_RATIO, rangePane, lower, Display(1)}}));

    std::map<std::string, CReportModel> models;
    for (const char* name : {"a.smp", "b.smp", "t.smp"})
        ASSERT_NO_FATAL_FAILURE(ReportFile(name, models[name]));

    // The report window of sample A on the graph pages of the three items.
    CReportModel& model = models["a.smp"];
    CReportViewWindow window(model, 1200);
    ASSERT_TRUE(window.IsOpen());
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_TRUE(sample);
    const CHgReportListBase* list = ListOf(*sample);
    const std::vector<std::pair<WORD, std::string>> shots{
        {POSITION_COMPRESSIBILITY, "report_window_compressibility.png"},
        {POSITION_PORE_STRUCTURE, "report_window_pore_structure.png"},
        {POSITION_MAYER_STOWE, "report_window_mayer_stowe.png"}};
    const std::vector<std::string> names = ReportTypeNames(model);
    for (const auto& [position, file] : shots) {
        const std::string title = list->GetReport(position)->GetPageTitle(0).GetNarrow();
        const auto found = std::find(names.begin(), names.end(), title);
        ASSERT_NE(found, names.end()) << title;
        EXPECT_TRUE(window.ClickTab(static_cast<int>(found - names.begin())));
        const std::filesystem::path path = std::filesystem::current_path() / file;
        std::filesystem::remove(path);
        EXPECT_TRUE(window.SaveImage(path.string())) << file;
    }
}

} // namespace
