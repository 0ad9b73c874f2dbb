// Samples a lab keeps where the program may not write: a write-protected sample, a colleague's,
// a folder without write permission, a full disk. Each is listed and read from the files
// themselves; only a write is refused, and the log says once per folder why the attribute cache
// lives in memory. Permission cases run in a child that is another user (tests run as root in CI).
#include "CatalogueTestSupport.h"
#include "SmallFileSystem.h"
#include "SubsetFileFixtures.h"

#include "core/catalogue/FolderAttrCache.h"
#include "core/catalogue/SubsetFactory.h"

#include <boost/format.hpp>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace NCatalogueTest;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kReader = 65534;

std::vector<std::string> NamesOf(const std::vector<CatalogRecord>& records) {
    std::vector<std::string> names;
    for (const CatalogRecord& record : records)
        names.push_back(record.fileName.GetNarrow());
    return names;
}

// Puts the folder's permissions back however the test ends, so that the folder can be removed by
// a user who is not root.
class CPermissionsBack {
public:
    explicit CPermissionsBack(fs::path path)
        : m_path(std::move(path)), m_perms(fs::status(m_path).permissions()) {}
    ~CPermissionsBack() {
        std::error_code ignored;
        fs::permissions(m_path, m_perms, ignored);
    }
    CPermissionsBack(const CPermissionsBack&) = delete;
    CPermissionsBack& operator=(const CPermissionsBack&) = delete;

private:
    fs::path m_path;
    fs::perms m_perms;
};

class ProtectedFolderTest : public CCatalogueTest {
protected:
    ProtectedFolderTest() { catalogue.SetIncludeList(Include()); }

    static std::vector<CAppNameEntry> Include() { return {CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)}; }

    void MakeSample(const std::string& name, const std::string& description) {
        MakeFile(name, {{kSample, "data of " + name}},
                 {{FATTR_APPNAME, "T410"}, {FATTR_DESCRIPTION, description}});
    }

    // What a program that ran earlier left: the folder's database with the files of then.
    void ListInAnEarlierProgram(const std::string& folder) {
        CFileManager earlier(Text("T410"));
        earlier.SetIncludeList(Include());
        std::vector<CatalogRecord> records;
        ASSERT_EQ(earlier.CollectFileData(SpecOf(folder + "/x.smp"), records, {}, {}), 0);
        ASSERT_TRUE(fs::exists(folder + "/QVNDIR.DB3"));
    }

    std::vector<std::string> List(const std::string& folder) {
        std::vector<CatalogRecord> records;
        if (catalogue.CollectFileData(SpecOf(folder + "/x.smp"), records, {}, {}) != 0)
            return {"<not listed>"};
        return NamesOf(records);
    }

    // Runs the child test of this test's suite and parameter (a disabled test of the same
    // fixture) in a new process of this program as another user, on this test's folder.
    int RunChildTest(const std::string& childTest) const {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test->name();
        const std::string parameter = name.substr(name.find('/'));
        return NSubsetFileTest::RunTestAsOtherUser(home.Path(),
                                                   test->test_suite_name() + ("." + childTest) + parameter);
    }

    int ShownOtherThanLog() const {
        return static_cast<int>(messages.shown.size()) - messages.Count(UMK_LOG);
    }
};

// --- a sample that may not be written ----------------------------------------------------------

struct SProtectedSampleCase {
    const char* name;
    bool ownedByTheReader;
    fs::perms perms;
};

class WriteProtectedSampleTest : public ProtectedFolderTest,
                                 public ::testing::WithParamInterface<SProtectedSampleCase> {};

TEST_P(WriteProtectedSampleTest, IsListedAndReadAndOnlyAWriteIsRefused) {
    const bool root = ::geteuid() == 0;
    if (!root && !GetParam().ownedByTheReader)
        GTEST_SKIP() << "only root can give a sample to another user";
    MakeSample("kept.smp", "archived run");
    MakeSample("open.smp", "current run");
    fs::permissions(Folder(), fs::perms(0777));
    if (root && GetParam().ownedByTheReader)
        ASSERT_EQ(::chown(PathOf("kept.smp").c_str(), kReader, kReader), 0);
    fs::permissions(PathOf("kept.smp"), GetParam().perms);
    fs::permissions(PathOf("open.smp"), fs::perms(0666));

    EXPECT_EQ(RunChildTest("DISABLED_AsTheReader"), 0);
}

