/*
 * Checks the demonstration tests that the program writes into its service folder, from the files
 * on disk to the reports made of them. The fixture registers the script steps and the service
 * tests, and each test works in a temporary home folder. Most tests first write the demonstration
 * files, then open Example.SVT either through the sample provider behind the unit menus or through
 * the subset factory, and search the resulting report model for expected pages, graphs and tables.
 * The last one gives the provider a file that is no test and expects it to be refused and left
 * unchanged.
 */
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrTestFiles.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/ReportTextSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

using NCatalogueTest::Text;

// Collects the graphs of a page in page order and passes over its other items, so index 0 is the
// first graph whatever headings or tables stand between.
std::vector<const CReportGraphData*> Graphs(const CReportTypeData& type) {
    std::vector<const CReportGraphData*> graphs;
    for (const CReportItemEntry& entry : type.GetItems()) {
        if (const auto* graph = dynamic_cast<const CReportGraphData*>(entry.GetItem()))
            graphs.push_back(graph);
    }
    return graphs;
}

// Binary mode keeps the bytes exact on each platform. A file that cannot be opened gives an empty
// string, so comparisons need a file known to exist.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DemoTest : public NCatalogueTest::CCatalogueTest {
protected:
    DemoTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
    }
    // The sample provider is kept outside the fixture, so it is unset here and does not reach the
    // next test.
    ~DemoTest() override { SetServiceTestSamples(nullptr); }

    std::string Service(const std::string& name) const { return home.Path() + "/service/" + name; }
};

TEST_F(DemoTest, TheDemonstrationTestsAreWrittenOnceAndNeverReplaced) {
    ASSERT_TRUE(WriteDemonstrationTests(catalogue, Text(home.Path())));
    for (const char* name :
         {"template/QuickCheck.SVT", "template/ConfirmedCheck.SVT", "ServiceCheck.SVT", "Example.SVT"})
        EXPECT_TRUE(std::filesystem::exists(Service(name))) << name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the second call below looks at the folder.
    std::ofstream(Service("Example.SVT"), std::ios::trunc) << "an operator's own file";
    const std::string quick = FileBytes(Service("template/QuickCheck.SVT"));
    ASSERT_TRUE(WriteDemonstrationTests(catalogue, Text(home.Path())));
    // One file with foreign contents and one still as written: the second call has to leave both
    // alone.
    EXPECT_EQ(FileBytes(Service("Example.SVT")), "an operator's own file");
    EXPECT_EQ(FileBytes(Service("template/QuickCheck.SVT")), quick);
}

TEST_F(DemoTest, TheUnitMenusReportATestFilesContents) {
    ASSERT_TRUE(WriteDemonstrationTests(catalogue, Text(home.Path())));
    IServiceTestSamples* samples = GetServiceTestSamples();
    ASSERT_NE(samples, nullptr);
    CReportModel model;
    ASSERT_TRUE(samples->BuildReport(0, NCatalogueTest::SpecOf(Service("Example.SVT")), model));
    // Find returns the position of the text or a negative number, so 0 or more means the title
    // names the file.
    EXPECT_GE(model.GetTitle().Find(CStr(u"Example.SVT")), 0);
    ASSERT_EQ(model.GetReportTypes().size(), 1u);
    const CReportTypeData& type = *model.GetReportTypes().front();
    std::vector<std::string> titles;
    for (const CReportTableData* table : NReportText::Tables(type))
        titles.push_back(table->GetTitle().GetNarrow());
    for (const char* part :
         {"Sample information", "Test Conditions", "Report Options", "Recorded Data", "Sample log"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), part), titles.end()) << part;
    // The information table names the test; the recorded data name the instrument.
    bool named = false;
    bool instrument = false;
    std::size_t stepRows = 0;
    // The tables are searched by their rows, not by position, so an added table does not disturb
    // the test.
    for (const CReportTableData* table : NReportText::Tables(type)) {
        const auto rows = NReportText::Rows(table);
        named = named || NReportText::ValueOf(rows, "Test") == "Quick check";
        instrument = instrument || NReportText::ValueOf(rows, "Instrument") == "Example";
        // The step list is recognised by its shape: two columns, and four rows of which the first
        // is numbered 1. Without such a table stepRows stays 0 and the check below fails.
        if (table->GetColumnCount() == 2 && rows.size() == 4 && rows[0].first == "1")
            stepRows = rows.size();
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(instrument);
    EXPECT_EQ(stepRows, 4u);
}

