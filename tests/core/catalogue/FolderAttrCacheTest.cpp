// The per-folder attribute cache against real subset files and real database files: what the first
// listing builds, what later listings read again and what they must not, names with awkward
// characters, sharing the database with another connection, and damaged or older cache files.
#include "core/catalogue/FolderAttrCache.h"
#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/WaitCursor.h"
#include "support/HangLimit.h"
#include "support/SpecialFiles.h"
#include "support/TempHome.h"
#include "tests/core/Utf8TestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace NUtf8Test;

void SetTime(const fs::path& path, std::int64_t seconds) {
    fs::last_write_time(
        path, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds))));
}

std::int64_t TimeOf(const fs::path& path) {
    const auto sys = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

// Opens each document read-only, as the catalogue does for the cache, and remembers which.
class CCountingReader : public IFileAttributeReader {
public:
    bool ReadAttributes(const CFileSpec& spec, CFAttrGroup& attributes) override {
        opened.push_back(Utf8(spec.GetFileName()));
        busyWhileReading.push_back(NPlatform::IsWaitCursorShown());
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        if (!file.IsValid() || !file.GetAttributes())
            return false;
        attributes = *file.GetAttributes();
        return true;
    }
    std::vector<std::string> opened;
    std::vector<bool> busyWhileReading;
};

// A second connection to the cache's database, as another program instance would hold it.
class CDatabase {
public:
    explicit CDatabase(const fs::path& path) { sqlite3_open(path.string().c_str(), &m_db); }
    ~CDatabase() { sqlite3_close(m_db); }
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // Every row as text columns.
    std::vector<std::vector<std::string>> Rows(const char* sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

using Attributes = std::vector<std::pair<WORD, std::string>>;

class FolderAttrCacheTest : public ::testing::Test {
protected:
    FolderAttrCacheTest() : folder(fs::path(home.Path()) / "data") { fs::create_directories(folder); }

    // A real subset file with the attributes, written under a plain name and then renamed, so that the
    // name may hold anything the file system takes.
    void WriteDocument(const std::string& name, const Attributes& attributes) {
        const fs::path scratch = fs::path(home.Path()) / "scratch.SMP";
        {
            CSubsetFile file(nullptr, SpecOf(scratch), CHubKey{0, SpecOf(scratch).GetPath()}, 2);
            ASSERT_TRUE(file.IsValid());
            ASSERT_TRUE(file.CreateFile());
            for (const auto& [id, text] : attributes)
                file.SetAttribute(id, Text(text));
            ASSERT_TRUE(file.Commit());
        }
        fs::rename(scratch, folder / fs::u8path(name));
    }
    void WriteSample(const std::string& name, const std::string& description = "a sample",
                     const std::string& status = "2") {
        WriteDocument(name, {{FATTR_APPNAME, "T410"},
                             {FATTR_KIND, "Sample"},
                             {FATTR_STATUS, status},
                             {FATTR_DESCRIPTION, description},
                             {FATTR_IDENTIFICATION, "id-" + name}});
    }

    std::unique_ptr<CFolderAttrCache> MakeCache() {
        return std::make_unique<CFolderAttrCache>(reader, SpecOf(folder / "x.SMP"), ownInclude,
                                                  [this] { OnPause(); });
    }

    std::vector<CatalogRecord> List(CFolderAttrCache& cache, int expectedResult = CFolderAttrCache::kListed) {
        std::vector<CatalogRecord> records;
        EXPECT_EQ(cache.ReloadAndRefresh(records, include, exclude), expectedResult);
        return records;
    }

    static std::vector<std::string> NamesOf(const std::vector<CatalogRecord>& records) {
        std::vector<std::string> names;
        for (const CatalogRecord& record : records)
            names.push_back(Utf8(record.fileName));
        return names;
    }

    // A folder time no listing has seen yet, so that the next listing reads the database again.
    void ChangeFolderTime() { SetTime(folder, TimeOf(folder) + (++m_folderTicks) * 10); }

    void OnPause() {
        ++pauses;
        if (onPause)
            onPause(pauses);
    }

    fs::path DatabasePath() const { return folder / "QVNDIR.DB3"; }

    CTempHome home;
    fs::path folder;
    CMessages messages;
    CCountingReader reader;
    std::vector<CAppNameEntry> ownInclude{{FATTR_APPNAME, CStr(u"T410"), 4}};
    std::vector<CAppNameEntry> include;
    std::vector<CAppNameEntry> exclude;
    int pauses = 0;
    std::function<void(int)> onPause;

private:
    int m_folderTicks = 0;
};

TEST_F(FolderAttrCacheTest, FirstListingCreatesSchemaAndMigrationRowAndReadsEveryFileOnce) {
    WriteSample("B.SMP", "second");
    WriteSample("A.SMP", "first", "7");
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());

    const auto records = List(*cache);

    ASSERT_EQ(NamesOf(records), (std::vector<std::string>{"A.SMP", "B.SMP"}));
    EXPECT_EQ(Utf8(records[0].description), "first");
    EXPECT_EQ(Utf8(records[0].appName), "T410");
    EXPECT_EQ(Utf8(records[0].identification), "id-A.SMP");
    EXPECT_EQ(records[0].status, 7);
    EXPECT_EQ(records[0].lastWriteTime, TimeOf(folder / "A.SMP"));
    EXPECT_TRUE(records[0].folder.IsEmpty());
    EXPECT_EQ(records[0].selectorFlag, 0);
    EXPECT_EQ(reader.opened.size(), 2u);
    // Reading documents shows the busy cursor, and it goes when the listing is done.
    EXPECT_EQ(reader.busyWhileReading, (std::vector<bool>{true, true}));
    EXPECT_FALSE(NPlatform::IsWaitCursorShown());

    CDatabase db(DatabasePath());
    // The two tables every program sharing the folder reads, and the files' finer times beside them.
    EXPECT_EQ(db.Rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              (std::vector<std::vector<std::string>>{{"Attributes"}, {"LastModified"}, {"LastModifiedNs"}}));
    EXPECT_EQ(db.Rows("SELECT FileName, AttributeID, Value FROM Attributes WHERE AttributeID = 5"),
              (std::vector<std::vector<std::string>>{{"QVNDIR.DB3", "5", "0"}}));
    EXPECT_EQ(db.Rows("SELECT Value FROM Attributes WHERE FileName = 'B.SMP' AND AttributeID = 4"),
              (std::vector<std::vector<std::string>>{{"second"}}));
    EXPECT_EQ(db.Rows("SELECT TimeStamp FROM LastModified WHERE FileName = 'A.SMP'"),
              (std::vector<std::vector<std::string>>{{std::to_string(TimeOf(folder / "A.SMP"))}}));
}

TEST_F(FolderAttrCacheTest, SecondListingOpensNoFileInThisOrAFreshCache) {
    for (int i = 0; i < 5; ++i)
        WriteSample("S" + std::to_string(i) + ".SMP");
    auto cache = MakeCache();
    ASSERT_EQ(List(*cache).size(), 5u);
    ASSERT_EQ(reader.opened.size(), 5u);

    reader.opened.clear();
    EXPECT_EQ(List(*cache).size(), 5u);
    EXPECT_TRUE(reader.opened.empty());

    // Another instance of the program: everything comes from the database.
    auto second = MakeCache();
    EXPECT_EQ(List(*second).size(), 5u);
    EXPECT_TRUE(reader.opened.empty());
}

TEST_F(FolderAttrCacheTest, TouchedFileIsReadAgainAndItsRowsReplaced) {
    WriteSample("A.SMP", "old");
    WriteSample("B.SMP");
    auto cache = MakeCache();
    List(*cache);
    reader.opened.clear();

    fs::remove(folder / "A.SMP");
    WriteSample("A.SMP", "new");
    SetTime(folder / "A.SMP", TimeOf(folder / "A.SMP") + 100);

    const auto records = List(*cache);
    EXPECT_EQ(reader.opened, (std::vector<std::string>{"A.SMP"}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Utf8(records[0].description), "new");

    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("SELECT Value FROM Attributes WHERE FileName = 'A.SMP' AND AttributeID = 4"),
              (std::vector<std::vector<std::string>>{{"new"}}));
    EXPECT_EQ(db.Rows("SELECT TimeStamp FROM LastModified WHERE FileName = 'A.SMP'"),
              (std::vector<std::vector<std::string>>{{std::to_string(TimeOf(folder / "A.SMP"))}}));
}

TEST_F(FolderAttrCacheTest, VanishedFileIsPurgedFromListingAndDatabase) {
    WriteSample("Gone.SMP");
    WriteSample("Kept.SMP");
    auto cache = MakeCache();
    List(*cache);

    fs::remove(folder / "Gone.SMP");
    ChangeFolderTime();

    EXPECT_EQ(NamesOf(List(*cache)), (std::vector<std::string>{"Kept.SMP"}));
    CDatabase db(DatabasePath());
    EXPECT_TRUE(db.Rows("SELECT * FROM Attributes WHERE FileName = 'Gone.SMP'").empty());
    EXPECT_TRUE(db.Rows("SELECT * FROM LastModified WHERE FileName = 'Gone.SMP'").empty());
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM Attributes WHERE FileName = 'Kept.SMP'"),
              (std::vector<std::vector<std::string>>{{"5"}}));
}

TEST_F(FolderAttrCacheTest, AFileDeletedWithinTheSameSecondLeavesTheWarmListing) {
    WriteSample("Gone.SMP");
    WriteSample("Kept.SMP");
    auto cache = MakeCache();
    List(*cache);
    // The folder keeps its time to the whole second: only the nanoseconds (or nothing) tell.
    const auto folderTime = fs::last_write_time(folder);
    fs::remove(folder / "Gone.SMP");
    fs::last_write_time(folder, folderTime);

    EXPECT_EQ(NamesOf(List(*cache)), (std::vector<std::string>{"Kept.SMP"}));
    CDatabase db(DatabasePath());
    EXPECT_TRUE(db.Rows("SELECT * FROM Attributes WHERE FileName = 'Gone.SMP'").empty());
}

// Names are stored as they are: nothing is replaced on the way in or out, and none reaches the SQL text.
TEST_F(FolderAttrCacheTest, AwkwardNamesRoundTripThroughTheDatabase) {
    const std::vector<std::string> names = {"O'Brien.SMP", "100%.SMP", "x'); DROP TABLE Attributes; --.SMP",
                                            "Größe.SMP", "試料.SMP"};
    for (const std::string& name : names)
        WriteSample(name, "about " + name);
    // A path object takes '*' for a mask, so such a file is not read as a document; its attributes
    // still reach the cache when it is committed.
    WriteSample("a*b.SMP", "about a*b.SMP");
    auto cache = MakeCache();
    CFAttrGroup starred;
    starred.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
    starred.SetAttribute(FATTR_DESCRIPTION, CStr(u"about a*b.SMP"));
    cache->SetFileAttributes(SpecOf(folder / "a*b.SMP"), starred, TimeOf(folder / "a*b.SMP"));
    std::vector<std::string> all = names;
    all.push_back("a*b.SMP");
    std::sort(all.begin(), all.end());

    const auto first = List(*cache);
    ASSERT_EQ(first.size(), all.size());

    CDatabase db(DatabasePath());
    std::vector<std::string> storedNames;
    for (const auto& row : db.Rows("SELECT DISTINCT FileName FROM LastModified"))
        storedNames.push_back(row[0]);
    std::sort(storedNames.begin(), storedNames.end());
    EXPECT_EQ(storedNames, all);
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM Attributes WHERE FileName = 'a''b.SMP'"),
              (std::vector<std::vector<std::string>>{{"0"}}));

    // A fresh cache rebuilds every name from the rows alone and opens nothing.
    reader.opened.clear();
    auto second = MakeCache();
    const auto again = List(*second);
    EXPECT_TRUE(reader.opened.empty());
    std::vector<std::string> listed = NamesOf(again);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, all);
    for (const CatalogRecord& record : again)
        EXPECT_EQ(Utf8(record.description), "about " + Utf8(record.fileName));
}

