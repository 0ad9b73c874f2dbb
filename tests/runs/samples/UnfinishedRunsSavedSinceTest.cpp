// A put-back left for the next start (the program killed with the run's data unsaved, or a put-back
// that could not be done then) meets a file saved since the run left it: the file keeps what was
// saved, the copy from before the run is kept beside it under a name that says what it is (made new,
// following no link, and never over a file of that name), and the start says which file holds what.
// A file as the run left it is put back as before.
#include "tests/runs/samples/UnfinishedRunsFixture.h"

#include "platform/runtime/FileIdentity.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace NUnfinishedRunsTests;
namespace fs = std::filesystem;

const std::string kSaved = "the sample as the operator saved it after the run";

enum class ECopy { Beside, ProgramFolder };
// What stands at the copy's first kept name before the start.
enum class EAtKeptName { Nothing, OperatorsFile, LinkToOperatorsFile };

struct SSavedSinceCase {
    const char* name;
    ECopy copy;
    EAtKeptName atName;
};

void PrintTo(const SSavedSinceCase& c, std::ostream* os) {
    *os << c.name;
}

class UnfinishedRunsSavedSinceTest : public CUnfinishedRunsRig,
                                     public ::testing::WithParamInterface<SSavedSinceCase> {
protected:
    // The run takes the sample (its copy where the case keeps it), saves its first points, and a
    // save then fails: the data are held unsaved, and a kill or a put-back that could not be done
    // leaves the next start to put the file back.
    CUnfinishedRuns::SBegun BeginAndHoldUnsaved(ECopy copy) {
        std::optional<CNoCopyBeside> elsewhere;
        if (copy == ECopy::ProgramFolder)
            elsewhere.emplace(Data());
        const CUnfinishedRuns::SBegun begun =
            Runs().Begin(Sample(), NPlatform::FileIdentityOf(Sample()), "", 1);
        Append(Sample(), kRunData);
        Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
        return begun;
    }
    std::string OperatorsFile() const { return home.Path() + "/operators-file"; }
    // The line of the start's box for a file saved since, its copy kept at `kept`.
    std::string SavedSinceBox(const std::string& kept) const {
        CStr why = CUnfinishedRuns::PutBackErrorText(CUnfinishedRuns::kSavedSince);
        why += CStr(u"; the copy of it from before the run is kept as ");
        why += Utf16(kept);
        const CStr line(FormatFromResource(NRunStrings::kUnfinishedNotPutBack) % Utf16(Sample()) % why);
        return Utf8(CStr(FormatFromResource(NRunStrings::kUnfinishedSomeNotPutBack) % line));
    }
};

TEST_P(UnfinishedRunsSavedSinceTest, TheSaveStaysAndTheCopyIsKeptUnderItsOwnName) {
    const SSavedSinceCase& c = GetParam();
    const CUnfinishedRuns::SBegun begun = BeginAndHoldUnsaved(c.copy);
    ASSERT_TRUE(begun.copy.IsMade());
    ASSERT_EQ(begun.copy.beside, c.copy == ECopy::Beside);
    // The operator's save after the run, into the same file.
    Write(Sample(), kSaved);
    const std::string first = CUnfinishedRuns::KeptCopyPathOf(Sample());
    ASSERT_EQ(first, Data() + "/S (before the run).SMP");
    Write(OperatorsFile(), "the operator's own");
    if (c.atName == EAtKeptName::OperatorsFile)
        Write(first, "an earlier copy the operator kept");
    if (c.atName == EAtKeptName::LinkToOperatorsFile)
        fs::create_symlink(OperatorsFile(), first);
    const std::string kept =
        c.atName == EAtKeptName::Nothing ? first : CUnfinishedRuns::KeptCopyPathOf(Sample(), 2);

    EXPECT_EQ(NextStart(), std::vector<std::string>{SavedSinceBox(kept)});
    EXPECT_EQ(Bytes(Sample()), kSaved) << "what was saved stays";
    EXPECT_EQ(Bytes(kept), kBefore) << "the copy from before the run";
    EXPECT_FALSE(fs::is_symlink(kept));
    EXPECT_EQ(Bytes(OperatorsFile()), "the operator's own") << "no link was followed";
    if (c.atName == EAtKeptName::OperatorsFile)
        EXPECT_EQ(Bytes(first), "an earlier copy the operator kept");
    EXPECT_EQ(fs::is_symlink(first), c.atName == EAtKeptName::LinkToOperatorsFile);
    std::vector<std::string> expectedLeft{kept};
    if (c.atName != EAtKeptName::Nothing)
        expectedLeft.push_back(first);
    std::sort(expectedLeft.begin(), expectedLeft.end());
    std::vector<std::string> left = LeftOver();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expectedLeft) << "nothing of the run but the copy kept";

    EXPECT_EQ(NextStart(), std::vector<std::string>()) << "told once";
    EXPECT_EQ(Bytes(Sample()), kSaved);
    EXPECT_EQ(Bytes(kept), kBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedRunsSavedSinceTest,
    ::testing::Values(
        SSavedSinceCase{"CopyBeside", ECopy::Beside, EAtKeptName::Nothing},
        SSavedSinceCase{"CopyInProgramFolder", ECopy::ProgramFolder, EAtKeptName::Nothing},
        SSavedSinceCase{"CopyBesideNameTaken", ECopy::Beside, EAtKeptName::OperatorsFile},
        SSavedSinceCase{"CopyInProgramFolderNameTaken", ECopy::ProgramFolder, EAtKeptName::OperatorsFile},
        SSavedSinceCase{"CopyBesideLinkAtName", ECopy::Beside, EAtKeptName::LinkToOperatorsFile},
        SSavedSinceCase{"CopyInProgramFolderLinkAtName", ECopy::ProgramFolder,
                        EAtKeptName::LinkToOperatorsFile}),
    [](const ::testing::TestParamInfo<SSavedSinceCase>& info) { return std::string(info.param.name); });

// A put-back that could not be done when the run let its data go notes the file as it was then
// (what the run's last failed save left may differ from what the let-go left): the next start puts
// back that file, and nothing saved since.
class UnfinishedRunsLeftAsTest : public CUnfinishedRunsRig {};

TEST_F(UnfinishedRunsLeftAsTest, APutBackThatFailedNotesTheFileAsItLeftIt) {
    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), identity, "", 1);
    Append(Sample(), kRunData);
    Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
    // The let-go's own write; then its put-back fails, and the file is noted as it is.
    Append(Sample(), " + the status the let-go wrote");
    Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
    EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
    EXPECT_EQ(Bytes(Sample()), kBefore);
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
}

} // namespace