TEST_F(DemoTest, TheExamplesResultsReportHasAPagePerEnabledSection) {
    ASSERT_TRUE(WriteDemonstrationTests(catalogue, Text(home.Path())));
    // The factory can make a test from the file only after its file type has been registered.
    RegisterScrSampleFileTypes(0);
    std::unique_ptr<CCoordSubset> made =
        CreateCoordSubsetFromFile(NCatalogueTest::SpecOf(Service("Example.SVT")), HUB_READ, true);
    auto* test = dynamic_cast<CScrSample*>(made.get());
    ASSERT_NE(test, nullptr);
    // Three enabled sections and the pass/fail summary in front of them give the four report types
    // expected below.
    ASSERT_EQ(test->CountSelectedReports(), 3);
    CReportModel model;
    test->BuildReport(model);
    // The pass/fail summary of the limits comes first, then the summary section's page.
    ASSERT_EQ(model.GetReportTypes().size(), 4u);
    // The page numbers follow the sections, not the pages: the pass/fail summary has none, so the
    // second page carries 1 and the third carries 2.
    EXPECT_EQ((*std::next(model.GetReportTypes().begin()))->GetName(), CStr(u"Summary - 1"));
    const CReportTypeData& readings = **std::next(model.GetReportTypes().begin(), 2);
    EXPECT_EQ(readings.GetName(), CStr(u"Readings - 2"));
    const auto graphs = Graphs(readings);
    ASSERT_EQ(graphs.size(), 2u) << "the graph and the histogram";
    const CReportGraphData& graph = *graphs[0];
    ASSERT_EQ(graph.GetCurveCount(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(graph.GetCurve(c)->GetColumn(CURVE_SLOT_Y)->GetNumbers().size(), 600u) << c;
    // The records are one second apart, so the last of the 600 lies 599 seconds after the first.
    // The axis counts minutes, which makes about 9.98.
    EXPECT_DOUBLE_EQ(graph.GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers().back(), 599 / 60.0);
    const CReportGraphData& histogram = *graphs[1];
    ASSERT_EQ(histogram.GetCurveCount(), 1);
    const auto& counts = histogram.GetCurve(0)->GetColumn(CURVE_SLOT_Y)->GetNumbers();
    EXPECT_EQ(counts.size(), 20u);
    // The 20 bars add up to the 600 records, so no record falls outside the histogram's range or
    // is counted twice.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), 600.0);
    // The table of the last records: the time since the first and the three variables.
    const CReportTableData* table = nullptr;
    // Takes the last table titled "Table" on the page, or leaves the pointer null when there is
    // none.
    for (const CReportTableData* candidate : NReportText::Tables(readings))
        table = candidate->GetTitle() == CStr(u"Table") ? candidate : table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumnCount(), 3);
    EXPECT_EQ(table->GetColumn(0)->column->GetValueCount(), 600);
    const CReportTypeData& page = *model.GetReportTypes().back();
    EXPECT_EQ(page.GetName(), CStr(u"Sample log - 3"));
    // The page carries the log's two entries.
    std::size_t logRows = 0;
    for (const CReportTableData* table : NReportText::Tables(page)) {
        if (table->GetTitle() == CStr(u"Sample log"))
            logRows = static_cast<std::size_t>(table->GetColumn(0)->column->GetValueCount());
    }
    EXPECT_EQ(logRows, 2u);
}

TEST_F(DemoTest, AFileThatIsNoTestGivesNoReportAndStaysAsItWas) {
    // The folder is made by hand because this test does not write the demonstration files.
    std::filesystem::create_directories(home.Path() + "/service");
    // 300 equal bytes, so the file exists and has contents but is no container.
    std::ofstream(Service("Broken.SVT"), std::ios::binary) << std::string(300, '\x5a');
    const std::string bytes = FileBytes(Service("Broken.SVT"));
    // A refused file has to leave the caller's model without report types, not with a half-built
    // page.
    CReportModel model;
    EXPECT_FALSE(
        GetServiceTestSamples()->BuildReport(0, NCatalogueTest::SpecOf(Service("Broken.SVT")), model));
    EXPECT_TRUE(model.GetReportTypes().empty());
    EXPECT_EQ(FileBytes(Service("Broken.SVT")), bytes);
}

} // namespace
