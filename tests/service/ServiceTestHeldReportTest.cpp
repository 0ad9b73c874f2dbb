// The report a service test's end sends, when the disk refused the test's last records: in the
// running program on the simulated unit, the test file on a small file system of its own (a 256 KiB
// tmpfs, filled during the run). The report is made from the test's file, so while records are held
// outside it the report waits and a notice says so; it comes once they are saved, in place or under
// another name, and then shows the whole run; records let go bring no report of a run the file
// does not hold.
#include "ServiceTestSmallDiskRig.h"
#include "tests/core/SmallFileSystem.h"
#include "tests/service/ProgramWindowsSupport.h"

#include "forms/wizard/WizzardView.h"
#include "platform/window/FileDialog.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string HeldReportBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The points of each curve of the report's first graph, the readings over the time of the run.
std::vector<std::size_t> ReadingsGraphPoints(const CReportModel& model) {
    for (const auto& type : model.GetReportTypes()) {
        for (const CReportItemEntry& entry : type->GetItems()) {
            const auto* graph = dynamic_cast<const CReportGraphData*>(entry.GetItem());
            if (!graph)
                continue;
            std::vector<std::size_t> points;
            for (int i = 0; i < graph->GetCurveCount(); ++i)
                points.push_back(graph->GetCurve(i)->GetColumn(CURVE_SLOT_X)->GetNumbers().size());
            return points;
        }
    }
    return {};
}

// The exported report's end times of the run, one per page header.
std::vector<std::string> EndTimes(const std::string& exported) {
    static const std::regex ended(
        R"(<string>Ended:</string>\s*</tablecolumn>\s*<tablecolumn column="3">\s*<string>([^<]*)</string>)");
    std::vector<std::string> times;
    for (auto it = std::sregex_iterator(exported.begin(), exported.end(), ended);
         it != std::sregex_iterator(); ++it)
        times.push_back((*it)[1].str());
    return times;
}

// The exported report without the time it was made at, which differs from one making to the next.
std::string WithoutPrintedTime(const std::string& exported) {
    static const std::regex printed(
        R"((<string>Printed:</string>\s*</tablecolumn>\s*<tablecolumn column="1">\s*<string>[^<]*</string>\s*<string>)[^<]*)");
    return std::regex_replace(exported, printed, "$1");
}

// How the operator goes on from the ended test whose records the disk refused.
enum class EGoOn { FinishOnceSaved, RepeatOnceSaved, FinishSavedElsewhere, FinishLetGo };

struct SGoOnCase {
    const char* name;
    EGoOn goOn;
};

void PrintTo(const SGoOnCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceTestHeldReportTest : public NServiceTestProgram::CReportingSmallDiskServiceTest,
                                  public ::testing::WithParamInterface<SGoOnCase> {
protected:
    static DWORD ReadingsOf(CScrSample& test) { return RecordsOf(test, u"Readings"); }

    // The test, that reports at its end, run on the disk that fills to its end with the records it
    // refused held.
    void RunToTheEndOnAFullDisk() {
        ASSERT_NO_FATAL_FAILURE(RunReportingTestToTheEnd());
        heldReadings = ReadingsOf(*Wizard().GetSamplesData()->GetTest());
        ASSERT_GT(heldReadings, ReadingsOf(*ReadTest(TestSpec()))) << "the file lacks readings";
    }

    // The report window's report as its exported text.
    std::string Exported(CReportFrame& report, const std::string& name) const {
        const std::string path = home.Path() + "/" + name;
        EXPECT_TRUE(report.GetModel()->SaveXmlFile(path));
        return HeldReportBytes(path);
    }
    // The report the program makes of the file now, exported; its window goes again.
    std::string ReportOfTheFile(const CFileSpec& spec) {
        const std::size_t before = Reports().size();
        EXPECT_TRUE(OpenSampleFileAndApply(spec, Wizard().GetReportDest(), false));
        Settle();
        const std::vector<CReportFrame*> reports = Reports();
        if (reports.size() != before + 1)
            return std::string();
        const std::string text = Exported(*reports.back(), "of-the-file.xml");
        reports.back()->DestroyWindow();
        Settle();
        return text;
    }

    DWORD heldReadings = 0;
};

TEST_P(ServiceTestHeldReportTest, TheReportWaitsForTheRecordsAndThenShowsTheWholeRun) {
    const SGoOnCase& c = GetParam();
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    NServiceTestProgram::CKindAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());

    EXPECT_TRUE(Reports().empty()) << "no report of a file that lacks the run's records";
    const CStr waits(FormatFromResource(kIdsReportWaits) % TestSpec().GetDisplayPath());
    EXPECT_EQ(Shown(UMK_STATUS, waits), 1) << "a notice says the report waits";

    const bool saved = c.goOn != EGoOn::FinishLetGo;
    const CFileSpec holder = c.goOn == EGoOn::FinishSavedElsewhere ? Elsewhere() : TestSpec();
    if (c.goOn == EGoOn::FinishOnceSaved || c.goOn == EGoOn::RepeatOnceSaved)
        CSmallFileSystem::FreeAt(SmallFolder());
    if (c.goOn == EGoOn::FinishSavedElsewhere) {
        std::filesystem::create_directories(home.Path() + "/elsewhere");
        files.Choose({Local(Elsewhere())});
    }
    answers.answers[UMK_YES_NO_CANCEL] = c.goOn == EGoOn::FinishLetGo ? kNo : kYes;
    ClickButtonOf(Wizard(), c.goOn == EGoOn::RepeatOnceSaved ? kRepeatButton : kFinishButton);

    const std::vector<CReportFrame*> reports = Reports();
    if (!saved) {
        EXPECT_TRUE(reports.empty()) << "the records went: no report of the run";
        return;
    }
    ASSERT_EQ(reports.size(), 1u) << "the report came once the records were saved";
    const std::string sent = Exported(*reports.front(), "sent.xml");
    const std::vector<std::size_t> points = ReadingsGraphPoints(*reports.front()->GetModel());
    ASSERT_FALSE(points.empty()) << "the readings' graph";
    for (std::size_t curve : points)
        EXPECT_EQ(curve, heldReadings) << "every reading of the run is in the report";
    const std::vector<std::string> ends = EndTimes(sent);
    ASSERT_FALSE(ends.empty());
    for (const std::string& end : ends)
        EXPECT_FALSE(end.empty()) << "the report says when the run ended";
    if (c.goOn == EGoOn::RepeatOnceSaved) {
        // The repeat cleared the file after the report: the report holds what the file held then.
        EXPECT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
        return;
    }
    const auto file = ReadTest(holder);
    EXPECT_EQ(ReadingsOf(*file), heldReadings) << "the file holds every reading";
    EXPECT_EQ(file->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_TRUE(WithoutPrintedTime(sent) == WithoutPrintedTime(ReportOfTheFile(holder)))
        << "the report is the one its file gives";
}

INSTANTIATE_TEST_SUITE_P(GoOn, ServiceTestHeldReportTest,
                         ::testing::Values(SGoOnCase{"FinishOnceSaved", EGoOn::FinishOnceSaved},
                                           SGoOnCase{"RepeatOnceSaved", EGoOn::RepeatOnceSaved},
                                           SGoOnCase{"FinishSavedElsewhere", EGoOn::FinishSavedElsewhere},
                                           SGoOnCase{"FinishLetGo", EGoOn::FinishLetGo}),
                         [](const ::testing::TestParamInfo<SGoOnCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