TEST_P(WriteProtectedSampleTest, DISABLED_AsTheReader) {
    if (!NSubsetFileTest::BecomeOtherUser())
        GTEST_SKIP() << "started by IsListedAndReadAndOnlyAWriteIsRefused";
    messages.shown.clear();
    EXPECT_FALSE(Spec("kept.smp").IsWritable(false));
    std::vector<CatalogRecord> records;
    ASSERT_EQ(catalogue.CollectFileData(Spec("*.smp"), records, {}, {}), 0);
    ASSERT_EQ(NamesOf(records), (std::vector<std::string>{"kept.smp", "open.smp"}));
    EXPECT_EQ(records[0].description, Text("archived run"));
    std::vector<CatalogRecord> unreadable;
    catalogue.CollectUnreadable(Spec("*.smp"), unreadable);
    EXPECT_TRUE(unreadable.empty());
    EXPECT_TRUE(catalogue.GetFileProblem(Spec("kept.smp")).IsEmpty());
    // A name typed in the file dialog: its attributes are read to check its status.
    CSubsetFile* attributes = catalogue.OpenFile(nullptr, Spec("kept.smp"), HUB_ATTRIBUTES_ONLY, 0);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->GetAttribute(FATTR_DESCRIPTION), Text("archived run"));
    catalogue.ReleaseFile(nullptr, attributes);
    {
        // Opened as the program opens a file it may not write.
        CTestDoc sample(&catalogue, Spec("kept.smp"), HUB_READ, kSample);
        EXPECT_TRUE(sample.IsBound());
        EXPECT_EQ(sample.payload, "data of kept.smp");
        EXPECT_TRUE(sample.GetSubsetFile() && sample.GetSubsetFile()->IsReadOnly());
    }
    CScriptedClient writer(&catalogue);
    EXPECT_EQ(catalogue.OpenFile(&writer, Spec("kept.smp"), HUB_EXCLUSIVE, 1), nullptr);
    EXPECT_EQ(catalogue.GetLastError(), FM_ERR_REFUSED);
    EXPECT_EQ(ShownOtherThanLog(), 0);
    EXPECT_EQ(messages.Count(UMK_LOG), 0);
    EndSelfChild();
}

INSTANTIATE_TEST_SUITE_P(Samples, WriteProtectedSampleTest,
                         ::testing::Values(SProtectedSampleCase{"OwnSampleWriteProtected", true,
                                                                fs::perms(0444)},
                                           SProtectedSampleCase{"ColleaguesSample", false, fs::perms(0644)}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a folder that may not be written ------------------------------------------------------------

struct SProtectedFolderCase {
    const char* name;
    bool databaseFromBefore;
};

class WriteProtectedFolderTest : public ProtectedFolderTest,
                                 public ::testing::WithParamInterface<SProtectedFolderCase> {};

TEST_P(WriteProtectedFolderTest, IsListedFromItsFilesWithOneLogLinePerFolder) {
    const std::string other = home.Path() + "/archive";
    fs::create_directories(other);
    MakeSample("a.smp", "first");
    if (GetParam().databaseFromBefore)
        ListInAnEarlierProgram(Folder());
    MakeSample("b.smp", "added since");
    {
        CSubsetFile file(nullptr, SpecOf(other + "/c.smp"), CHubKey{}, 2);
        CPayloadItem item(kSample, "data of c.smp");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(FATTR_APPNAME, Text("T410"));
        ASSERT_TRUE(file.Commit());
    }
    const bool databaseBefore = fs::exists(PathOf("QVNDIR.DB3"));
    CPermissionsBack dataBack(Folder());
    CPermissionsBack otherBack(other);
    fs::permissions(Folder(), fs::perms(0555));
    fs::permissions(other, fs::perms(0555));

    EXPECT_EQ(RunChildTest("DISABLED_AsTheReader"), 0);
    EXPECT_EQ(fs::exists(PathOf("QVNDIR.DB3")), databaseBefore);
    EXPECT_FALSE(fs::exists(other + "/QVNDIR.DB3"));
}

TEST_P(WriteProtectedFolderTest, DISABLED_AsTheReader) {
    if (!NSubsetFileTest::BecomeOtherUser())
        GTEST_SKIP() << "started by IsListedFromItsFilesWithOneLogLinePerFolder";
    const std::string other = home.Path() + "/archive";
    messages.shown.clear();
    for (int listing = 0; listing < 3; ++listing) {
        SCOPED_TRACE(listing);
        ASSERT_EQ(List(Folder()), (std::vector<std::string>{"a.smp", "b.smp"}));
        ASSERT_EQ(List(other), std::vector<std::string>{"c.smp"});
    }
    CFolderAttrCache* cache = catalogue.GetCache(Spec("b.smp"));
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->IsInMemory());
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("b.smp"), FATTR_DESCRIPTION), Text("added since"));
    {
        CTestDoc sample(&catalogue, Spec("b.smp"), HUB_READ, kSample);
        EXPECT_TRUE(sample.IsBound());
        EXPECT_EQ(sample.payload, "data of b.smp");
    }
    // No box; one line for each folder, with its reason.
    EXPECT_EQ(ShownOtherThanLog(), 0);
    EXPECT_EQ(messages.Count(UMK_LOG), 2);
    const CStr reason =
        CStr(FormatFromResource(2494) % Spec("QVNDIR.DB3").GetDisplayPath() % EACCES % FileErrorText(EACCES));
    EXPECT_TRUE(messages.Saw(reason));
    EndSelfChild();
}

