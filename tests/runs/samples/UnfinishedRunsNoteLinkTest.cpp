// A link someone put at the name of a run's note in the program folder, on a real file system: the
// run's start makes its note new (the link replaced, never written through), so the file or folder
// the link points to stays as it was, the note is a plain file, the run's copy is made and the
// sample is put back, after the operator's No and at the start after a kill alike. A note that is a
// link is never read through.
#include "tests/runs/samples/UnfinishedRunsFixture.h"
#include "tests/support/NoteLinkCases.h"

#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace NUnfinishedRunsTests;
namespace fs = std::filesystem;

constexpr const char* kVictimBytes = "another user's own file";
// The owner a file of another user gets where this test may give it one (as root).
constexpr uid_t kOtherUser = 4242;

// A program folder with its notes' folder made, and a data folder with one sample file.
class UnfinishedRunsNoteLinkRig : public CUnfinishedRunsRig {
protected:
    void SetUp() override {
        CUnfinishedRunsRig::SetUp();
        fs::create_directories(Notes());
    }

    // The name the program folder gives the sample's note: the one a run of it leaves there.
    std::string NoteName() const {
        Runs().Begin(Sample(), NPlatform::FileIdentityOf(Sample()), "", 1);
        std::string name;
        for (const auto& entry : fs::directory_iterator(Notes())) {
            if (entry.path().extension() == ".run")
                name = entry.path().string();
        }
        Runs().End(Sample());
        EXPECT_FALSE(name.empty()) << "the run left no note";
        EXPECT_TRUE(fs::is_empty(Notes()));
        return name;
    }
    // Another user's file (as root; the operator's own otherwise) only its owner may read.
    std::string OthersFile() const {
        const std::string path = home.Path() + "/private.txt";
        Write(path, kVictimBytes);
        ::chmod(path.c_str(), 0600);
        if (::geteuid() == 0)
            EXPECT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
        return path;
    }
    std::string AFolder() const {
        const std::string path = home.Path() + "/folder";
        fs::create_directories(path);
        Write(path + "/inside.txt", "a file in the folder");
        return path;
    }
};

enum class ETarget { OthersFile, Folder };
enum class EEnding { No, KillThenStart };

struct SNoteLinkCase {
    const char* name;
    ETarget target;
    EEnding ending;
};

void PrintTo(const SNoteLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class UnfinishedRunsNoteLinkTest : public UnfinishedRunsNoteLinkRig,
                                   public ::testing::WithParamInterface<SNoteLinkCase> {};

// The run starts with the link at its note's name, saves its first points, and a save then fails:
// the link's target is as it was (its owner, mode and bytes, or the folder's entries), the note is a
// plain file of its own, the copy is made, and the sample holds what it held before the run once
// the operator said No or the next start has settled; nothing of the run is left.
TEST_P(UnfinishedRunsNoteLinkTest, TheNoteIsMadeNewAndTheSampleIsPutBack) {
    const SNoteLinkCase& c = GetParam();
    const std::string note = NoteName();
    const std::string target = c.target == ETarget::OthersFile ? OthersFile() : AFolder();
    const NNoteLinkCases::SLinkTarget targetBefore = NNoteLinkCases::LookAtLinkTarget(target);
    fs::create_symlink(target, note);

    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), identity, "", 1);
    Append(Sample(), kRunData);
    Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);

    EXPECT_EQ(NNoteLinkCases::LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    EXPECT_TRUE(begun.noted) << "the run is noted";
    EXPECT_EQ(fs::symlink_status(note).type(), fs::file_type::regular) << "the note is a plain file";
    EXPECT_NE(Bytes(note).find("state=unsaved"), std::string::npos) << "the note says what the run holds";
    ASSERT_TRUE(begun.copy.IsMade()) << "the run's copy is made";

    if (c.ending == EEnding::No) {
        EXPECT_EQ(CUnfinishedRuns::PutBack(Sample(), identity, begun.copy), 0);
        Runs().End(Sample());
        EXPECT_EQ(NextStart(), std::vector<std::string>()) << "nothing is left to tell";
    } else {
        EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
    }
    EXPECT_EQ(Bytes(Sample()), kBefore) << "the sample holds what it held before the run";
    EXPECT_EQ(NNoteLinkCases::LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    EXPECT_EQ(LeftOver(EAbsentFolder::IsAFault), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Links, UnfinishedRunsNoteLinkTest,
    ::testing::Values(SNoteLinkCase{"ToAnotherUsersFileThenNo", ETarget::OthersFile, EEnding::No},
                      SNoteLinkCase{"ToAnotherUsersFileThenKill", ETarget::OthersFile,
                                    EEnding::KillThenStart},
                      SNoteLinkCase{"ToAFolderThenNo", ETarget::Folder, EEnding::No},
                      SNoteLinkCase{"ToAFolderThenKill", ETarget::Folder, EEnding::KillThenStart}),
    [](const ::testing::TestParamInfo<SNoteLinkCase>& info) { return std::string(info.param.name); });

// A link at a note's name to a file that reads as a note of the sample's unsaved run: the start
// does not read it through the link, so it tells nothing and puts nothing back; the link goes and
// the file it points to stays as it was.
TEST_F(UnfinishedRunsNoteLinkRig, ANoteThatIsALinkIsNotReadThroughIt) {
    const std::string note = NoteName();
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), NPlatform::FileIdentityOf(Sample()), "", 1);
    Append(Sample(), kRunData);
    Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
    ASSERT_TRUE(begun.noted);
    const std::string elsewhere = home.Path() + "/looks-like-a-note";
    fs::rename(note, elsewhere);
    fs::create_symlink(elsewhere, note);
    const NNoteLinkCases::SLinkTarget linkedBefore = NNoteLinkCases::LookAtLinkTarget(elsewhere);

    EXPECT_EQ(NextStart(), std::vector<std::string>()) << "nothing read through the link is told";
    EXPECT_EQ(Bytes(Sample()), std::string(kBefore) + kRunData) << "nothing is put back from it";
    EXPECT_EQ(NNoteLinkCases::LookAtLinkTarget(elsewhere), linkedBefore);
    EXPECT_FALSE(fs::exists(fs::symlink_status(note))) << "the link at the note's name goes";
}

} // namespace