TEST_F(FolderAttrCacheTest, CacheFilesNamesWithoutExtensionAndFoldersAreNeverListedOrOpened) {
    WriteSample("Real.SMP");
    WriteSample("noextension");
    WriteSample(".hidden");
    WriteSample("trailingdot.");
    fs::create_directories(folder / "sub.dir");
    auto cache = MakeCache();
    List(*cache);
    reader.opened.clear();
    ChangeFolderTime();

    const auto records = List(*cache);

    EXPECT_EQ(NamesOf(records), (std::vector<std::string>{"Real.SMP"}));
    EXPECT_TRUE(reader.opened.empty()) << "the database's own journal must not be read as a document";
}

TEST_F(FolderAttrCacheTest, NamesDifferingOnlyInCaseAreListedOnce) {
    WriteSample("Same.SMP");
    WriteSample("SAME.SMP");
    WriteSample("Other.SMP");
    auto cache = MakeCache();
    const auto records = List(*cache);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Utf8(records[0].fileName), "Other.SMP");
}

struct SFilterCase {
    const char* name;
    std::vector<CAppNameEntry> ownInclude;
    std::vector<CAppNameEntry> include;
    std::vector<CAppNameEntry> exclude;
    std::vector<std::string> listed;
};

class FolderAttrCacheFilterTest : public FolderAttrCacheTest,
                                  public ::testing::WithParamInterface<SFilterCase> {};

