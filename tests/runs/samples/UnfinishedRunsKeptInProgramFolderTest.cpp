// A file saved after its run keeps the save at the next start, and the copy from before the run is
// kept where the operator can open it again: beside the file where it may, else in the program
// folder, under the same name (the sample's stem, what it is, the sample's extension), since the
// file dialogs take a sample only by its extension.
#include "tests/runs/samples/UnfinishedRunsFixture.h"

#include "platform/runtime/FileIdentity.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"
#include "tests/runs/samples/UnfinishedRunsNoCopyBeside.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace NUnfinishedRunsTests;
namespace fs = std::filesystem;

const std::string kSaved = "the sample as the operator saved it after the run";

enum class ECopy { Beside, ProgramFolder };

struct SKeptCase {
    const char* name;
    ECopy copy;
};

void PrintTo(const SKeptCase& c, std::ostream* os) {
    *os << c.name;
}

class UnfinishedRunsKeptInProgramFolderTest : public CUnfinishedRunsRig,
                                              public ::testing::WithParamInterface<SKeptCase> {
protected:
    // The run takes the sample (its copy where the case keeps it), saves its first points, a save
    // then fails, and the operator saves the sample after the run.
    void RunLeftUnsavedThenSaved(ECopy copy) {
        std::optional<CNoCopyBeside> elsewhere;
        if (copy == ECopy::ProgramFolder)
            elsewhere.emplace(Data());
        const CUnfinishedRuns::SBegun begun =
            Runs().Begin(Sample(), NPlatform::FileIdentityOf(Sample()), "", 1);
        ASSERT_TRUE(begun.copy.IsMade());
        ASSERT_EQ(begun.copy.beside, copy == ECopy::Beside);
        Append(Sample(), kRunData);
        Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
        Write(Sample(), kSaved);
    }
    // The start's box for a file saved since, its copy kept at `kept`.
    std::string SavedSinceBox(const std::string& kept) const {
        CStr why = CUnfinishedRuns::PutBackErrorText(CUnfinishedRuns::kSavedSince);
        why += CStr(u"; the copy of it from before the run is kept as ");
        why += Utf16(kept);
        const CStr line(FormatFromResource(NRunStrings::kUnfinishedNotPutBack) % Utf16(Sample()) % why);
        return Utf8(CStr(FormatFromResource(NRunStrings::kUnfinishedSomeNotPutBack) % line));
    }
};

// Nothing can be kept beside the file (no room, or a folder the operator may not write into): the
// program folder keeps the copy as "S (before the run).SMP", and a second one of the same name as
// "S (before the run 2).SMP", each of which the sample dialogs take.
TEST_P(UnfinishedRunsKeptInProgramFolderTest, TheCopyKeepsTheSamplesExtension) {
    RunLeftUnsavedThenSaved(GetParam().copy);
    const std::string first = Notes() + "/S (before the run).SMP";
    // An earlier copy of a sample of the same name, from another folder, stays as it is.
    Write(first, "an earlier copy kept here");
    // Every try of a name beside the sample fails as a full disk's would (the rig's end lets go of
    // the hook).
    CUnfinishedRuns::SetStepHookForTest([data = Data()](const char* step, const std::string& path) {
        return std::string(step) != "keep" || path.rfind(data + "/", 0) != 0;
    });

    const std::string kept = Notes() + "/S (before the run 2).SMP";
    EXPECT_EQ(NextStart(), std::vector<std::string>{SavedSinceBox(kept)});
    EXPECT_EQ(Bytes(Sample()), kSaved) << "what was saved stays";
    EXPECT_EQ(Bytes(kept), kBefore) << "the copy from before the run";
    EXPECT_EQ(fs::path(kept).extension(), fs::path(Sample()).extension());
    EXPECT_EQ(Bytes(first), "an earlier copy kept here");

    EXPECT_EQ(NextStart(), std::vector<std::string>()) << "told once";
    EXPECT_EQ(Bytes(kept), kBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnfinishedRunsKeptInProgramFolderTest,
                         ::testing::Values(SKeptCase{"CopyBeside", ECopy::Beside},
                                           SKeptCase{"CopyInProgramFolder", ECopy::ProgramFolder}),
                         [](const ::testing::TestParamInfo<SKeptCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
