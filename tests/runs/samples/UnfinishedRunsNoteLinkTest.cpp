// A link someone put at the name of a run's note in the program folder, on a real file system: the
// run's start makes its note new (the link replaced, never written through), so the file or folder
// the link points to stays as it was, the note is a plain file, the run's copy is made and the
// sample is put back, after the operator's No and at the start after a kill alike. A note that is a
// link is never read through.
#include "tests/support/TempHome.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/TextCodec.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kBefore = "the sample as it was before the run";
constexpr const char* kRunData = " + the run's first points";
constexpr const char* kVictimBytes = "another user's own file";
// The owner a file of another user gets where this test may give it one (as root).
constexpr uid_t kOtherUser = 4242;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// The boxes shown while it lives.
class CNoteLinkBoxes : public IUserMessageService {
public:
    CNoteLinkBoxes() : m_previous(InstallUserMessageService(this)) {}
    ~CNoteLinkBoxes() override { InstallUserMessageService(m_previous); }
    CNoteLinkBoxes(const CNoteLinkBoxes&) = delete;
    CNoteLinkBoxes& operator=(const CNoteLinkBoxes&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_OK)
            shown.push_back(NPlatform::Utf16ToUtf8(text.Value()));
        return 0;
    }

    std::vector<std::string> shown;

private:
    IUserMessageService* m_previous;
};

// What a file or folder is, looked at without following a link: kind, owner, mode and content.
struct SLooked {
    fs::file_type type = fs::file_type::none;
    uid_t owner = 0;
    mode_t mode = 0;
    std::string content;

    bool operator==(const SLooked& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const SLooked& looked) {
    return os << "type " << static_cast<int>(looked.type) << ", owner " << looked.owner << ", mode "
              << std::oct << looked.mode << std::dec << ", content \"" << looked.content << "\"";
}

SLooked LookAt(const std::string& path) {
    SLooked looked;
    looked.type = fs::symlink_status(path).type();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        looked.owner = info.st_uid;
        looked.mode = info.st_mode & 07777;
    }
    if (looked.type == fs::file_type::regular) {
        looked.content = Bytes(path);
    } else if (looked.type == fs::file_type::directory) {
        for (const auto& entry : fs::directory_iterator(path))
            looked.content += entry.path().filename().string() + "\n";
    }
    return looked;
}

class UnfinishedRunsNoteLinkRig : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Data());
        fs::create_directories(Notes());
        Write(Sample(), kBefore);
    }

    std::string Data() const { return home.Path() + "/data"; }
    std::string Sample() const { return Data() + "/S.SMP"; }
    std::string Notes() const { return home.Path() + "/unfinished"; }
    CUnfinishedRuns Runs() const { return CUnfinishedRuns(Notes()); }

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
    // The start's settling, with the boxes it shows.
    std::vector<std::string> NextStart() const {
        CNoteLinkBoxes boxes;
        Runs().PutBackAndTell();
        return boxes.shown;
    }
    std::string Told() const {
        return NPlatform::Utf16ToUtf8(
            CStr(FormatFromResource(NRunStrings::kUnfinishedRuns) % CStr(NPlatform::Utf8ToUtf16(Sample())))
                .Value());
    }
    // Whatever a run left: hidden files beside the sample, anything in the program folder's notes.
    std::vector<std::string> LeftOver() const {
        std::vector<std::string> left;
        for (const std::string& folder : {Data(), Notes()}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path() != fs::path(Sample()))
                    left.push_back(entry.path().string());
            }
        }
        return left;
    }

    CTempHome home;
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
    const SLooked targetBefore = LookAt(target);
    fs::create_symlink(target, note);

    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), identity, "", 1);
    Append(Sample(), kRunData);
    Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);

    EXPECT_EQ(LookAt(target), targetBefore) << "the link's target is untouched";
    EXPECT_TRUE(begun.noted) << "the run is noted";
    EXPECT_EQ(fs::symlink_status(note).type(), fs::file_type::regular) << "the note is a plain file";
    EXPECT_NE(Bytes(note).find("state=unsaved"), std::string::npos) << "the note says what the run holds";
    ASSERT_TRUE(begun.copy.IsMade()) << "the run's copy is made";

    if (c.ending == EEnding::No) {
        EXPECT_EQ(CUnfinishedRuns::PutBack(Sample(), identity, begun.copy), 0);
        Runs().End(Sample());
        EXPECT_EQ(NextStart(), std::vector<std::string>()) << "nothing is left to tell";
    } else {
        EXPECT_EQ(NextStart(), std::vector<std::string>{Told()});
    }
    EXPECT_EQ(Bytes(Sample()), kBefore) << "the sample holds what it held before the run";
    EXPECT_EQ(LookAt(target), targetBefore) << "the link's target is untouched";
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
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
    const SLooked linkedBefore = LookAt(elsewhere);

    EXPECT_EQ(NextStart(), std::vector<std::string>()) << "nothing read through the link is told";
    EXPECT_EQ(Bytes(Sample()), std::string(kBefore) + kRunData) << "nothing is put back from it";
    EXPECT_EQ(LookAt(elsewhere), linkedBefore);
    EXPECT_FALSE(fs::exists(fs::symlink_status(note))) << "the link at the note's name goes";
}

} // namespace
