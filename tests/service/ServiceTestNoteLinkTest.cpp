// A link someone put at the name of a service test's run note in the program folder, in the running
// program on the simulated unit, the test file on a small file system of its own (a 256 KiB tmpfs,
// filled during the run). The test's run takes the same path as an analysis: its note is made new as
// a plain file (the link replaced), the file or folder the link pointed to stays as it was, and after
// Finish and No to the question about the records the disk refused, the test file holds what it held
// before the test; nothing of the run is left.
#include "ServiceTestSmallDiskRig.h"
#include "tests/core/SmallFileSystem.h"

#include "platform/runtime/ProgramFolder.h"
#include "runs/samples/UnfinishedRuns.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr DWORD kNoteLinkRunLimitMs = 10 * 60'000;
constexpr int kNoteLinkNo = 1;
constexpr int kNoteLinkFinishButton = 3;
// The owner a file of another user gets where this test may give it one (as root).
constexpr uid_t kNoteLinkOtherUser = 4242;

// Every record of every recording of a test, its status and the marks of its run.
struct STestRecords {
    WORD status = 0;
    std::vector<std::vector<std::string>> records;
    WORD marks = 0;

    bool operator==(const STestRecords& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const STestRecords& content) {
    std::size_t records = 0;
    for (const auto& table : content.records)
        records += table.size();
    return os << "status " << content.status << ", " << records << " records, marks " << content.marks;
}

// What a file or folder is, looked at without following a link: kind, owner, mode and content.
struct SLinkTarget {
    fs::file_type type = fs::file_type::none;
    uid_t owner = 0;
    mode_t mode = 0;
    std::string content;

    bool operator==(const SLinkTarget& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const SLinkTarget& target) {
    return os << "type " << static_cast<int>(target.type) << ", owner " << target.owner << ", mode "
              << std::oct << target.mode << std::dec << ", content \"" << target.content << "\"";
}

SLinkTarget LookAtLinkTarget(const std::string& path) {
    SLinkTarget target;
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

// The question about the held records answered No; everything shown is recorded.
class CNoteLinkAnswers : public NCatalogueTest::CMessageRecorder {
protected:
    int Answer(int kind) override { return kind == UMK_YES_NO_CANCEL ? kNoteLinkNo : UnshownAnswer(kind); }
};

enum class ENoteLinkTarget { OthersFile, Folder };

struct SServiceNoteLinkCase {
    const char* name;
    ENoteLinkTarget target;
};

void PrintTo(const SServiceNoteLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceTestNoteLinkTest : public NServiceTestProgram::CSmallDiskServiceTest,
                                public ::testing::WithParamInterface<SServiceNoteLinkCase> {
protected:
    std::string Notes() const { return NPlatform::ProgramFolder() + "/unfinished"; }

    // The test file as a second reader finds it.
    STestRecords FileRecords() const {
        STestRecords content;
        const auto test = ReadTest(TestSpec());
        if (!test)
            return content;
        content.status = test->GetStoredStatus();
        CScrCollectedData* recorded = test->GetRecordedData();
        for (WORD t = 0; t < CScrCollectedData::kTableCount; ++t) {
            CScrCollTableData* table = recorded->GetTable(t);
            std::vector<std::string> records;
            for (DWORD i = 0; i < table->RecordCount; ++i) {
                const BYTE* record = table->GetRecord(i);
                records.emplace_back(record
                                         ? std::string(reinterpret_cast<const char*>(record),
                                                       (static_cast<std::size_t>(table->ValueCount) + 1) * 4)
                                         : std::string("missing"));
            }
            content.records.push_back(records);
        }
        content.marks = recorded->GetRunMarks();
        return content;
    }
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
    std::string Target(ENoteLinkTarget kind) const {
        if (kind == ENoteLinkTarget::Folder) {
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
        for (const auto& entry : fs::directory_iterator(SmallFolder(), ec)) {
            if (entry.path().filename().string().front() == '.')
                left.push_back(entry.path().string());
        }
        return left;
    }
};

TEST_P(ServiceTestNoteLinkTest, TheNoteIsMadeNewAndNoPutsTheTestFileBack) {
    ASSERT_TRUE(StartProgram());
    if (!MountSmallFolder())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_NO_FATAL_FAILURE(ChooseTheTest());
    const STestRecords before = FileRecords();
    const std::string note = NoteNameOf(TestSpec().GetLocalPath());
    ASSERT_FALSE(note.empty()) << "a run of the test leaves a note";
    const std::string target = Target(GetParam().target);
    const SLinkTarget targetBefore = LookAtLinkTarget(target);
    fs::create_symlink(target, note);

    Click(1);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_EQ(fs::symlink_status(note).type(), fs::file_type::regular) << "the note is a plain file";
    EXPECT_EQ(LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    ASSERT_TRUE(
        RunUntil([this] { return RecordsOf(*ReadTest(TestSpec()), u"Readings") >= 5; }, kNoteLinkRunLimitMs));
    ASSERT_TRUE(CSmallFileSystem::FillAt(SmallFolder()));
    ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kNoteLinkRunLimitMs)) << "the test did not end";
    Settle();
    ASSERT_TRUE(HoldsUnsaved()) << "the full disk took every record";
    ASSERT_NE(FileRecords(), before) << "the run's first records reached the file";

    messages.reset();
    messages.reset(new CNoteLinkAnswers());
    Click(kNoteLinkFinishButton);

    EXPECT_NE(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_EQ(FileRecords(), before) << "the test file holds what it held before the test";
    EXPECT_EQ(LookAtLinkTarget(target), targetBefore) << "the link's target is untouched";
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Links, ServiceTestNoteLinkTest,
    ::testing::Values(SServiceNoteLinkCase{"ToAnotherUsersFile", ENoteLinkTarget::OthersFile},
                      SServiceNoteLinkCase{"ToAFolder", ENoteLinkTarget::Folder}),
    [](const ::testing::TestParamInfo<SServiceNoteLinkCase>& info) { return std::string(info.param.name); });

} // namespace
