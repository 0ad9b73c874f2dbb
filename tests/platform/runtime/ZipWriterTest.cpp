/*
 * Builds zip archives and checks them with the unzip program and with the folder's contents. A
 * writer goes through Create, any number of AddBytes or AddFile calls, and Close; only Close puts
 * the archive in its place. The tests therefore look for two results: a whole archive, or a folder
 * just as it was, with an older archive untouched. Two cases change the user or a limit of the
 * whole process, so they run as disabled tests that their parents start in a new process.
 */
#include "platform/runtime/ZipWriter.h"

#include "HomeFilesTest.h"
#include "support/SelfChild.h"
#include "support/ShellCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The label goes into failure messages; name is the entry's name in the archive.
struct SZipCase {
    const char* what;
    std::string name;
    std::string bytes;
};

// The fixed seed gives the same bytes on each call. The test that cuts writes relies on this,
// since its archives must all have the same size.
std::string Incompressible(std::size_t size) {
    std::mt19937 random(83);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Adds whole lines until the size is reached, then trims the last one, so the result has exactly
// the size asked for.
std::string Compressible(std::size_t size) {
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += "line " + std::to_string(i % 977) + " of the event log\n";
    bytes.resize(size);
    return bytes;
}

std::vector<SZipCase> Cases() {
    return {
        {"empty", "empty.txt", ""},
        {"one byte", "one.bin", "x"},
        {"incompressible", "noise.bin", Incompressible(300'000)},
        {"five megabytes", "big.log", Compressible(5 * 1024 * 1024)},
        {"non-ASCII name", "Prüfbericht Ωμέγα 測試.txt", "grüße\n"},
    };
}

using NShellCommand::Quoted;
using NShellCommand::Shell;

// The parent hands the child its folder under this name, so both sides must use the same one.
constexpr const char* kZipChildVariable = "HGPORO_ZIP_WRITER_CHILD";

class ZipWriterTest : public CHomeFilesTest {
protected:
    // Looks in the home folder when no folder is given, and not below it. The order of a directory
    // iterator is unspecified, so the names are sorted to compare with a fixed list.
    std::vector<std::string> Names(const std::string& folder = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? m_home.Path() : folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // unzip's own check of every entry's CRC.
    bool Tests(const std::string& archive) const {
        int status = 0;
        Shell("unzip -tqq " + Quoted(Local(archive)) + " 2>&1", status);
        return status == 0;
    }
    // A failed extraction is reported here and whatever came out is still returned, so the
    // caller's comparison runs as well.
    std::string Extract(const std::string& archive, const std::string& entry) const {
        int status = 0;
        // unzip reads the entry name as a pattern: brackets and stars would have to be escaped.
        std::string output = Shell("unzip -p " + Quoted(Local(archive)) + " " + Quoted(entry), status);
        EXPECT_EQ(status, 0) << entry;
        return output;
    }
    // Names come in the archive's order, one to a line: "a\nb\n" gives a and b. Text after the
    // last line break would be dropped.
    std::vector<std::string> Listing(const std::string& archive) const {
        int status = 0;
        const std::string text = Shell("unzip -Z1 " + Quoted(Local(archive)), status);
        std::vector<std::string> names;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            names.push_back(text.substr(start, end - start));
        return names;
    }
};

} // namespace

// Writes the same entries once from memory and once from files, then reads both archives back. The
// size limit at the end is 300,000 + 1,310,720 bytes: room for the noise uncompressed and for a
// quarter of the log.
TEST_F(ZipWriterTest, EntriesFromBytesAndFromFilesComeBackWhole) {
    const auto cases = Cases();
    NPlatform::CZipWriter zip;
    ASSERT_TRUE(zip.Create(Local("bytes.zip"))) << zip.Error();
    for (const auto& c : cases)
        ASSERT_TRUE(zip.AddBytes(c.name, c.bytes)) << c.what << ": " << zip.Error();
    ASSERT_TRUE(zip.Close()) << zip.Error();

    std::filesystem::create_directory(Local("src"));
    NPlatform::CZipWriter files;
    ASSERT_TRUE(files.Create(Local("files.zip"))) << files.Error();
    for (const auto& c : cases) {
        Put("src/" + c.name, c.bytes);
        ASSERT_TRUE(files.AddFile(c.name, Local("src/" + c.name))) << c.what << ": " << files.Error();
    }
    ASSERT_TRUE(files.Close()) << files.Error();

    for (const std::string archive : {"bytes.zip", "files.zip"}) {
        EXPECT_TRUE(Tests(archive)) << archive;
        std::vector<std::string> expected;
        for (const auto& c : cases) {
            expected.push_back(c.name);
            EXPECT_EQ(Extract(archive, c.name), c.bytes) << archive << ", " << c.what;
        }
        // Entries must be listed in the order in which they were added.
        EXPECT_EQ(Listing(archive), expected) << archive;
    }
    // The noise cannot shrink, the log must.
    EXPECT_LT(std::filesystem::file_size(Local("bytes.zip")), 300'000u + 5u * 1024 * 1024 / 4);
    // The exact list also shows that no temporary file stays behind after Close.
    EXPECT_EQ(Names(), (std::vector<std::string>{"bytes.zip", "files.zip", "src"}));
}

TEST_F(ZipWriterTest, AnEntryDatedWithItsFileAndAnArchiveWithNoEntries) {
    Put("old.txt", "old");
    // 2001-02-03 04:05:06 local time.
    std::tm local{};
    // Years count from 1900 and months from 0, so 101 and 1 mean February 2001. The even second
    // matters: zip's DOS time stores seconds in steps of two.
    local.tm_year = 101, local.tm_mon = 1, local.tm_mday = 3, local.tm_hour = 4, local.tm_min = 5,
    local.tm_sec = 6;
    // A negative value lets mktime find out whether daylight saving time applies on that day.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Local("old.txt").c_str(), times, 0), 0);
    NPlatform::CZipWriter zip;
    ASSERT_TRUE(zip.Create(Local("dated.zip")));
    ASSERT_TRUE(zip.AddFile("old.txt", Local("old.txt")));
    ASSERT_TRUE(zip.Close());
    int status = 0;
    const std::string listing = Shell("unzip -Z -T " + Quoted(Local("dated.zip")), status);
    EXPECT_NE(listing.find("20010203.040506"), std::string::npos) << listing;

    NPlatform::CZipWriter none;
    ASSERT_TRUE(none.Create(Local("none.zip")));
    ASSERT_TRUE(none.Close());
    // An archive without entries is just the end record of 22 bytes: a signature of four, then
    // counts, sizes, offset and comment length, all zero.
    EXPECT_EQ(Get("none.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST_F(ZipWriterTest, AMissingOrOversizedSourceFailsAndTheOtherEntriesStay) {
    Put("first.txt", "first");
    // A sparse file one byte past what the records can hold.
    {
        // The temporary stream creates the empty file and closes it in the same statement;
        // resize_file needs a file that exists. Growing it writes no data, so the test needs no 4
        // GiB of disk.
        std::ofstream(Local("huge.bin"));
        std::filesystem::resize_file(Local("huge.bin"), NPlatform::CZipWriter::kMaxSize + 1);
    }
    NPlatform::CZipWriter zip;
    ASSERT_TRUE(zip.Create(Local("out.zip")));
    ASSERT_TRUE(zip.AddFile("first.txt", Local("first.txt")));
    EXPECT_FALSE(zip.AddFile("huge.bin", Local("huge.bin")));
    EXPECT_NE(zip.Error().find("4 GiB - 1"), std::string::npos) << zip.Error();
    EXPECT_NE(zip.Error().find("huge.bin"), std::string::npos) << zip.Error();
    // A failed source does not end the writer: each refusal sets its own error and the next entry
    // can still be added.
    EXPECT_FALSE(zip.AddFile("gone.txt", Local("gone.txt")));
    EXPECT_NE(zip.Error().find("gone.txt"), std::string::npos) << zip.Error();
    EXPECT_FALSE(zip.AddFile("folder", m_home.Path()));
    // A pipe is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(Local("pipe").c_str(), 0644), 0);
    EXPECT_FALSE(zip.AddFile("pipe", Local("pipe")));
    EXPECT_NE(zip.Error().find("not a file"), std::string::npos) << zip.Error();
    ASSERT_TRUE(zip.AddBytes("last.txt", "last"));
    // The successful call before this cleared the error left by the pipe.
    EXPECT_TRUE(zip.Error().empty());
    ASSERT_TRUE(zip.Close()) << zip.Error();
    EXPECT_TRUE(Tests("out.zip"));
    // The refused sources have left no entry, not even an empty one.
    EXPECT_EQ(Listing("out.zip"), (std::vector<std::string>{"first.txt", "last.txt"}));
}

// Here the refused file is the only entry and Close is never called, so the destructor must clean
// up after the failure.
TEST_F(ZipWriterTest, AnOversizedEntryInAnAbandonedArchiveLeavesNothing) {
    {
        std::ofstream(Local("huge.bin"));
        std::filesystem::resize_file(Local("huge.bin"), NPlatform::CZipWriter::kMaxSize + 1);
    }
    {
        NPlatform::CZipWriter zip;
        ASSERT_TRUE(zip.Create(Local("out.zip")));
        EXPECT_FALSE(zip.AddFile("huge.bin", Local("huge.bin")));
        EXPECT_NE(zip.Error().find("4 GiB - 1"), std::string::npos) << zip.Error();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"huge.bin"}));
}

TEST_F(ZipWriterTest, AWriterGoneBeforeItsCloseLeavesNoFileAndKeepsAnOldArchive) {
    {
        NPlatform::CZipWriter zip;
        ASSERT_TRUE(zip.Create(Local("new.zip")));
        ASSERT_TRUE(zip.AddBytes("a.txt", "a"));
    }
    // The writer was destroyed without Close, and that discards what it had written.
    EXPECT_TRUE(Names().empty());
    Put("old.zip", "old archive");
    {
        NPlatform::CZipWriter zip;
        // Creating over an existing archive must not touch it yet, because this writer is never
        // closed.
        ASSERT_TRUE(zip.Create(Local("old.zip")));
        ASSERT_TRUE(zip.AddBytes("a.txt", "a"));
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"old.zip"}));
    EXPECT_EQ(Get("old.zip"), "old archive");
    // Closing twice or adding after the close are refused without harm.
    NPlatform::CZipWriter zip;
    ASSERT_TRUE(zip.Create(Local("done.zip")));
    ASSERT_TRUE(zip.AddBytes("a.txt", "a"));
    ASSERT_TRUE(zip.Close());
    EXPECT_FALSE(zip.AddBytes("late.txt", "late"));
    EXPECT_FALSE(zip.Close());
    // The refused calls must not have damaged the archive that the first Close finished.
    EXPECT_TRUE(Tests("done.zip"));
}

TEST_F(ZipWriterTest, AFolderThatCannotBeWrittenGetsNoArchive) {
    NPlatform::CZipWriter missing;
    EXPECT_FALSE(missing.Create(Local("no/such/folder/out.zip")));
    EXPECT_FALSE(missing.Error().empty());
    // After a failed Create the later calls return false too, so a caller may check only the last
    // one.
    EXPECT_FALSE(missing.AddBytes("a.txt", "a"));
    EXPECT_FALSE(missing.Close());

    // Tests run as root, who may write anywhere: the writer runs as another user.
    std::filesystem::create_directory(Local("locked"));
    // The owner may write; everybody else may only read and enter. That is what stops the child,
    // which gives up being root.
    std::filesystem::permissions(Local("locked"), std::filesystem::perms(0755));
    EXPECT_EQ(
        RunSelfOnTest("ZipWriterChild.DISABLED_WritesAsAnotherUser", kZipChildVariable, Local("locked")), 0);
    EXPECT_TRUE(Names(Local("locked")).empty());
}

// Started by the test above in a new process: the writer as user 65534 in the folder of its order.
TEST(ZipWriterChild, DISABLED_WritesAsAnotherUser) {
    // There is an order only when the parent started this process. Without one the test skips
    // itself, for example when somebody runs the disabled tests by hand.
    const std::optional<std::string> folder = SelfChildOrder(kZipChildVariable);
    if (!folder)
        GTEST_SKIP() << "started by the zip writer's tests";
    // The group has to change first: once the user is no longer root, the process may not change
    // its group.
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    NPlatform::CZipWriter zip;
    EXPECT_FALSE(zip.Create(*folder + "/out.zip"));
    // Holds if either call fails, and Close is not tried when AddBytes has already failed.
    EXPECT_FALSE(zip.AddBytes("a.txt", "a") && zip.Close());
    EXPECT_FALSE(zip.Error().empty());
    EndSelfChild();
}

// The whole archive's size first, then the file system stops the writer at every byte short of it.
// The limit binds the whole process, so the writes run in a new process of their own.
TEST_F(ZipWriterTest, AWriteCutAtAnyPointLeavesNoFileOrTheOldOne) {
    EXPECT_EQ(RunSelfOnTest("ZipWriterChild.DISABLED_WritesCutAtEveryByte", kZipChildVariable, m_home.Path()),
              0);
    // The child leaves the reference archive and the old one in this folder, so anything else
    // would be a leftover of a cut write.
    EXPECT_EQ(Names(), (std::vector<std::string>{"old.zip", "whole.zip"}));
    EXPECT_EQ(Get("old.zip"), "old archive");
}

// Started by the test above in a new process, on the folder of its order.
TEST(ZipWriterChild, DISABLED_WritesCutAtEveryByte) {
    const std::optional<std::string> folder = SelfChildOrder(kZipChildVariable);
    if (!folder)
        GTEST_SKIP() << "started by the zip writer's tests";
    const auto local = [&folder](const std::string& name) { return *folder + "/" + name; };
    // Stops at the first step that fails. The writer is destroyed on return, so its cleanup has
    // already run, still under the size limit, when the caller looks at the folder.
    const auto build = [&local](const std::string& name) {
        NPlatform::CZipWriter zip;
        return zip.Create(local(name)) && zip.AddBytes("a.txt", "alpha alpha alpha") &&
               zip.AddBytes("b.txt", Incompressible(40)) && zip.Close();
    };
    const auto names = [&folder] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(*folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // Built without a limit, this gives the number of bytes to cut at. The archives in the loop
    // have the same entries and so the same size.
    ASSERT_TRUE(build("whole.zip"));
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(local("whole.zip")));
    std::ofstream(local("old.zip"), std::ios::binary) << "old archive";
    // By default this signal ends the process when a write goes past the limit. Ignored, it lets
    // the write fail with an error that the writer can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // Runs from 0 to size - 1, so each pass refuses at least the last byte and neither build may
    // succeed.
    for (rlim_t cut = 0; cut < size; ++cut) {
        // Only the soft limit is lowered. The hard one stays unlimited so that the soft one can be
        // raised again below.
        rlimit limit{cut, RLIM_INFINITY};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool fresh = build("new.zip");
        const bool replaced = build("old.zip");
        // Raised before the checks, because the limit would also cut a failure message that goes
        // to a file.
        limit.rlim_cur = RLIM_INFINITY;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_FALSE(fresh) << "cut at " << cut;
        EXPECT_FALSE(replaced) << "cut at " << cut;
        ASSERT_EQ(names(), (std::vector<std::string>{"old.zip", "whole.zip"})) << "cut at " << cut;
        std::ifstream old(local("old.zip"), std::ios::binary);
        ASSERT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old archive") << "cut at " << cut;
    }
    EndSelfChild();
}
