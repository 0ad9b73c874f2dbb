// The demonstration tests' statistics items: the example's report judges its temperature.
#include "ExampleTestSupport.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceStrings.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrTestFiles.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptList.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrStatStrings.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/ReportTextSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using NCatalogueTest::Text;

// The number a result row's value starts with.
double LeadingNumber(const std::string& text) {
    // Reads up to the units or judgement that follow, so a row starting "20.2995" gives that
    // number; a row without a leading number gives 0.
    return std::strtod(text.c_str(), nullptr);
}

// Null when no table has the title, which the tests check before they read rows from a table that
// might be absent.
const CReportTableData* TableTitled(const CReportTypeData& type, const CStr& title) {
    for (const CReportTableData* table : NReportText::Tables(type)) {
        if (table->GetTitle() == title)
            return table;
    }
    return nullptr;
}

// Writes the demonstration files into the test's home folder and builds reports from them in
// memory, without the program's windows. Steps, service tests and file types are registered first,
// then the files are written.
class StatDemoTest : public NCatalogueTest::CCatalogueTest {
protected:
    StatDemoTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
        RegisterScrSampleFileTypes(0);
        EXPECT_TRUE(WriteDemonstrationTests(catalogue, Text(home.Path())));
    }
    // The samples object is reached through a global, so it is cleared here and does not outlast
    // the fixture.
    ~StatDemoTest() override { SetServiceTestSamples(nullptr); }

    std::string Service(const std::string& name) const { return home.Path() + "/service/" + name; }

    // Fills the caller's model instead of returning one, since ASSERT can only be used in a
    // function returning void.
    void Report(const std::string& name, CReportModel& model) {
        // Owns the loaded file until the function ends; `test` only borrows it for building the
        // report.
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubsetFromFile(NCatalogueTest::SpecOf(Service(name)), HUB_READ, true);
        auto* test = dynamic_cast<CScrSample*>(made.get());
        ASSERT_NE(test, nullptr);
        test->BuildReport(model);
    }
};

TEST_F(StatDemoTest, TheExampleJudgesItsTemperatureAndOnlyTheSummarysDriftWarns) {
    CReportModel model;
    Report("Example.SVT", model);
    ASSERT_EQ(model.GetReportTypes().size(), 4u);
    // The first type sums up the sections, with a table for each of the two read here, titled by
    // section.
    const CReportTypeData& summary = *model.GetReportTypes().front();
    const auto readingsRows = NReportText::Rows(TableTitled(summary, CStr(u"Readings")));
    // When every item passes, the section is reduced to a single row saying so; a failing item is
    // named instead, as the narrowed example shows.
    ASSERT_EQ(readingsRows.size(), 1u);
    EXPECT_EQ(readingsRows[0].second, std::string(CStr(kIdsScrAllPassed).GetNarrow()))
        << "the statistics items";
    const auto summaryRows = NReportText::Rows(TableTitled(summary, CStr(u"Summary")));
    ASSERT_EQ(summaryRows.size(), 2u);
    EXPECT_EQ(summaryRows[0].first, "Temperature:");
    EXPECT_EQ(summaryRows[0].second, std::string(CStr(kIdsScrPassed).GetNarrow()));
    EXPECT_EQ(summaryRows[1].first, "Drift per hour:");
    EXPECT_EQ(summaryRows[1].second, std::string(CStr(kIdsScrWarned).GetNarrow()));

    const CReportTypeData& readings = **std::next(model.GetReportTypes().begin(), 2);
    const CReportTableData* statistics = TableTitled(readings, CStr(kIdsStat1DTitle));
    ASSERT_NE(statistics, nullptr);
    const auto rows = NReportText::Rows(statistics);
    ASSERT_EQ(rows.size(), 5u) << "the variable, mean, deviation, minimum and maximum";
    // Minimum, mean and maximum fit an even rise: (20.0 + 20.599) / 2 = 20.2995.
    EXPECT_NEAR(LeadingNumber(rows[1].second), 20.2995, 1e-4);
    EXPECT_NEAR(LeadingNumber(rows[3].second), 20.0, 1e-4);
    EXPECT_NEAR(LeadingNumber(rows[4].second), 20.599, 1e-4);
    // The judgement follows the value in the same text, hence a search and not a comparison.
    EXPECT_NE(rows[1].second.find(CStr(kIdsStatWithinLimits).GetNarrow()), std::string::npos);

    const CReportTableData* trend = TableTitled(readings, CStr(kIdsStat2DTitle));
    ASSERT_NE(trend, nullptr);
    const auto trendRows = NReportText::Rows(trend);
    ASSERT_EQ(trendRows.size(), 4u) << "the heading, slope, intercept and correlation";
    // The slope is per minute, so the rise of 0.599 takes just under ten minutes. The intercept
    // equals the minimum because the temperature starts there, and a straight rise gives a
    // correlation of 1.
    EXPECT_NEAR(LeadingNumber(trendRows[1].second), 0.06, 1e-4);
    EXPECT_NEAR(LeadingNumber(trendRows[2].second), 20.0, 1e-3);
    EXPECT_NEAR(LeadingNumber(trendRows[3].second), 1.0, 1e-4);
}