TEST_P(FolderAttrCacheFilterTest, FiltersChooseTheListedFiles) {
    WriteDocument("Mine.SMP", {{FATTR_APPNAME, "T410"}, {FATTR_KIND, "Sample"}, {FATTR_STATUS, "2"}});
    WriteDocument("Older.SMP", {{FATTR_APPNAME, "T2XX"}, {FATTR_KIND, "Sample"}, {FATTR_STATUS, "16"}});
    WriteDocument("Method.MTH", {{FATTR_APPNAME, "T410"}, {FATTR_KIND, "Method"}});
    ownInclude = GetParam().ownInclude;
    include = GetParam().include;
    exclude = GetParam().exclude;
    auto cache = MakeCache();
    EXPECT_EQ(NamesOf(List(*cache)), GetParam().listed);
}

const CStr kT410(u"T410");
const CStr kT2XX(u"T2XX");

INSTANTIATE_TEST_SUITE_P(
    Lists, FolderAttrCacheFilterTest,
    ::testing::Values(
        SFilterCase{"BothIncludeListsEmpty", {}, {}, {}, {}},
        SFilterCase{"OwnListOnly", {{0, kT410, 4}}, {}, {}, {"Method.MTH", "Mine.SMP"}},
        SFilterCase{"CallersListOnly", {}, {{0, kT2XX, 4}}, {}, {"Older.SMP"}},
        SFilterCase{
            "EitherList", {{0, kT410, 4}}, {{0, kT2XX, 4}}, {}, {"Method.MTH", "Mine.SMP", "Older.SMP"}},
        SFilterCase{
            "AnyValueOfAnId", {}, {{FATTR_KIND, CStr()}}, {}, {"Method.MTH", "Mine.SMP", "Older.SMP"}},
        SFilterCase{"StatusRecordsDoNotInclude", {}, {{FATTR_STATUS, CStr(u"2")}}, {}, {}},
        SFilterCase{"ExcludeByKind", {{0, kT410, 4}}, {}, {{FATTR_KIND, CStr(u"Method")}}, {"Mine.SMP"}},
        // On T-family files status "16" stands for 256.
        SFilterCase{"ExcludeByParsedStatus",
                    {},
                    {{FATTR_KIND, CStr()}},
                    {{FATTR_STATUS, CStr(u"256")}},
                    {"Method.MTH", "Mine.SMP"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderAttrCacheTest, StatusIsTheDecimalValueOfAttributeThree) {
    WriteDocument("A.SMP", {{FATTR_APPNAME, "T410"}, {FATTR_STATUS, "  42xyz"}});
    WriteDocument("B.SMP", {{FATTR_APPNAME, "T410"}});
    auto cache = MakeCache();
    const auto records = List(*cache);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].status, 42);
    EXPECT_EQ(records[1].status, 0);
    EXPECT_EQ(CatalogRecord().status, 128);
}

struct SLegacyCase {
    const char* name;
    std::string bytes;
    int migration;
};

class FolderAttrCacheLegacyTest : public FolderAttrCacheTest,
                                  public ::testing::WithParamInterface<SLegacyCase> {};

TEST_P(FolderAttrCacheLegacyTest, LegacyCacheFileIsMigratedOnceAndRemoved) {
    WriteSample("A.SMP");
    {
        std::ofstream legacy(folder / "CACHE.QVN", std::ios::binary);
        legacy << GetParam().bytes;
    }
    auto cache = MakeCache();
    const auto records = List(*cache);

    EXPECT_EQ(records.size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "CACHE.QVN"));
    EXPECT_EQ(cache->GetMigrationValue(), GetParam().migration);
    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("SELECT Value FROM Attributes WHERE FileName = 'QVNDIR.DB3' AND AttributeID = 5"),
              (std::vector<std::vector<std::string>>{{std::to_string(GetParam().migration)}}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FolderAttrCacheLegacyTest,
    ::testing::Values(SLegacyCase{"HeaderAndValue", std::string("QVN ATTRIBUTES\0\x07\0\0\0more", 23), 7},
                      SLegacyCase{"NegativeValue", std::string("QVN ATTRIBUTES\0\xFE\xFF\xFF\xFF", 19), -2},
                      SLegacyCase{"ShorterThanHeader", std::string("QVN ATTR"), 0},
                      SLegacyCase{"HeaderWithoutValue", std::string("QVN ATTRIBUTES\0\x07", 16), 0},
                      SLegacyCase{"OtherHeader", std::string("SOMETHING ELSE\0\x07\0\0\0", 19), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderAttrCacheTest, ExistingDatabaseLeavesALegacyFileAlone) {
    WriteSample("A.SMP");
    auto cache = MakeCache();
    List(*cache);
    {
        std::ofstream legacy(folder / "CACHE.QVN", std::ios::binary);
        legacy << std::string("QVN ATTRIBUTES\0\x07\0\0\0", 19);
    }
    auto second = MakeCache();
    List(*second);
    EXPECT_TRUE(fs::exists(folder / "CACHE.QVN"));
    EXPECT_EQ(second->GetMigrationValue(), 0);
}

TEST_F(FolderAttrCacheTest, LockedDatabaseIsRetried500TimesThenGivenUpWithoutLosingIt) {
    WriteSample("A.SMP");
    WriteSample("B.SMP");
    auto cache = MakeCache();
    List(*cache);
    reader.opened.clear();

    CDatabase other(DatabasePath());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    ChangeFolderTime();
    List(*cache, CFolderAttrCache::kUnusable);

    EXPECT_EQ(pauses, CFolderAttrCache::kMaxBusyRetries);
    EXPECT_TRUE(reader.opened.empty()) << "a busy database must not make the walk read every file";
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    // The database was neither deleted nor emptied: the next listing needs no file.
    EXPECT_EQ(List(*cache).size(), 2u);
    EXPECT_TRUE(reader.opened.empty());
}

TEST_F(FolderAttrCacheTest, DatabaseBusyForAWhileIsWaitedFor) {
    WriteSample("A.SMP");
    auto cache = MakeCache();
    List(*cache);
    reader.opened.clear();

    CDatabase other(DatabasePath());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    onPause = [&other](int count) {
        if (count == 100)
            other.Exec("COMMIT");
    };
    ChangeFolderTime();

    EXPECT_EQ(List(*cache).size(), 1u);
    EXPECT_EQ(pauses, 100);
    EXPECT_TRUE(reader.opened.empty());
}

TEST_F(FolderAttrCacheTest, NewCacheOnALockedDatabaseIsNotValidButKeepsTheFile) {
    WriteSample("A.SMP");
    MakeCache();
    const auto sizeBefore = fs::file_size(DatabasePath());

    CDatabase other(DatabasePath());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    auto locked = MakeCache();
    EXPECT_FALSE(locked->IsValid());
    EXPECT_EQ(locked->GetLastError(), EBUSY);
    EXPECT_FALSE(locked->IsInMemory()) << "another program's transaction ends; a memory copy would not";
    EXPECT_EQ(pauses, CFolderAttrCache::kMaxBusyRetries);
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    EXPECT_TRUE(fs::exists(DatabasePath()));
    EXPECT_EQ(fs::file_size(DatabasePath()), sizeBefore);
}

TEST_F(FolderAttrCacheTest, StoreFindingAnotherWriterFailsAtOnceAndIsLogged) {
    WriteSample("A.SMP", "on disk");
    auto cache = MakeCache();
    List(*cache);

    CDatabase other(DatabasePath());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    CFAttrGroup changed;
    changed.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
    changed.SetAttribute(FATTR_DESCRIPTION, CStr(u"changed"));
    cache->SetFileAttributes(SpecOf(folder / "A.SMP"), changed, 12345);
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    EXPECT_EQ(pauses, 0);
    EXPECT_GE(messages.CountKind(UMK_LOG), 1);
    // The memory is ahead of the database, which still holds the old rows.
    EXPECT_EQ(Utf8(cache->GetAttributeText(SpecOf(folder / "A.SMP"), FATTR_DESCRIPTION)), "changed");
    EXPECT_EQ(other.Rows("SELECT Value FROM Attributes WHERE FileName = 'A.SMP' AND AttributeID = 4"),
              (std::vector<std::vector<std::string>>{{"on disk"}}));
}

TEST_F(FolderAttrCacheTest, FileThatIsNotADatabaseIsReplacedByANewOne) {
    WriteSample("A.SMP");
    {
        std::ofstream junk(DatabasePath(), std::ios::binary);
        junk << std::string(4096, 'x');
    }
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    EXPECT_EQ(List(*cache).size(), 1u);

    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("SELECT FileName FROM LastModified"),
              (std::vector<std::vector<std::string>>{{"A.SMP"}}));
    EXPECT_EQ(db.Rows("SELECT Value FROM Attributes WHERE AttributeID = 5"),
              (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(FolderAttrCacheTest, DatabaseDamagedBetweenListingsIsRebuiltAndFilesReadAgain) {
    WriteSample("A.SMP");
    WriteSample("B.SMP");
    auto cache = MakeCache();
    List(*cache);
    reader.opened.clear();

    {
        // Keep SQLite's header, damage every page behind it.
        std::fstream file(DatabasePath(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(100);
        const std::string junk(static_cast<std::size_t>(fs::file_size(DatabasePath())) - 100, '\x5A');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    ChangeFolderTime();

    EXPECT_EQ(List(*cache).size(), 2u);
    EXPECT_EQ(reader.opened.size(), 2u);
    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM LastModified"), (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(FolderAttrCacheTest, TimesPast2038AreKeptWhole) {
    WriteSample("Late.SMP");
    const std::int64_t late = (std::int64_t{1} << 32) + 1234; // in 2106
    SetTime(folder / "Late.SMP", late);
    auto cache = MakeCache();
    const auto records = List(*cache);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].lastWriteTime, late);

    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("SELECT TimeStamp FROM LastModified"),
              (std::vector<std::vector<std::string>>{{std::to_string(late)}}));
    reader.opened.clear();
    auto second = MakeCache();
    EXPECT_EQ(List(*second).size(), 1u);
    EXPECT_TRUE(reader.opened.empty());
    EXPECT_EQ(second->GetLastModified(SpecOf(folder / "Late.SMP")), late);
}

struct SAskCase {
    const char* name;
    int answer;
    std::size_t read;
};

class FolderAttrCacheAskTest : public FolderAttrCacheTest, public ::testing::WithParamInterface<SAskCase> {};

TEST_P(FolderAttrCacheAskTest, UserIsAskedAfter101FilesRead) {
    for (int i = 0; i < 103; ++i)
        WriteSample("F" + std::to_string(1000 + i) + ".SMP");
    messages.answer = GetParam().answer;
    auto cache = MakeCache();
    const auto records = List(*cache);
    EXPECT_EQ(reader.opened.size(), GetParam().read);
    EXPECT_EQ(records.size(), GetParam().read);
    EXPECT_EQ(messages.CountKind(UMK_YES_NO), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, FolderAttrCacheAskTest,
                         ::testing::Values(SAskCase{"Yes", 0, 103}, SAskCase{"No", 1, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderAttrCacheTest, FileThatIsNotADocumentIsSkippedUntilItCanBeRead) {
    WriteSample("Good.SMP");
    {
        std::ofstream junk(folder / "Bad.SMP", std::ios::binary);
        junk << "not a subset file";
    }
    auto cache = MakeCache();
    EXPECT_EQ(NamesOf(List(*cache)), (std::vector<std::string>{"Good.SMP"}));
    reader.opened.clear();
    EXPECT_EQ(NamesOf(List(*cache)), (std::vector<std::string>{"Good.SMP"}));
    EXPECT_EQ(reader.opened, (std::vector<std::string>{"Bad.SMP"}));
}

// A pipe, a socket and a link to a device beside a sample: the listing returns without waiting for
// a writer of the pipe, lists the sample only and never opens the others, through the cache's own
// reader and through the catalogue alike.
TEST_F(FolderAttrCacheTest, OnlyPlainFilesAreListedOrOpened) {
    WriteSample("Good.SMP");
    ASSERT_TRUE(NSpecialFiles::Make(folder.string()));
    auto cache = MakeCache();
    NSpecialFiles::CPipeWatchdog watchdog((folder / "PIPE.SMP").string());
    const auto records = List(*cache);
    CFileManager catalogue(CStr(u"T410"));
    catalogue.SetIncludeList(ownInclude);
    std::vector<CatalogRecord> catalogued;
    catalogue.CollectFileData(SpecOf(folder / "Good.SMP"), catalogued, {}, {});
    EXPECT_FALSE(watchdog.Stop()) << "a listing waited for a writer of the pipe";
    EXPECT_EQ(NamesOf(records), (std::vector<std::string>{"Good.SMP"}));
    EXPECT_EQ(NamesOf(catalogued), (std::vector<std::string>{"Good.SMP"}));
    EXPECT_EQ(reader.opened, (std::vector<std::string>{"Good.SMP"}));
    std::vector<CatalogRecord> unreadable;
    catalogue.CollectUnreadable(SpecOf(folder / "Good.SMP"), unreadable);
    EXPECT_TRUE(unreadable.empty()) << "what is no file is no damaged document either";
    EXPECT_TRUE(messages.shown.empty());
}

namespace {

// Cut short after the given number of bytes.
void Truncate(const fs::path& path, std::uintmax_t size) {
    fs::resize_file(path, size);
}

std::vector<std::string> LogLines(const CMessages& messages) {
    std::vector<std::string> lines;
    for (const auto& [kind, text] : messages.shown) {
        if (kind == UMK_LOG)
            lines.push_back(text);
    }
    return lines;
}

} // namespace

// Three damaged documents beside a sound one, listed by the catalogue again and again: no listing
// shows a box; each damaged file gives one log line, and another only when it changes; the catalogue
// keeps, for each, the message that says why, until it reads again or is gone.
TEST_F(FolderAttrCacheTest, DamagedFilesAreListedQuietlyWithTheirReasonAndLoggedOncePerChange) {
    WriteSample("Good.SMP");
    for (const std::string& name : {"Cut.SMP", "Half.SMP", "Test.SVT"})
        WriteSample(name);
    Truncate(folder / "Cut.SMP", 10); // the header itself is cut
    Truncate(folder / "Half.SMP", fs::file_size(folder / "Half.SMP") / 2);
    Truncate(folder / "Test.SVT", 200);
    // Other programs' files beside them are no damaged documents: neither greyed nor logged.
    std::ofstream(folder / "pressures.py") << "print('hello')\n";
    std::ofstream(folder / "hgporo.LOG") << "a log line\n";
    std::ofstream(folder / "empty.lock").flush();
    CFileManager catalogue(CStr(u"T410"));
    catalogue.SetIncludeList(ownInclude);
    const CFileSpec any = SpecOf(folder / "Good.SMP");
    std::vector<CatalogRecord> records;
    for (int listing = 0; listing < 3; ++listing)
        catalogue.CollectFileData(any, records, {}, {});

    EXPECT_EQ(NamesOf(records), (std::vector<std::string>{"Good.SMP"}));
    EXPECT_EQ(messages.shown.size() - LogLines(messages).size(), 0u) << "a listing showed a box";
    const std::vector<std::string> logged = LogLines(messages);
    ASSERT_EQ(logged.size(), 3u);
    std::vector<CatalogRecord> unreadable;
    catalogue.CollectUnreadable(any, unreadable);
    ASSERT_EQ(NamesOf(unreadable), (std::vector<std::string>{"Cut.SMP", "Half.SMP", "Test.SVT"}));
    for (const CatalogRecord& record : unreadable) {
        const CFileSpec spec = SpecOf(folder / Utf8(record.fileName));
        SCOPED_TRACE(Utf8(record.fileName));
        EXPECT_EQ(record.folder, any.GetFolder());
        EXPECT_EQ(record.status, 128);
        EXPECT_EQ(record.lastWriteTime, TimeOf(folder / Utf8(record.fileName)));
        EXPECT_GE(record.problem.Find(spec.GetDisplayPath()), 0) << Utf8(record.problem);
        EXPECT_EQ(catalogue.GetFileProblem(spec), record.problem);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), Utf8(record.problem)), 1);
    }
    // The header cut short says so through the file error's own text.
    EXPECT_GE(unreadable[0].problem.Find(CStr(u"not a valid document file")), 0)
        << Utf8(unreadable[0].problem);
    EXPECT_TRUE(catalogue.GetFileProblem(any).IsEmpty());

    // Mended, changed again, removed.
    fs::remove(folder / "Cut.SMP");
    WriteSample("Cut.SMP", "mended");
    Truncate(folder / "Half.SMP", 100);
    SetTime(folder / "Half.SMP", TimeOf(folder / "Half.SMP") + 60);
    fs::remove(folder / "Test.SVT");
    ChangeFolderTime();
    messages.shown.clear();
    catalogue.CollectFileData(any, records, {}, {});

    EXPECT_EQ(NamesOf(records), (std::vector<std::string>{"Cut.SMP", "Good.SMP"}));
    EXPECT_EQ(Utf8(records[0].description), "mended");
    catalogue.CollectUnreadable(any, unreadable);
    EXPECT_EQ(NamesOf(unreadable), (std::vector<std::string>{"Half.SMP"}));
    EXPECT_TRUE(catalogue.GetFileProblem(SpecOf(folder / "Cut.SMP")).IsEmpty());
    ASSERT_EQ(LogLines(messages).size(), 1u);
    EXPECT_NE(LogLines(messages)[0].find("Half.SMP"), std::string::npos);
    EXPECT_EQ(messages.shown.size(), 1u);
}

// A document that no longer reads is no longer listed with what it held.
TEST_F(FolderAttrCacheTest, ADocumentDamagedSinceItsLastListingLeavesTheListingForItsReason) {
    WriteSample("A.SMP", "whole");
    auto cache = MakeCache();
    ASSERT_EQ(NamesOf(List(*cache)), (std::vector<std::string>{"A.SMP"}));
    Truncate(folder / "A.SMP", 10);
    SetTime(folder / "A.SMP", TimeOf(folder / "A.SMP") + 60);
    ChangeFolderTime();

    EXPECT_TRUE(List(*cache).empty());
    std::vector<CatalogRecord> unreadable;
    cache->CollectUnreadable(unreadable);
    EXPECT_EQ(NamesOf(unreadable), (std::vector<std::string>{"A.SMP"}));
    EXPECT_FALSE(cache->GetProblem(SpecOf(folder / "A.SMP")).IsEmpty());
    EXPECT_TRUE(MakeCache()->GetProblem(SpecOf(folder / "A.SMP")).IsEmpty());
    CDatabase db(DatabasePath());
    EXPECT_TRUE(db.Rows("SELECT FileName FROM Attributes WHERE FileName = 'A.SMP'").empty());
}

TEST_F(FolderAttrCacheTest, AttributeQuestionsAnswerFromTheCache) {
    WriteSample("A.SMP", "desc");
    auto cache = MakeCache();
    List(*cache);
    const CFileSpec a = SpecOf(folder / "A.SMP");

    std::vector<CAppNameEntry> records;
    cache->GetAttributes(a, records);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].id, FATTR_APPNAME);
    EXPECT_EQ(records[0].category, 0);
    EXPECT_EQ(Utf8(cache->GetAttributeText(a, FATTR_DESCRIPTION)), "desc");
    EXPECT_TRUE(cache->GetAttributeText(a, 77).IsEmpty());
    EXPECT_EQ(cache->GetLastModified(a), TimeOf(folder / "A.SMP"));
    EXPECT_EQ(cache->GetLastModified(SpecOf(folder / "Unknown.SMP")), 0);

    cache->UpdateAttributes(a, {{FATTR_DESCRIPTION, CStr(u"renamed"), 0}, {42, CStr(u"extra"), 0}});
    EXPECT_EQ(Utf8(cache->GetAttributeText(a, FATTR_DESCRIPTION)), "renamed");
    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("SELECT Value FROM Attributes WHERE FileName = 'A.SMP' AND AttributeID IN (4, 42) "
                      "ORDER BY AttributeID"),
              (std::vector<std::vector<std::string>>{{"renamed"}, {"extra"}}));
}

TEST_F(FolderAttrCacheTest, CommittedAttributesAreStoredWithTheirTime) {
    WriteSample("A.SMP");
    auto cache = MakeCache();
    List(*cache);
    CFAttrGroup group;
    group.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
    group.SetAttribute(FATTR_DESCRIPTION, CStr(u"committed"));
    const std::int64_t time = TimeOf(folder / "A.SMP");
    cache->SetFileAttributes(SpecOf(folder / "A.SMP"), group, time);

    reader.opened.clear();
    auto second = MakeCache();
    const auto records = List(*second);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Utf8(records[0].description), "committed");
    EXPECT_TRUE(records[0].identification.IsEmpty()) << "the whole group replaces the cached one";
    EXPECT_TRUE(reader.opened.empty());
}

// Between listings and stores the folder holds the database and the documents only: no journal
// file is left behind for the user to wonder about.
TEST_F(FolderAttrCacheTest, NoJournalFileStaysInTheFolderBetweenTransactions) {
    WriteSample("A.SMP");
    WriteSample("B.SMP");
    auto cache = MakeCache();
    List(*cache);
    CFAttrGroup group;
    group.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
    cache->SetFileAttributes(SpecOf(folder / "A.SMP"), group, TimeOf(folder / "A.SMP"));
    fs::remove(folder / "B.SMP");
    ChangeFolderTime();
    List(*cache);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.SMP", "QVNDIR.DB3"}));
}

class CPendingDocuments : public IPendingAttributeSource {
public:
    CStr GetPendingAttribute(const CStr& fullPath, WORD id) override {
        asked.emplace_back(Utf8(fullPath), id);
        return CStr(u"pending");
    }
    std::vector<std::pair<std::string, WORD>> asked;
};

TEST_F(FolderAttrCacheTest, FileNotOnDiskIsAskedOfTheMainFrame) {
    auto cache = MakeCache();
    CPendingDocuments pending;
    IPendingAttributeSource* previous = InstallPendingAttributeSource(&pending);
    const CFileSpec spec = SpecOf(folder / "New.SMP");
    const CStr answer = cache->GetAttributeText(spec, FATTR_DESCRIPTION);
    InstallPendingAttributeSource(previous);

    EXPECT_EQ(Utf8(answer), "pending");
    ASSERT_EQ(pending.asked.size(), 1u);
    EXPECT_EQ(pending.asked[0].first, Utf8(spec.GetPath()));
    EXPECT_EQ(pending.asked[0].second, FATTR_DESCRIPTION);
    EXPECT_TRUE(cache->GetAttributeText(spec, FATTR_DESCRIPTION).IsEmpty());
}

TEST_F(FolderAttrCacheTest, MissingFolderGivesNoCache) {
    CFolderAttrCache cache(reader, SpecOf(folder / "absent" / "x.SMP"), ownInclude);
    EXPECT_FALSE(cache.IsValid());
    EXPECT_EQ(cache.GetLastError(), ENOENT);
    EXPECT_FALSE(fs::exists(folder / "absent"));
}

TEST_F(FolderAttrCacheTest, FolderRemovedAfterwardsListsAsMissing) {
    auto cache = MakeCache();
    fs::remove_all(folder);
    List(*cache, CFolderAttrCache::kNoFolder);
}

TEST_F(FolderAttrCacheTest, IsForFolderComparesTheFolderOnly) {
    auto cache = MakeCache();
    EXPECT_TRUE(cache->IsForFolder(SpecOf(folder / "Other.MTH")));
    // Composed and decomposed forms, or a zero-width character, are other folders on this system.
    const std::string base = (fs::path(home.Path()) / "Caf").string();
    fs::create_directories(base + "\xC3\xA9");
    fs::create_directories(base + "e\xCC\x81");
    fs::create_directories(base + "\xE2\x80\x8B\xC3\xA9");
    auto composed = std::make_unique<CFolderAttrCache>(reader, SpecOf(fs::path(base + "\xC3\xA9") / "a.SMP"),
                                                       ownInclude, [] {});
    EXPECT_TRUE(composed->IsForFolder(SpecOf(fs::path(base + "\xC3\xA9") / "b.SMP")));
    EXPECT_FALSE(composed->IsForFolder(SpecOf(fs::path(base + "e\xCC\x81") / "b.SMP")));
    EXPECT_FALSE(composed->IsForFolder(SpecOf(fs::path(base + "\xE2\x80\x8B\xC3\xA9") / "b.SMP")));
    EXPECT_FALSE(cache->IsForFolder(SpecOf(folder / "sub" / "Other.MTH")));
    EXPECT_FALSE(cache->IsForFolder(SpecOf(fs::path(home.Path()) / "DATA" / "Other.MTH")));
}

// In the program the cache reads documents through the catalogue, which hands each file back at once.
TEST_F(FolderAttrCacheTest, CatalogueReadsTheDocumentsAndReleasesThem) {
    WriteSample("A.SMP", "through the catalogue");
    WriteSample("B.SMP");
    CFileManager catalogue(CStr(u"T410"));
    catalogue.SetIncludeList(ownInclude);
    std::vector<CatalogRecord> records;
    EXPECT_EQ(catalogue.CollectFileData(SpecOf(folder / "A.SMP"), records, {}, {}),
              CFolderAttrCache::kListed);
    ASSERT_EQ(NamesOf(records), (std::vector<std::string>{"A.SMP", "B.SMP"}));
    EXPECT_EQ(Utf8(records[0].description), "through the catalogue");
    EXPECT_EQ(catalogue.GetOpenFiles().GetCount(), 0u);
    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("SELECT COUNT(DISTINCT FileName) FROM LastModified"),
              (std::vector<std::vector<std::string>>{{"2"}}));
}

