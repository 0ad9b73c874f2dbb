// A service-test run that the operator stops, or that loses records, on the simulated unit: the
// test file keeps the mark, the test's log says why not every test could be evaluated, and the
// test's report never says that all tests passed.
#include "ServiceTestWizardRig.h"

#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "tests/sample/ReportTextSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ServiceTestIncompleteRunTest : public NServiceRunTest::CServiceTestRunRig {
protected:
    static bool Has(const std::vector<CStr>& texts, const CStr& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The "Run:" row of the test's pass/fail summary and of its header, as the report shows them.
    std::pair<std::string, std::string> ReportedRun(const CFileSpec& spec) {
        const auto test = ReopenTest(spec);
        CReportModel model;
        test->AddResultSummary(model);
        if (model.GetReportTypes().empty())
            return {"<no summary>", "<no summary>"};
        const CReportTypeData& type = *model.GetReportTypes().front();
        std::string summary = "<missing>";
        for (const CReportTableData* table : NReportText::Tables(type)) {
            const std::string value = NReportText::ValueOf(NReportText::Rows(table), "Run:");
            if (value != "<missing>" && table != type.GetHeader()->GetTable(2))
                summary = value;
        }
        return {summary, NReportText::ValueOf(NReportText::Rows(type.GetHeader()->GetTable(2)), "Run:")};
    }
};

TEST_F(ServiceTestIncompleteRunTest, AStoppedRunIsMarkedInItsFileItsLogAndItsReport) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() != NScrStatus::kIdle || RunEnded(); }));
    Run()->Stop();
    // In the file at once, before the unit has ended the run.
    EXPECT_EQ(ReopenTest(spec)->GetRecordedData()->GetRunMarks(), CScrCollectedData::kRunStopped);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));

    const CStr mark = ScrRunMarksText(CScrCollectedData::kRunStopped);
    EXPECT_EQ(mark, CStr(u"stopped by the operator: not every test could be evaluated"));
    EXPECT_TRUE(Has(LogOf(spec), mark));
    const auto [summary, header] = ReportedRun(spec);
    EXPECT_EQ(summary, mark.GetNarrow());
    EXPECT_EQ(header, mark.GetNarrow());

    // A repeat clears the mark with the records, and a run to its end passes again.
    wizard->OnButton(0);
    EXPECT_FALSE(ReopenTest(spec)->GetRecordedData()->IsRunIncomplete());
    NPlatform::PumpMessages();
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_FALSE(ReopenTest(spec)->GetRecordedData()->IsRunIncomplete());
    EXPECT_EQ(ReportedRun(spec).second, "<missing>");
}

TEST_F(ServiceTestIncompleteRunTest, ARunThatLostRecordsIsMarkedAndNeverPasses) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_NE(Run(), nullptr);
    Run()->OnBlocksSkipped(0, 3, 2);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));

    const CStr mark = ScrRunMarksText(CScrCollectedData::kRecordsMissing);
    EXPECT_EQ(ReopenTest(spec)->GetRecordedData()->GetRunMarks(), CScrCollectedData::kRecordsMissing);
    EXPECT_TRUE(Has(LogOf(spec), mark));
    const auto [summary, header] = ReportedRun(spec);
    EXPECT_EQ(summary, mark.GetNarrow());
    EXPECT_EQ(header, mark.GetNarrow());
}

TEST_F(ServiceTestIncompleteRunTest, ACompleteRunHasNoMark) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_FALSE(ReopenTest(spec)->GetRecordedData()->IsRunIncomplete());
    for (const CStr& entry : LogOf(spec))
        EXPECT_LT(entry.Find(CStr(u"not every test could be evaluated")), 0) << entry.GetNarrow();
}

} // namespace
