// A write-protected sample, or another user's, chosen by a port's Browse in the running program is
// refused with one message that says why: the system's reason, not only that it cannot be written.
#include "../endtoend/AnalysisRunRig.h"

#include "core/runtime/UserMessage.h"
#include "tests/core/SubsetFileFixtures.h"
#include "tests/support/SelfChild.h"

#include <boost/format.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr UINT kIdsSampleWriteProtected = 5222;

class AnalysisWriteProtectedSampleTest : public NEndToEnd::CAnalysisRunRig {
protected:
    static std::string BytesOf(const CFileSpec& spec) {
        std::ifstream in(spec.GetLocalPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Port 1's Browse of the sample is refused with one message giving the system's reason, and
    // the file is left as it was.
    void ExpectBrowseRefused(const CFileSpec& sample) {
        const std::string before = BytesOf(sample);
        messages->shown.clear();
        files.Choose({Local(sample)});
        Click(CAnalysisSamplesSubEditor::kBrowseButton);
        std::string seen;
        for (const auto& [kind, text] : messages->shown)
            seen += std::to_string(kind) + ": " + text.GetNarrow() + "\n";
        EXPECT_TRUE(messages->Saw(CStr(FormatFromResource(kIdsSampleWriteProtected) %
                                       sample.GetDisplayPath() % EACCES % FileErrorText(EACCES))))
            << seen;
        EXPECT_EQ(messages->Count(UMK_OK), 1) << "the refusal, nothing more\n" << seen;
        EXPECT_EQ(Samples()->GetSample(0), nullptr);
        EXPECT_EQ(BytesOf(sample), before);
    }
};

TEST_F(AnalysisWriteProtectedSampleTest, BrowseRefusesItSayingWhy) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("KEPT.SMP"));
    std::filesystem::permissions(SampleSpec("KEPT.SMP").GetLocalPath(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ExpectBrowseRefused(SampleSpec("KEPT.SMP"));
    ClickWizardButton(kCancelButton);
}

// Permissions do not bind root: the case runs in a new process of this program that becomes
// another user once the program is up, with a sample the program (root) made.
TEST_F(AnalysisWriteProtectedSampleTest, AnotherUsersSampleIsRefusedSayingWhy) {
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  home.Path(), "AnalysisWriteProtectedSampleTest.DISABLED_AsAnotherUserBrowsesRootsSample"),
              0);
}

TEST_F(AnalysisWriteProtectedSampleTest, DISABLED_AsAnotherUserBrowsesRootsSample) {
    if (!SelfChildOrder(NSubsetFileTest::kOtherUserChildVariable))
        GTEST_SKIP() << "started by AnotherUsersSampleIsRefusedSayingWhy";
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("ROOTS.SMP"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_TRUE(NSubsetFileTest::BecomeOtherUser());
    ASSERT_NE(::geteuid(), 0u);
    ExpectBrowseRefused(SampleSpec("ROOTS.SMP"));
    EndSelfChild();
}

} // namespace
