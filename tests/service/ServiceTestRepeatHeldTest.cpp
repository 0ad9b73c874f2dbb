// Repeat Test on a service test that ended with records the full disk refused, in the running
// program on the simulated unit, the test file on a small file system of its own (a 256 KiB tmpfs,
// filled during the run). The new run would clear the records, so Repeat asks about them first, as
// Another and Finish do: Cancel keeps them and repeats nothing, and the report the end could not
// send comes once they are saved; No lets them go with the let-go line in the application log and
// the unit's event log, and the test then runs again from its start to its end; Yes saves them under
// the name chosen, where they stay with their report, which comes before the new run; the new run
// runs in the test's own file.
#include "ServiceTestSmallDiskRig.h"
#include "tests/core/SmallFileSystem.h"
#include "tests/service/ProgramWindowsSupport.h"

#include "service/recorded/ScrCollectedData.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every record of every recording of a test, and the marks of its run.
struct SRecords {
    NServiceTestProgram::TTableRecords records;
    WORD marks = 0;

    bool operator==(const SRecords& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const SRecords& content) {
    return os << NServiceTestProgram::RecordCount(content.records) << " records, marks " << content.marks;
}

std::string PathOf(const CFileSpec& spec) {
    return NPlatform::Utf16ToUtf8(spec.GetPath().Value());
}

SRecords RecordsIn(CScrSample& test) {
    return {NServiceTestProgram::RecordsByTable(test), test.GetRecordedData()->GetRunMarks()};
}

class ServiceTestRepeatHeldTest : public NServiceTestProgram::CReportingSmallDiskServiceTest {
protected:
    // The test, that reports at its end, run on the disk that fills to its end with the records it
    // refused held; the end promised the report, which waits for them.
    void RunToTheEndOnAFullDisk() {
        ASSERT_NO_FATAL_FAILURE(RunReportingTestToTheEnd());
        held = RecordsIn(*HeldTest());
        ASSERT_NE(RecordsIn(*ReadTest(TestSpec())), held) << "the file lacks what the test holds";
        ASSERT_EQ(Shown(UMK_STATUS, CStr(FormatFromResource(kIdsReportWaits) % TestSpec().GetDisplayPath())),
                  1)
            << "the end promised the report\n"
            << AllShown();
        ASSERT_TRUE(Reports().empty());
    }

    // The new run goes on to its end; the file then holds that whole run, and the test as the
    // program holds it.
    void RunsToItsEnd() {
        ASSERT_NO_FATAL_FAILURE(RunsToAWholeEnd());
        EXPECT_EQ(RecordsIn(*ReadTest(TestSpec())), RecordsIn(*HeldTest()))
            << "the file holds the whole new run";
    }

    SRecords held;
};

// Cancel keeps every record and the ended run; nothing goes, no report comes yet. Once the disk has
// room, Repeat saves them, asks nothing, and the report comes before the new run.
TEST_F(ServiceTestRepeatHeldTest, CancelKeepsTheRecordsAndTheReportComesOnceTheyAreSaved) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    NServiceTestProgram::CKindAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    answers.answers[UMK_YES_NO_CANCEL] = kCancel;

    Click(kRepeatButton);

    EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, HeldQuestion(TestSpec())), 1) << "Repeat asks about the held records\n"
                                                                     << AllShown();
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_TRUE(RunEnded()) << "no new run started";
    ASSERT_TRUE(HoldsUnsaved()) << "the records are still held";
    EXPECT_EQ(RecordsIn(*HeldTest()), held) << "every record is kept";
    EXPECT_FALSE(messages->Saw(UMK_LOG, LetGo())) << "nothing went\n" << AllShown();
    EXPECT_FALSE(EventLogHas(LetGo()));
    EXPECT_TRUE(Reports().empty()) << "no report of a file that lacks the run's records";

    CSmallFileSystem::FreeAt(SmallFolder());
    messages->shown.clear();
    Click(kRepeatButton);

    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 0) << "saved now: nothing to ask\n" << AllShown();
    EXPECT_EQ(Reports().size(), 1u) << "the report promised at the end came once the records were saved";
    EXPECT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_FALSE(RunEnded()) << "the new run started";
}