// What a file dialog's judging thread reads of a folder the program has not taken up: the same
// documents, applications, statuses and times as the cache that listed it holds, from a thread
// other than the program's, and nothing where no listing left a database (none is made).
TEST_F(FolderAttrCacheTest, AReaderOfItsOwnSeesWhatTheCacheHoldsAndMakesNothing) {
    CatalogFileStates states;
    EXPECT_FALSE(ReadCatalogFileStates(SpecOf(folder / "x.SMP"), states));
    EXPECT_TRUE(states.empty());
    CatalogFileState one;
    EXPECT_FALSE(CCatalogDocumentReader(SpecOf(folder / "x.SMP")).Read(u"A.SMP", one));
    EXPECT_FALSE(fs::exists(DatabasePath())) << "a reader made the database";

    WriteSample("A.SMP", "one", "2");
    WriteSample("B.SMP", "two", "16");
    WriteDocument("C.SMP", {{FATTR_KIND, "Sample"}});
    auto cache = MakeCache();
    ASSERT_EQ(List(*cache).size(), 2u);
    CatalogFileStates held;
    cache->CollectFileStates(held);
    ASSERT_EQ(held.size(), 3u);
    const auto databaseTime = fs::last_write_time(DatabasePath());

    bool read = false;
    std::thread([&] { read = ReadCatalogFileStates(SpecOf(folder / "x.SMP"), states); }).join();
    ASSERT_TRUE(read);
    ASSERT_EQ(states.size(), held.size());
    for (const auto& [name, state] : held) {
        SCOPED_TRACE(Utf8(CStr(name)));
        ASSERT_EQ(states.count(name), 1u);
        const CatalogFileState& seen = states.at(name);
        EXPECT_EQ(seen.appName, state.appName);
        EXPECT_EQ(seen.status, state.status);
        EXPECT_EQ(seen.lastWriteTime, state.lastWriteTime);
        EXPECT_EQ(seen.lastWriteTimeNs, state.lastWriteTimeNs);
        EXPECT_NE(seen.lastWriteTimeNs, 0) << "the finer time is read too";
    }

    // One document at a time, as a judging thread looks documents up while the whole is being read.
    CCatalogDocumentReader reader(SpecOf(folder / "x.SMP"));
    for (const auto& [name, state] : held) {
        SCOPED_TRACE(Utf8(CStr(name)));
        CatalogFileState seen;
        ASSERT_TRUE(reader.Read(name, seen));
        EXPECT_EQ(seen.appName, state.appName);
        EXPECT_EQ(seen.status, state.status);
        EXPECT_EQ(seen.lastWriteTime, state.lastWriteTime);
        EXPECT_EQ(seen.lastWriteTimeNs, state.lastWriteTimeNs);
    }
    CatalogFileState none;
    EXPECT_FALSE(reader.Read(u"D.SMP", none)) << "a document the database does not hold";
    EXPECT_FALSE(reader.Read(u"a.smp", none)) << "names are looked up as they are written";

    // A reading told to stop ends with nothing, as one that failed.
    EXPECT_FALSE(ReadCatalogFileStates(SpecOf(folder / "x.SMP"), states, [] { return true; }));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(fs::last_write_time(DatabasePath()), databaseTime);
}

