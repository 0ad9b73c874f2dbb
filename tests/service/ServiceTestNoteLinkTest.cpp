// A link someone put at the name of a service test's run note in the program folder, in the running
// program on the simulated unit, the test file on a small file system of its own (a 256 KiB tmpfs,
// filled during the run). The test's run takes the same path as an analysis: its note is made new as
// a plain file (the link replaced), the file or folder the link pointed to stays as it was, and after
// Finish and No to the question about the records the disk refused, the test file holds what it held
// before the test; nothing of the run is left.
#include "ServiceTestSmallDiskRig.h"
#include "tests/support/NoteLinkCases.h"

#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every record of every recording of a test, its status and the marks of its run.
struct STestRecords {
    WORD status = 0;
    NServiceTestProgram::TTableRecords records;
    WORD marks = 0;

    bool operator==(const STestRecords& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const STestRecords& content) {
    return os << "status " << content.status << ", " << NServiceTestProgram::RecordCount(content.records)
              << " records, marks " << content.marks;
}

class ServiceTestNoteLinkTest : public NServiceTestProgram::CSmallDiskServiceTest,
                                public ::testing::WithParamInterface<NNoteLinkCases::SLinkCase> {
protected:
    // The test file as a second reader finds it.
    STestRecords FileRecords() const {
        STestRecords content;
        const auto test = ReadTest(TestSpec());
        if (!test)
            return content;
        content.status = test->GetStoredStatus();
        content.records = NServiceTestProgram::RecordsByTable(*test);
        content.marks = test->GetRecordedData()->GetRunMarks();
        return content;
    }
};

TEST_P(ServiceTestNoteLinkTest, TheNoteIsMadeNewAndNoPutsTheTestFileBack) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
    const STestRecords before = FileRecords();
    const std::string note = NNoteLinkCases::NoteNameOf(TestSpec().GetLocalPath());
    ASSERT_FALSE(note.empty()) << "a run of the test leaves a note";
    const std::string target = NNoteLinkCases::MakeLinkTarget(GetParam().target, home.Path());
    const NNoteLinkCases::SLinkTarget targetBefore = NNoteLinkCases::LookAtLinkTarget(target);
    fs::create_symlink(target, note);

    ASSERT_NO_FATAL_FAILURE(StartTheRun());
    EXPECT_EQ(fs::symlink_status(note).type(), fs::file_type::regular) << "the note is a plain file";
    EXPECT_EQ(NNoteLinkCases::LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    ASSERT_NO_FATAL_FAILURE(FillTheDiskOnceItHoldsReadings());
    ASSERT_NO_FATAL_FAILURE(RunOnToItsEnd());
    ASSERT_NE(FileRecords(), before) << "the run's first records reached the file";

    // The question about the held records answered No; everything shown is recorded.
    Answering().answers[UMK_YES_NO_CANCEL] = kNo;
    Click(kFinishButton);

    EXPECT_NE(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_EQ(FileRecords(), before) << "the test file holds what it held before the test";
    EXPECT_EQ(NNoteLinkCases::LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    EXPECT_EQ(NNoteLinkCases::LeftOver(SmallFolder()), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Links, ServiceTestNoteLinkTest, ::testing::ValuesIn(NNoteLinkCases::LinkCases()),
                         NNoteLinkCases::LinkCaseName);

} // namespace
