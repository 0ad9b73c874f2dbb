/*
 * Checks the file helpers against real files in a temporary home folder, which the fixture's base
 * class supplies along with the calls that build paths and write and read files there. Queries
 * report through two channels, the return value and the error code, and the tests read both, since
 * a plain false can mean "no" or "could not tell". One error code is often reused across calls, so
 * the order of the checks matters.
 */
#include "platform/runtime/FileSystem.h"

#include "HomeFilesTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class FileSystemTest : public CHomeFilesTest {};

} // namespace

TEST_F(FileSystemTest, MissingIsAnAnswerAndOtherFailuresAreErrors) {
    std::error_code ec;
    EXPECT_FALSE(NPlatform::PathExists(Local("none"), ec));
    EXPECT_FALSE(ec);
    EXPECT_FALSE(NPlatform::PathExists(Local("none/deeper"), ec));
    EXPECT_FALSE(ec);
    // A name of 300 characters exceeds the usual limit of 255, so the lookup itself fails and
    // nothing is learned about the path.
    EXPECT_FALSE(NPlatform::PathExists(Local(std::string(300, 'n')), ec));
    EXPECT_TRUE(ec);
    // The error code still holds the failure above, so the check after this also shows that it is
    // cleared.
    EXPECT_FALSE(NPlatform::RemoveFile(Local("none"), ec));
    EXPECT_FALSE(ec);
    EXPECT_EQ(NPlatform::LastWriteTime(Local("none"), ec), 0);
    EXPECT_TRUE(ec);
}

TEST_F(FileSystemTest, QueriesOnFilesAndFolders) {
    Put("a.txt", "x");
    std::error_code ec;
    EXPECT_TRUE(NPlatform::PathExists(Local("a.txt"), ec));
    EXPECT_FALSE(NPlatform::IsDirectory(Local("a.txt"), ec));
    EXPECT_TRUE(NPlatform::IsDirectory(m_home.Path(), ec));
    EXPECT_FALSE(NPlatform::IsReadOnlyFile(Local("a.txt"), ec));
    std::filesystem::permissions(Local("a.txt"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(NPlatform::IsReadOnlyFile(Local("a.txt"), ec));
    EXPECT_FALSE(NPlatform::CanOpenForAppend(Local("none")));
    // On POSIX, removing a file needs write permission on its folder, not on the file, so the
    // read-only one goes too.
    EXPECT_TRUE(NPlatform::RemoveFile(Local("a.txt"), ec));
    EXPECT_FALSE(std::filesystem::exists(Local("a.txt")));
}

TEST_F(FileSystemTest, CopyAndList) {
    Put("a.txt", "first");
    Put("b.txt", "second");
    std::error_code ec;
    EXPECT_FALSE(NPlatform::CopyFile(Local("a.txt"), Local("b.txt"), true, ec));
    EXPECT_EQ(Get("b.txt"), "second");
    EXPECT_TRUE(NPlatform::CopyFile(Local("a.txt"), Local("b.txt"), false, ec));
    EXPECT_EQ(Get("b.txt"), "first");
    auto names = NPlatform::ListFolder(m_home.Path(), ec);
    // A folder is listed in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    NPlatform::ListFolder(Local("none"), ec);
    EXPECT_TRUE(ec);
}

TEST_F(FileSystemTest, TempFilesAreNewAndUnique) {
    const std::string a = NPlatform::CreateTempFile(m_home.Path(), "prefix");
    const std::string b = NPlatform::CreateTempFile(m_home.Path() + "/", "prefix");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    // Searching backwards from position 0 can match only at the start, so this tests how the path
    // begins, with a single slash.
    EXPECT_EQ(a.rfind(m_home.Path() + "/pre", 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 4), ".TMP");
    EXPECT_EQ(std::filesystem::file_size(a), 0u);
    EXPECT_TRUE(NPlatform::CreateTempFile(Local("none"), "x").empty());
    EXPECT_FALSE(NPlatform::TempFolder().empty());
}

TEST_F(FileSystemTest, AtomicWriteReplacesWholeOrNothing) {
    Put("data.ini", "old");
    EXPECT_TRUE(NPlatform::WriteFileAtomic(Local("data.ini"), "new contents"));
    EXPECT_EQ(Get("data.ini"), "new contents");
    EXPECT_FALSE(NPlatform::WriteFileAtomic(Local("none/data.ini"), "x"));
    // A folder in the way of the rename: the write fails and leaves no temporary file behind.
    std::filesystem::create_directory(Local("folder"));
    EXPECT_FALSE(NPlatform::WriteFileAtomic(Local("folder"), "x"));
    std::error_code ec;
    // The two entries are data.ini and folder; a leftover temporary file would make three.
    EXPECT_EQ(NPlatform::ListFolder(m_home.Path(), ec).size(), 2u);
}

TEST_F(FileSystemTest, AtomicWriteThroughALinkKeepsTheLink) {
    Put("target.ini", "old");
    std::filesystem::create_symlink(Local("target.ini"), Local("link.ini"));
    EXPECT_TRUE(NPlatform::WriteFileAtomic(Local("link.ini"), "new"));
    // A rename onto the link's own path would put a plain file in its place and leave the target
    // old.
    EXPECT_TRUE(std::filesystem::is_symlink(Local("link.ini")));
    EXPECT_EQ(Get("target.ini"), "new");
}