// A file dialog reads a folder's new documents one at a time while it is open and writes them when
// it closes: nothing reaches the database (nor changes the folder) before, what was read is kept
// through a reload of the database, all of it is written in one go, and that write is the cache's
// own: the next listing does not read the database again for it.
TEST_F(FolderAttrCacheTest, FilesReadForLaterAreWrittenInOneGoAndThatWriteIsNoChangeOfTheFolder) {
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    for (const char* name : {"A.SMP", "B.SMP", "C.SMP"})
        WriteSample(name, std::string("about ") + name);
    const auto stored = [this] {
        return CDatabase(DatabasePath()).Rows("SELECT FileName FROM LastModified ORDER BY FileName");
    };

    const auto folderTime = fs::last_write_time(folder);
    cache->RefreshFile(SpecOf(folder / "A.SMP"), EStore::Later);
    cache->RefreshFile(SpecOf(folder / "B.SMP"), EStore::Later);
    EXPECT_EQ(Utf8(cache->GetAttributeText(SpecOf(folder / "A.SMP"), FATTR_DESCRIPTION)), "about A.SMP");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(fs::last_write_time(folder), folderTime) << "the folder changed before the store";

    // Another program's change of the folder: the database is read again, and what was read stays.
    ChangeFolderTime();
    cache->RefreshFile(SpecOf(folder / "C.SMP"), EStore::Later);
    EXPECT_EQ(Utf8(cache->GetAttributeText(SpecOf(folder / "B.SMP"), FATTR_DESCRIPTION)), "about B.SMP");
    EXPECT_EQ(reader.opened, (std::vector<std::string>{"A.SMP", "B.SMP", "C.SMP"}));

    cache->StoreRead();
    ASSERT_TRUE(cache->WaitForStore(NHangLimit::kLimit));
    EXPECT_EQ(stored(), (std::vector<std::vector<std::string>>{{"A.SMP"}, {"B.SMP"}, {"C.SMP"}}));

    // Changed in the database behind the cache's back, the folder's time as the store left it: the
    // cache reads the database again only for a change of the folder that is not its own.
    const auto storedTime = fs::last_write_time(folder);
    ASSERT_EQ(
        CDatabase(DatabasePath())
            .Exec("UPDATE Attributes SET Value = 'changed' WHERE FileName = 'A.SMP' AND AttributeID = 4"),
        SQLITE_OK);
    fs::last_write_time(folder, storedTime);
    reader.opened.clear();
    const auto records = List(*cache);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Utf8(records[0].description), "about A.SMP");
    EXPECT_TRUE(reader.opened.empty());
}

