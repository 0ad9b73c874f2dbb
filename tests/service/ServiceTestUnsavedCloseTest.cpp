// A service test whose saves fail because its disk filled while the unit recorded: the records stay
// with the run, and when the test is let go (Finish, Another) they are saved once more. Saved, the
// file holds every record; still unsaved, the operator is asked, Cancel stays with the test, No lets
// the records go, the file holds what it held before the test and the logs say so. The disk is a
// small file system of its own, filled for real.
#include "ServiceTestWizardRig.h"

#include "tests/core/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <filesystem>

namespace {

using NServiceRunTest::Text;

constexpr UINT kIdsUnsavedQuestion = 7632;
constexpr UINT kIdsUnsavedLetGo = 7633;
constexpr int kAnswerNo = 1;
constexpr int kAnswerCancel = 2;

// The recorder that answers the Yes/No/Cancel questions as told, in order.
class CAnsweringRecorder : public NCatalogueTest::CMessageRecorder {
public:
    std::deque<int> answers;

protected:
    int Answer(int kind) override {
        if (kind != UMK_YES_NO_CANCEL || answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class ServiceTestUnsavedCloseTest : public NServiceRunTest::CServiceTestRunRig {
protected:
    // The records of the recording as the disk holds them: a copy of the file's bytes, read beside
    // the open test (which would show what it holds in memory).
    DWORD RecordsOnDisk(const CFileSpec& spec, const char16_t* recording) {
        const std::string copy = home.Path() + "/ondisk.SVT";
        std::filesystem::copy_file(spec.GetLocalPath(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return RecordsIn(NCatalogueTest::SpecOf(copy), recording);
    }
    // The test run on the small disk, which fills once the file holds some records; the run then
    // ends with its saves failing. The test's file; the null spec when the disk could not be made
    // small or the run did not get there.
    CFileSpec RunUntilTheEndOnAFilledDisk() {
        const CFileSpec spec = MakeTest("svc.SVT");
        MakeWizard();
        StartRun(spec);
        if (!Run() || !RunUntil([&] { return RecordsOnDisk(spec, u"Readings") >= 5; }, 600'000) ||
            !disk.Fill() || !RunUntil([&] { return RunEnded(); }))
            return CFileSpec();
        return spec;
    }
    void Press(int button) {
        wizard->OnButton(button);
        NPlatform::PumpMessages();
    }

    CSmallFileSystem disk{Folder()};
};

TEST_F(ServiceTestUnsavedCloseTest, RecordsHeldWhileTheDiskWasFullReachTheFileWhenTheTestIsFinished) {
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const CFileSpec spec = RunUntilTheEndOnAFilledDisk();
    ASSERT_FALSE(spec.IsNull());
    const DWORD held = RecordsHeld(u"Readings");
    ASSERT_GT(held, RecordsOnDisk(spec, u"Readings")) << "the saves did not fail";
    ASSERT_GT(RecordsHeld(u"Final"), RecordsOnDisk(spec, u"Final"));

    // There is room again; Finish saves what the run holds and asks nothing.
    disk.Free();
    Press(3);
    EXPECT_EQ(wizard->GetCurrentStateId(), -1);
    EXPECT_EQ(messages.Count(UMK_YES_NO_CANCEL), 0);
    EXPECT_EQ(RecordsOnDisk(spec, u"Readings"), held);
    EXPECT_EQ(RecordsIn(spec, u"Readings"), held);
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
}

TEST_F(ServiceTestUnsavedCloseTest, StillUnsavedAtTheCloseTheOperatorChoosesAndWhatGoesIsLogged) {
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const CFileSpec spec = RunUntilTheEndOnAFilledDisk();
    ASSERT_FALSE(spec.IsNull());
    const DWORD held = RecordsHeld(u"Readings");
    const DWORD onDisk = RecordsOnDisk(spec, u"Readings");
    ASSERT_GT(held, onDisk) << "the saves did not fail";
    ASSERT_GT(onDisk, 0u) << "the test saved some records before the disk filled";

    CAnsweringRecorder asked;
    const CStr question(FormatFromResource(kIdsUnsavedQuestion) % spec.GetDisplayPath() %
                        FileErrorText(ENOSPC));
    // Cancel: the test stays, with everything it holds.
    asked.answers = {kAnswerCancel};
    Press(1);
    std::vector<std::pair<int, CStr>> told;
    for (const auto& message : asked.shown) {
        if (message.first != UMK_LOG)
            told.push_back(message);
    }
    EXPECT_EQ(told, (std::vector<std::pair<int, CStr>>{{UMK_YES_NO_CANCEL, question}}));
    EXPECT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_EQ(RecordsHeld(u"Readings"), held);

    // No: the unsaved records go, the unit's event log and the program's log say so, and the file
    // holds what it held before the test: none of the records it saved before the disk filled, and
    // the status of a test that has not run.
    asked.answers = {kAnswerNo};
    const std::size_t events = eventLog.entries.size();
    Press(3);
    EXPECT_EQ(wizard->GetCurrentStateId(), -1);
    const CStr letGo(FormatFromResource(kIdsUnsavedLetGo) % spec.GetDisplayPath() % FileErrorText(ENOSPC));
    ASSERT_EQ(eventLog.entries.size(), events + 1);
    EXPECT_EQ(eventLog.entries.back().second, letGo);
    EXPECT_TRUE(asked.Saw(UMK_LOG, letGo));
    disk.Free();
    EXPECT_EQ(RecordsIn(spec, u"Readings"), 0u);
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusCleared);
}

} // namespace