TEST_F(StatDemoTest, NarrowedLimitsNameTheItemAsFailed) {
    std::filesystem::copy_file(Service("Example.SVT"), Service("Narrow.SVT"));
    {
        // The inner block ends the exclusive binding before Report opens the same file for
        // reading.
        CScrSample test(0, &catalogue, NCatalogueTest::SpecOf(Service("Narrow.SVT")), HUB_EXCLUSIVE, true);
        ASSERT_TRUE(test.IsBound());
        // An ASSERT that fails inside the helper leaves only the helper; this wrapper makes the
        // test stop as well.
        ASSERT_NO_FATAL_FAILURE(NServiceTest::NarrowExampleMeanLimit(test));
    }
    CReportModel model;
    Report("Narrow.SVT", model);
    // Narrowed limits change the verdict but not the number of report types.
    ASSERT_EQ(model.GetReportTypes().size(), 4u);
    const CReportTypeData& summary = *model.GetReportTypes().front();
    const CReportTableData* section = TableTitled(summary, CStr(u"Readings"));
    ASSERT_NE(section, nullptr);
    const auto rows = NReportText::Rows(section);
    ASSERT_EQ(rows.size(), 1u);
    // The row label is the item's title with a colon added, so the failure can be traced to the
    // item.
    EXPECT_EQ(rows[0].first, std::string(CStr(kIdsStat1DTitle).GetNarrow()) + ":");
    EXPECT_EQ(rows[0].second, std::string(CStr(kIdsScrFailed).GetNarrow()));
}

TEST_F(StatDemoTest, TheSettingsListTheItemsWithTheirLimits) {
    // Set by InstallServiceTests in the fixture's constructor.
    IServiceTestSamples* samples = GetServiceTestSamples();
    ASSERT_NE(samples, nullptr);
    CReportModel model;
    ASSERT_TRUE(samples->BuildReport(0, NCatalogueTest::SpecOf(Service("Example.SVT")), model));
    const CReportTypeData& type = *model.GetReportTypes().front();
    const CReportTableData* one = TableTitled(type, CStr(kIdsStat1DListing));
    const CReportTableData* two = TableTitled(type, CStr(kIdsStat2DListing));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    int limitRows = 0;
    for (const auto& [label, value] : NReportText::Rows(one)) {
        // Counts rows that mention both limits, 19 and 21. The deviation is listed without them,
        // which leaves three of the four statistics.
        if (value.find("19") != std::string::npos && value.find("21") != std::string::npos)
            ++limitRows;
    }
    EXPECT_EQ(limitRows, 3) << "mean, minimum and maximum";
    // The trend is taken over elapsed time, which is why its intercept is the temperature at the
    // first record.
    EXPECT_EQ(NReportText::ValueOf(NReportText::Rows(two), CStr(kIdsStat2DXRow).GetNarrow()),
              std::string(CStr(kIdsStatElapsed).GetNarrow()));
}

} // namespace