// The store of what a dialog read runs in a thread of its own: while another program holds the
// database, StoreRead returns and the cache goes on. A reload of the database meanwhile keeps what
// was handed over (no file is read again), a write of the cache's own follows the store rather
// than failing, and once the database is free both are in it.
TEST_F(FolderAttrCacheTest, AStoreWaitsForABusyDatabaseInItsOwnThreadAndNothingReadIsLost) {
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    for (const char* name : {"A.SMP", "B.SMP", "C.SMP"})
        WriteSample(name, std::string("about ") + name);
    for (const char* name : {"A.SMP", "B.SMP", "C.SMP"})
        cache->RefreshFile(SpecOf(folder / name), EStore::Later);
    reader.opened.clear();

    CDatabase other(DatabasePath());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE TRANSACTION"), SQLITE_OK);
    cache->StoreRead();

    // Another program's change of the folder: the database, which does not hold them yet, is read
    // again.
    ChangeFolderTime();
    const auto records = List(*cache);
    ASSERT_EQ(NamesOf(records), (std::vector<std::string>{"A.SMP", "B.SMP", "C.SMP"}));
    EXPECT_EQ(Utf8(records[1].description), "about B.SMP");
    EXPECT_TRUE(reader.opened.empty()) << "read again: " << reader.opened.size();
    cache->UpdateAttributes(SpecOf(folder / "A.SMP"), {{FATTR_DESCRIPTION, Text("changed"), 0}});

    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    ASSERT_TRUE(cache->WaitForStore(NHangLimit::kLimit));
    CDatabase db(DatabasePath());
    EXPECT_EQ(db.Rows("SELECT FileName FROM LastModified ORDER BY FileName"),
              (std::vector<std::vector<std::string>>{{"A.SMP"}, {"B.SMP"}, {"C.SMP"}}));
    EXPECT_EQ(db.Rows("SELECT FileName, Value FROM Attributes WHERE AttributeID = 4 ORDER BY FileName"),
              (std::vector<std::vector<std::string>>{
                  {"A.SMP", "changed"}, {"B.SMP", "about B.SMP"}, {"C.SMP", "about C.SMP"}}));
    EXPECT_EQ(messages.CountKind(UMK_LOG), 0) << "a write that failed";
}

// The cache's end (the program's, mostly) while another program holds the database: it does not
// wait for the store for as long as the database stays held, and the store, which holds copies of
// its own, writes every document once the database is free.
TEST_F(FolderAttrCacheTest, TheCachesEndDoesNotWaitForAHeldDatabaseAndTheStoreStillWrites) {
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    for (const char* name : {"A.SMP", "B.SMP"}) {
        WriteSample(name);
        cache->RefreshFile(SpecOf(folder / name), EStore::Later);
    }
    CDatabase other(DatabasePath());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE TRANSACTION"), SQLITE_OK);
    cache->StoreRead();
    cache.reset();
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    const auto stored = [this] {
        return CDatabase(DatabasePath()).Rows("SELECT FileName FROM LastModified ORDER BY FileName");
    };
    const NHangLimit::CDeadline deadline;
    while (stored().size() < 2 && !deadline.Passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(stored(), (std::vector<std::vector<std::string>>{{"A.SMP"}, {"B.SMP"}}));
}

} // namespace
