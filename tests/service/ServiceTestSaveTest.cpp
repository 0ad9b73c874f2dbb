// A test that cannot be saved while the unit records: the run goes on, the operator hears of it
// once (the file's own error report per failed save is held back), the unit's event log and the
// test's own log keep it, and once the file can be written again the test holds every record.
//
// A read-only folder or file does not stop the saves of a run: the test stays open for writing
// from the start of the run, and every save goes into that open file. What fails them is the disk:
// a file-size limit of 0, set in a child (it binds root as well), fails every write as a full
// disk does.
#include "ServiceTestWizardRig.h"

#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"
#include "tests/support/NoFileGrowth.h"
#include "tests/support/SelfChild.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kSaveChildVariable = "HGPORO_SERVICE_TEST_SAVE_CHILD";

using NServiceRunTest::Text;

constexpr UINT kIdsSaveFailed = 7620;

class ServiceTestSaveTest : public NServiceRunTest::CServiceTestRunRig {
protected:
    // The run in the child: while the unit records, every write to the test fails for 15 s as on
    // a full disk (a file-size limit of 0 fails every write); then the limit goes again. The exit
    // code names the first check that failed.
    int RunWithSavesFailingForAWhile(const CFileSpec& spec) {
        MakeWizard();
        wizard->Enter();
        if (!wizard->GetSamplesData()->TakeFile(0, spec))
            return 10;
        wizard->OnButton(1);
        NPlatform::PumpMessages();
        if (!Run())
            return 11;
        if (!RunUntil([&] { return RecordsIn(spec, u"Readings") >= 5; }, 60'000))
            return 12;
        const std::size_t shown = messages.shown.size();
        const std::size_t logged = eventLog.entries.size();
        CNoFileGrowth noGrowth;
        // Several blocks arrive while the test cannot be written: they stay with the run.
        RunUntil([] { return false; }, 15'000);
        const DWORD inFile = RecordsIn(spec, u"Readings");
        if (RecordsHeld(u"Readings") < inFile + 10)
            return 13;
        noGrowth.Lift();
        if (!RunUntil([&] { return RunEnded(); }))
            return 14;
        // Told once, in the words of the run, with the file's own error; the file's own reports
        // of each failed write go to the program's log only.
        std::vector<CStr> told;
        std::size_t fileErrorsLogged = 0;
        for (std::size_t i = shown; i < messages.shown.size(); ++i) {
            const auto& [kind, text] = messages.shown[i];
            if (kind != UMK_LOG)
                told.push_back(text);
            else if (text.Find(spec.GetFileName()) >= 0)
                ++fileErrorsLogged;
        }
        const CStr wanted(FormatFromResource(kIdsSaveFailed) % spec.GetFileName() % FileErrorText(EFBIG));
        if (told != std::vector<CStr>{wanted}) {
            for (std::size_t i = shown; i < messages.shown.size(); ++i)
                std::cerr << "shown " << messages.shown[i].first << ": "
                          << messages.shown[i].second.GetNarrow() << "\n";
            return 15;
        }
        if (fileErrorsLogged < 2)
            return 16;
        // The event log: the failure once, then the end.
        const std::vector<std::pair<int, CStr>> events(eventLog.entries.begin() + logged,
                                                       eventLog.entries.end());
        if (events.size() != 2 || events[0] != std::make_pair(0, wanted))
            return 17;
        // The file holds every record of the run.
        if (RecordsIn(spec, u"Readings") != RecordsHeld(u"Readings") || RecordsHeld(u"Readings") < 30)
            return 18;
        return 0;
    }
};

TEST_F(ServiceTestSaveTest, ASaveThatFailsDuringTheRunIsToldOnceAndTheRunEndsNormally) {
    const CFileSpec spec = MakeTest("svc.SVT");
    // The limit and the ignored signal stay with the child: a new process on this program folder.
    EXPECT_EQ(RunSelfOnTest("ServiceTestSaveTest.DISABLED_RunsWithSavesFailingInAChild", kSaveChildVariable,
                            "svc.SVT", std::chrono::minutes(5), true),
              0);

    // The test ended as any test does, and its log keeps the failure once between start and end.
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    const CStr failure(FormatFromResource(kIdsSaveFailed) % spec.GetFileName() % FileErrorText(EFBIG));
    const std::vector<CStr> log = LogOf(spec);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0],
              CStr(FormatFromResource(CServiceTestAnalysisState::kIdsStarted) % spec.GetDisplayPath()));
    EXPECT_EQ(log[1], failure);
    EXPECT_EQ(log[2], CStr(FormatFromResource(CServiceTestAnalysisState::kIdsEnded) % spec.GetDisplayPath()));
}

TEST_F(ServiceTestSaveTest, DISABLED_RunsWithSavesFailingInAChild) {
    const std::optional<std::string> name = SelfChildOrder(kSaveChildVariable);
    if (!name)
        GTEST_SKIP() << "started by ASaveThatFailsDuringTheRunIsToldOnceAndTheRunEndsNormally";
    EXPECT_EQ(RunWithSavesFailingForAWhile(Spec(*name)), 0);
    EndSelfChild();
}

} // namespace
