// The program's files are plain files: opening one for writing makes it when missing, appends or
// empties it, and refuses a pipe, a socket or a device at once, before anything is written or
// emptied. A pipe must never hold the open: a watchdog plays its other end should a step wait.
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/FileSystem.h"

#include "HomeFilesTest.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using NPlatform::EWriteMode;

class RegularFileTest : public CHomeFilesTest {
protected:
    void SetUp() override { ASSERT_TRUE(NSpecialFiles::Make(m_home.Path())); }

    // The open for writing, under a watchdog that releases it should it wait on a pipe.
    std::unique_ptr<std::ostream> OpenForWriting(const std::string& name, EWriteMode mode, int& error,
                                                 bool& waited) {
        NSpecialFiles::CPipeWatchdog watchdog(Local("PIPE.SMP"), std::chrono::seconds(20), true);
        std::unique_ptr<std::ostream> out = NPlatform::OpenRegularFileForWriting(Local(name), mode, error);
        waited = watchdog.Stop();
        return out;
    }
};

TEST_F(RegularFileTest, APipeASocketOrADeviceIsRefusedAtOnceForWriting) {
    for (const std::string& name : NSpecialFiles::Names()) {
        for (const EWriteMode mode : {EWriteMode::Append, EWriteMode::Truncate}) {
            int error = 0;
            bool waited = false;
            const std::unique_ptr<std::ostream> out = OpenForWriting(name, mode, error, waited);
            EXPECT_EQ(out, nullptr) << name;
            EXPECT_FALSE(waited) << name << ": the open waited on the pipe";
            EXPECT_EQ(error, NPlatform::kNotRegularFile) << name;
        }
    }
    struct stat info {};
    ASSERT_EQ(::lstat(Local("PIPE.SMP").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is left as it was";
}

TEST_F(RegularFileTest, AFolderIsRefusedForWriting) {
    fs::create_directory(Local("folder.log"));
    int error = 0;
    bool waited = false;
    EXPECT_EQ(OpenForWriting("folder.log", EWriteMode::Append, error, waited), nullptr);
    EXPECT_NE(error, 0);
    EXPECT_TRUE(fs::is_directory(Local("folder.log")));
}

TEST_F(RegularFileTest, APlainFileIsMadeAppendedToOrEmptied) {
    struct {
        const char* what;
        const char* before; // null: no file yet
        EWriteMode mode;
        const char* after;
    } const cases[] = {
        {"made when missing", nullptr, EWriteMode::Append, "new"},
        {"appended to", "old ", EWriteMode::Append, "old new"},
        {"emptied first", "old contents", EWriteMode::Truncate, "new"},
        {"made when missing, to be emptied", nullptr, EWriteMode::Truncate, "new"},
    };
    for (const auto& c : cases) {
        fs::remove(Local("plain.log"));
        if (c.before)
            Put("plain.log", c.before);
        int error = 0;
        bool waited = false;
        {
            const std::unique_ptr<std::ostream> out = OpenForWriting("plain.log", c.mode, error, waited);
            ASSERT_NE(out, nullptr) << c.what;
            EXPECT_EQ(error, 0) << c.what;
            *out << "new";
            out->flush();
            EXPECT_TRUE(*out) << c.what;
        }
        EXPECT_EQ(Get("plain.log"), c.after) << c.what;
    }
}

TEST_F(RegularFileTest, OnlyAPlainFileCanBeOpenedForAppending) {
    Put("plain.log", "x");
    EXPECT_TRUE(NPlatform::CanOpenForAppend(Local("plain.log")));
    for (const std::string& name : NSpecialFiles::Names()) {
        NSpecialFiles::CPipeWatchdog watchdog(Local("PIPE.SMP"), std::chrono::seconds(20), true);
        EXPECT_FALSE(NPlatform::CanOpenForAppend(Local(name))) << name;
        EXPECT_FALSE(watchdog.Stop()) << name << ": the open waited on the pipe";
    }
}

} // namespace

namespace {

// While it lives, a write that would make a file longer than the limit is refused with EFBIG, as a
// full disk or a share that drops refuses one; the signal such a write raises is ignored meanwhile.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_before;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
};

} // namespace

// A write the system refused is gone: nothing of it reaches the file with the writer's next seek
// or write, which may be the undo of that very write.
TEST_F(RegularFileTest, AWriteTheSystemRefusedNeverLandsLater) {
    const std::string before(100, 'o');
    Put("doc.smp", before);
    int error = 0;
    std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(Local("doc.smp"), true, error);
    ASSERT_NE(file, nullptr) << error;
    {
        const CFileSizeLimit limit(before.size());
        file->seekp(static_cast<std::streamoff>(before.size()));
        file->write("late", 4);
        EXPECT_FALSE(file->flush()) << "the write past the limit was refused";
    }
    file->clear();
    file->seekp(0);
    file->write("new", 3);
    EXPECT_TRUE(file->flush());
    file->seekg(0, std::ios::end);
    EXPECT_EQ(static_cast<std::size_t>(file->tellg()), before.size());
    file.reset();
    EXPECT_EQ(Get("doc.smp"), "new" + before.substr(3));
}
