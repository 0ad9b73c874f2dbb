// Sample T written with the Mayer-Stowe, pore-throat, fractal, options and sample-log items on,
// saved and opened again with their settings kept, reported through the sample's report, written
// as a report file and read back page for page, its XML checked by an outside reader, and the
// report window showing the Mayer-Stowe graph.
#include "ModelSamplesBT.h"
#include "tests/hgreports/SampleFixture.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "tests/reportsys/ReportViewWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace NModelTest;

class ModelItemsEndToEndTest : public CModelSampleBTFixture {
protected:
    void SetUp() override {
        // A fatal failure inside WriteSample only leaves that function; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(WriteSample(
            "t.smp", [](double k) { return SampleT(k, KE()); },
            [](CT2Sample& s) {
                CHgReportListBase* list = GetHgReportList(*s.GetReportOptions());
                for (WORD p : {POSITION_MAYER_STOWE, POSITION_PORE_THROAT_RATIO, POSITION_FRACTAL_DIMENSION,
                               POSITION_OPTIONS, POSITION_SAMPLE_LOG})
                    list->GetReport(p)->SetEnabled(1);
                auto* fractal = dynamic_cast<CFractalDimension*>(list->GetReport(POSITION_FRACTAL_DIMENSION));
                // One optional fractal graph on and the other off, so the item gives exactly the
                // two pages the first test expects.
                fractal->showThresholdGraph = 1;
                fractal->showFit2Graph = 0;
                // Values the first test looks for after reopening, as proof that the settings went
                // through the file.
                fractal->range1Min.SetValue(100);
                fractal->range1Max.SetValue(10000);
                dynamic_cast<CMayerStoweReport*>(list->GetReport(POSITION_MAYER_STOWE))->showTable = 1;
            }));
        sample = OpenSample("t.smp");
        ASSERT_TRUE(sample && sample->IsBound());
    }

    // The reopened sample, not the one that was configured. The list and item pointers the tests
    // take from it are valid only while it lives.
    std::unique_ptr<CT2Sample> sample;
};

TEST_F(ModelItemsEndToEndTest, ReportFileHoldsOnePagePerOutput) {
    CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
    auto* fractal = dynamic_cast<CFractalDimension*>(list->GetReport(POSITION_FRACTAL_DIMENSION));
    ASSERT_NE(fractal, nullptr);
    EXPECT_DOUBLE_EQ(fractal->range1Min.GetValue(), 100) << "the settings came back with the sample";
    EXPECT_EQ(fractal->showThresholdGraph, 1);

    CReportModel model;
    sample->BuildReport(model);
    // Seven pages in report order, two each for Mayer-Stowe and fractal. Comparing whole vectors
    // catches a missing, extra or misplaced page. The options and the sample log go by their item
    // title, the others by page title.
    const std::vector<std::string> expected{
        list->GetReport(POSITION_MAYER_STOWE)->GetPageTitle(0).GetNarrow(),
        list->GetReport(POSITION_MAYER_STOWE)->GetPageTitle(1).GetNarrow(),
        list->GetReport(POSITION_PORE_THROAT_RATIO)->GetPageTitle(0).GetNarrow(),
        fractal->GetPageTitle(0).GetNarrow(),
        fractal->GetPageTitle(1).GetNarrow(),
        list->GetReport(POSITION_OPTIONS)->GetTitle().GetNarrow(),
        list->GetReport(POSITION_SAMPLE_LOG)->GetTitle().GetNarrow(),
    };
    EXPECT_EQ(ReportTypeNames(model), expected);
    const std::string path = PathOf("t.rpt");
    ASSERT_TRUE(model.SaveFile(path));
    // A separate, empty model, so that what it holds can only have come from the file.
    CReportModel read;
    ASSERT_TRUE(read.LoadFile(path));
    EXPECT_EQ(ReportTypeNames(read), expected);
    for (const auto& type : read.GetReportTypes())
        EXPECT_FALSE(type->GetItems().empty()) << type->GetName().GetNarrow();
    const std::string xml = PathOf("t.xml");
    // Written from the model that was read back, so the XML check covers the report file's
    // contents as well.
    ASSERT_TRUE(read.SaveXmlFile(xml));
    const std::string command = "xmllint --noout '" + xml + "'";
    // Zero means that xmllint ran and found the XML well-formed. The test needs that tool on the
    // path, as a command that cannot be started also gives a nonzero result.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ModelItemsEndToEndTest, ScreenshotOfTheMayerStoweGraphPage) {
    CReportModel model;
    sample->BuildReport(model);
    ASSERT_FALSE(model.GetReportTypes().empty());
    CReportViewWindow window(model);
    ASSERT_TRUE(window.IsOpen());
    const std::string path = (std::filesystem::current_path() / "model_items_report_window.png").string();
    ASSERT_TRUE(window.SaveImage(path));
    // Only shows that an image was written; its pixels are not compared.
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    // The pore-throat page as a click on its tab shows it.
    EXPECT_TRUE(window.ClickTab(2));
    // Tabs count from 0, and Mayer-Stowe's two pages take 0 and 1, so tab 2 is the pore-throat
    // page. Changing the items or pages ahead of it in SetUp would shift that number.
    ASSERT_TRUE(
        window.SaveImage((std::filesystem::current_path() / "pore_throat_report_window.png").string()));
}

} // namespace