// No lets the records go: the application log and the unit's event log say so once, no report of
// them comes, and the test runs again from its start to its end once the disk has room.
TEST_F(ServiceTestRepeatHeldTest, NoLetsTheRecordsGoWithTheLetGoLineAndRunsTheTestAgain) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    NServiceTestProgram::CKindAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    answers.answers[UMK_YES_NO_CANCEL] = kNo;

    Click(kRepeatButton);

    EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, HeldQuestion(TestSpec())), 1) << "Repeat asks about the held records\n"
                                                                     << AllShown();
    EXPECT_EQ(Shown(UMK_LOG, LetGo()), 1) << "the application log says what went\n" << AllShown();
    EXPECT_TRUE(EventLogHas(LetGo())) << "the unit's event log says what went";
    EXPECT_TRUE(Reports().empty()) << "the records went: no report of them";
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_FALSE(RunEnded()) << "the test runs again";

    CSmallFileSystem::FreeAt(SmallFolder());
    ASSERT_NO_FATAL_FAILURE(RunsToItsEnd());
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
}

// Yes saves the test with every record under the name chosen; the report comes, and then the new
// run; nothing is let go.
TEST_F(ServiceTestRepeatHeldTest, YesSavesTheRecordsElsewhereAndTheReportComesBeforeTheNewRun) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    NServiceTestProgram::CKindAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    answers.answers[UMK_YES_NO_CANCEL] = kYes;
    std::filesystem::create_directories(home.Path() + "/elsewhere");
    files.Choose({Local(Elsewhere())});

    Click(kRepeatButton);

    EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, HeldQuestion(TestSpec())), 1) << "Repeat asks about the held records\n"
                                                                     << AllShown();
    EXPECT_FALSE(messages->Saw(UMK_LOG, LetGo())) << "nothing went\n" << AllShown();
    EXPECT_EQ(Reports().size(), 1u) << "the report came once the records were saved";
    EXPECT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_FALSE(RunEnded()) << "the new run started";
}

// Yes and a name elsewhere: the ended run stays in the file chosen, every record of it, ended, and its
// report is that file's; the new run runs in the test's own file to its end, and its report comes
// beside the first, which it does not take the place of.
TEST_F(ServiceTestRepeatHeldTest, YesKeepsTheSavedRunAndItsReportWhereTheyWentAndRepeatsInTheOwnFile) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    NServiceTestProgram::CKindAnswers& answers = Answering();
    ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    answers.answers[UMK_YES_NO_CANCEL] = kYes;
    std::filesystem::create_directories(home.Path() + "/elsewhere");
    files.Choose({Local(Elsewhere())});

    Click(kRepeatButton);

    ASSERT_EQ(Reports().size(), 1u) << AllShown();
    EXPECT_EQ(PathOf(Reports().front()->GetSource()), PathOf(Elsewhere()))
        << "the ended run's report reads the file it went to";
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_FALSE(RunEnded()) << "the new run started";
    ASSERT_TRUE(HeldTest());
    EXPECT_EQ(PathOf(HeldTest()->GetFileSpec()), PathOf(TestSpec()))
        << "the new run is the test's own file's";
    EXPECT_EQ(PathOf(Wizard().GetSamplesData()->GetSlotFile(0)), PathOf(TestSpec()));

    CSmallFileSystem::FreeAt(SmallFolder());
    ASSERT_NO_FATAL_FAILURE(RunsToItsEnd());

    const auto kept = ReadTest(Elsewhere());
    ASSERT_TRUE(kept);
    EXPECT_EQ(RecordsIn(*kept), held) << "every record of the ended run, where Yes saved it";
    EXPECT_EQ(kept->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    std::vector<std::string> sources;
    for (CReportFrame* report : Reports())
        sources.push_back(PathOf(report->GetSource()));
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> both{PathOf(Elsewhere()), PathOf(TestSpec())};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(sources, both) << "each run's report, neither in the other's place";
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
}

} // namespace