INSTANTIATE_TEST_SUITE_P(Folders, WriteProtectedFolderTest,
                         ::testing::Values(SProtectedFolderCase{"NoDatabase", false},
                                           SProtectedFolderCase{"DatabaseFromBefore", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a full disk ---------------------------------------------------------------------------------

struct SFullDiskCase {
    const char* name;
    bool databaseFromBefore;
};

class FullDiskTest : public ProtectedFolderTest, public ::testing::WithParamInterface<SFullDiskCase> {};

TEST_P(FullDiskTest, ListsAndOpensFromTheFilesAndSaysWhyOnce) {
    CSmallFileSystem disk(Folder());
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    MakeSample("a.smp", "first");
    if (GetParam().databaseFromBefore)
        ListInAnEarlierProgram(Folder());
    MakeSample("b.smp", "second");
    MakeSample("c.smp", "third");
    ASSERT_TRUE(disk.Fill());

    for (int listing = 0; listing < 3; ++listing)
        EXPECT_EQ(List(Folder()), (std::vector<std::string>{"a.smp", "b.smp", "c.smp"})) << listing;
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("c.smp"), FATTR_DESCRIPTION), Text("third"));
    {
        // Opened as the program opens a sample it may write: the full disk does not stop it.
        CTestDoc sample(&catalogue, Spec("b.smp"), HUB_EXCLUSIVE, kSample);
        EXPECT_TRUE(sample.IsBound()) << "error " << catalogue.GetLastError();
        EXPECT_EQ(sample.payload, "data of b.smp");
    }
    EXPECT_EQ(ShownOtherThanLog(), 0);
    ASSERT_EQ(messages.Count(UMK_LOG), 1);
    EXPECT_TRUE(messages.Saw(CStr(FormatFromResource(2494) % Spec("QVNDIR.DB3").GetDisplayPath() % ENOSPC %
                                  FileErrorText(ENOSPC))))
        << messages.shown.front().second.GetNarrow();
}

// A folder that was never listed, on a full disk: the database cannot be made, and no empty one is
// left behind in the user's folder.
TEST_F(ProtectedFolderTest, AFullDiskLeavesNoEmptyDatabaseBehind) {
    CSmallFileSystem disk(Folder());
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    MakeSample("a.smp", "first");
    ASSERT_TRUE(disk.Fill());

    EXPECT_EQ(List(Folder()), (std::vector<std::string>{"a.smp"}));
    EXPECT_FALSE(fs::exists(PathOf("QVNDIR.DB3")));
    EXPECT_FALSE(fs::exists(PathOf("QVNDIR.DB3-journal")));
}

// A read-only mount is logged with its own reason, not as a missing permission.
TEST_F(ProtectedFolderTest, AReadOnlyMountIsLoggedWithItsOwnReason) {
    CSmallFileSystem disk(Folder());
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    MakeSample("a.smp", "first");
    ASSERT_TRUE(disk.MakeReadOnly());

    EXPECT_EQ(List(Folder()), (std::vector<std::string>{"a.smp"}));
    EXPECT_EQ(catalogue.GetFileAttribute(Spec("a.smp"), FATTR_DESCRIPTION), Text("first"));
    EXPECT_EQ(ShownOtherThanLog(), 0);
    ASSERT_EQ(messages.Count(UMK_LOG), 1);
    EXPECT_TRUE(messages.Saw(
        CStr(FormatFromResource(2494) % Spec("QVNDIR.DB3").GetDisplayPath() % EROFS % FileErrorText(EROFS))))
        << messages.shown.front().second.GetNarrow();
}

// The refusal of a write names its reason: the file's write-protection, a read-only mount; a file
// that may be written is refused without a guessed one.
TEST_F(ProtectedFolderTest, ARefusedWriteSaysWhy) {
    MakeSample("kept.smp", "kept");
    MakeSample("open.smp", "open");
    fs::permissions(PathOf("kept.smp"), fs::perms(0444));
    EXPECT_EQ(
        NotWritableMessage(Spec("kept.smp")),
        CStr(FormatFromResource(5222) % Spec("kept.smp").GetDisplayPath() % EACCES % FileErrorText(EACCES)));
    EXPECT_EQ(NotWritableMessage(Spec("open.smp")),
              CStr(FormatFromResource(2647) % Spec("open.smp").GetDisplayPath()));

    const std::string at = Folder() + "/share";
    fs::create_directories(at);
    CSmallFileSystem disk(at);
    if (!disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    MakeSample("share/a.smp", "on the share");
    ASSERT_TRUE(disk.MakeReadOnly());
    for (const char* name : {"share/a.smp", "share/new.smp"})
        EXPECT_EQ(NotWritableMessage(Spec(name)),
                  CStr(FormatFromResource(5223) % Spec(name).GetDisplayPath() % EROFS % FileErrorText(EROFS)))
            << name;
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest,
                         ::testing::Values(SFullDiskCase{"NoDatabaseYet", false},
                                           SFullDiskCase{"DatabaseFromBefore", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
