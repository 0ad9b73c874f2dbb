// A link someone put at the name of a run's note in the program folder, in the running program on a
// small data folder of its own: a high-pressure run whose disk fills, then No at the review. The
// note is made new as a plain file (the link replaced), the file or folder the link pointed to stays
// as it was, the run's copy is made, and after No the sample's file holds what it held before the
// run (its status and points); nothing of the run is left and the next start tells nothing.
#include "FullDiskRunRig.h"

#include "platform/runtime/ProgramFolder.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;

namespace fs = std::filesystem;

// The owner a file of another user gets where this test may give it one (as root).
constexpr uid_t kNoteLinkOtherUser = 4242;

// What a file or folder is, looked at without following a link: kind, owner, mode and content.
struct SNoteLinkTarget {
    fs::file_type type = fs::file_type::none;
    uid_t owner = 0;
    mode_t mode = 0;
    std::string content;

    bool operator==(const SNoteLinkTarget& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const SNoteLinkTarget& target) {
    return os << "type " << static_cast<int>(target.type) << ", owner " << target.owner << ", mode "
              << std::oct << target.mode << std::dec << ", content \"" << target.content << "\"";
}

SNoteLinkTarget LookAtTarget(const std::string& path) {
    SNoteLinkTarget target;
    target.type = fs::symlink_status(path).type();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        target.owner = info.st_uid;
        target.mode = info.st_mode & 07777;
    }
    if (target.type == fs::file_type::regular) {
        std::ifstream in(path, std::ios::binary);
        target.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (target.type == fs::file_type::directory) {
        for (const auto& entry : fs::directory_iterator(path))
            target.content += entry.path().filename().string() + "\n";
    }
    return target;
}

enum class ELinkTarget { OthersFile, Folder };

struct SRunNoteLinkCase {
    const char* name;
    ELinkTarget target;
};

void PrintTo(const SRunNoteLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class RunNoteLinkTest : public CFullDiskRunRig, public ::testing::WithParamInterface<SRunNoteLinkCase> {
protected:
    std::string Notes() const { return NPlatform::ProgramFolder() + "/unfinished"; }

    // The name the program folder gives the note of a run of the file: the one a run of it leaves.
    std::string NoteNameOf(const std::string& path) const {
        const CUnfinishedRuns runs;
        runs.Begin(path, NPlatform::FileIdentityOf(path), "", 1);
        std::string name;
        for (const auto& entry : fs::directory_iterator(Notes())) {
            if (entry.path().extension() == ".run")
                name = entry.path().string();
        }
        runs.End(path);
        return name;
    }
    std::string Target(ELinkTarget kind) const {
        if (kind == ELinkTarget::Folder) {
            const std::string folder = home.Path() + "/folder";
            fs::create_directories(folder);
            std::ofstream(folder + "/inside.txt") << "a file in the folder";
            return folder;
        }
        const std::string file = home.Path() + "/private.txt";
        std::ofstream(file) << "another user's own file";
        ::chmod(file.c_str(), 0600);
        if (::geteuid() == 0)
            EXPECT_EQ(::chown(file.c_str(), kNoteLinkOtherUser, kNoteLinkOtherUser), 0);
        return file;
    }
    std::vector<std::string> LeftOver() const {
        std::vector<std::string> left;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(Notes(), ec))
            left.push_back(entry.path().string());
        for (const auto& entry : fs::directory_iterator(m_dataFolder, ec)) {
            if (entry.path().filename().string().front() == '.')
                left.push_back(entry.path().string());
        }
        return left;
    }
};

TEST_P(RunNoteLinkTest, TheNoteIsMadeNewAndNoPutsTheFileBack) {
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
    const std::string path = SampleSpec(kName).GetLocalPath();
    WORD statusBefore = 0;
    const TPoints pointsBefore = PointsInFile(SampleSpec(kName), &statusBefore);
    const std::string note = NoteNameOf(path);
    ASSERT_FALSE(note.empty()) << "a run of the sample leaves a note";
    const std::string target = Target(GetParam().target);
    const SNoteLinkTarget targetBefore = LookAtTarget(target);
    fs::create_symlink(target, note);

    ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    EXPECT_EQ(fs::symlink_status(note).type(), fs::file_type::regular) << "the note is a plain file";
    EXPECT_EQ(LookAtTarget(target), targetBefore) << "the link's target is untouched";
    FillDisk();
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_TRUE(Samples()->IsUnsaved(0)) << "the full disk took not all of the run's data";
    ASSERT_NE(PointsInFile(SampleSpec(kName)), pointsBefore) << "the run's first points reached the file";

    Answer(kNo, kNo);
    ClickWizardButton(1);

    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    WORD status = 0;
    EXPECT_EQ(PointsInFile(SampleSpec(kName), &status), pointsBefore) << "the file holds no point of the run";
    EXPECT_EQ(status, statusBefore) << "and says what it said before the run";
    EXPECT_EQ(LookAtTarget(target), targetBefore) << "the link's target is untouched";
    EXPECT_EQ(LeftOver(), std::vector<std::string>());

    FreeDisk();
    Stop();
    ASSERT_TRUE(Start("T430"));
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "nothing to tell at the next start";
    EXPECT_EQ(LookAtTarget(target), targetBefore);
}

INSTANTIATE_TEST_SUITE_P(Links, RunNoteLinkTest,
                         ::testing::Values(SRunNoteLinkCase{"ToAnotherUsersFile", ELinkTarget::OthersFile},
                                           SRunNoteLinkCase{"ToAFolder", ELinkTarget::Folder}),
                         [](const ::testing::TestParamInfo<SRunNoteLinkCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
