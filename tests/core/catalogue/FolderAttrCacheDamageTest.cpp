// The attribute cache of a folder over a damaged database and over a folder of many new documents:
// any 64-bit value in a time column lists safely and has its file read again; a database that is
// no database is rebuilt with one line in the log naming the folder; the question whether to read
// on through many new documents comes once per folder, and its answer holds.
#include "core/catalogue/FolderAttrCache.h"
#include "core/storage/SubsetFile.h"
#include "support/TempHome.h"
#include "tests/core/Utf8TestSupport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace NUtf8Test;

constexpr UINT kIdsContinueReading = 1395;
constexpr int kNo = 1;
constexpr int kYes = 0;

class CReader : public IFileAttributeReader {
public:
    bool ReadAttributes(const CFileSpec& spec, CFAttrGroup& attributes) override {
        opened.push_back(Utf8(spec.GetFileName()));
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        if (!file.IsValid() || !file.GetAttributes())
            return false;
        attributes = *file.GetAttributes();
        return true;
    }
    std::vector<std::string> opened;
};

class FolderAttrCacheDamageTest : public ::testing::Test {
protected:
    FolderAttrCacheDamageTest() : folder(fs::path(home.Path()) / "data") { fs::create_directories(folder); }

    void WriteSample(const std::string& name) {
        const fs::path path = folder / name;
        CSubsetFile file(nullptr, SpecOf(path), CHubKey{0, SpecOf(path).GetPath()}, 2);
        ASSERT_TRUE(file.CreateFile());
        file.SetAttribute(FATTR_APPNAME, Text("T410"));
        file.SetAttribute(FATTR_STATUS, Text("2"));
        ASSERT_TRUE(file.Commit());
    }
    // One sample under as many names as asked, all new to the cache.
    void WriteManySamples(int count, const std::string& prefix) {
        ASSERT_NO_FATAL_FAILURE(WriteSample(prefix + "model.SMP"));
        for (int i = 0; i < count; ++i)
            fs::create_hard_link(folder / (prefix + "model.SMP"),
                                 folder / (prefix + std::to_string(10000 + i) + ".SMP"));
    }

    std::unique_ptr<CFolderAttrCache> MakeCache() {
        return std::make_unique<CFolderAttrCache>(reader, SpecOf(folder / "x.SMP"), include, [] {});
    }
    std::vector<CatalogRecord> List(CFolderAttrCache& cache, EWalkQuestion question = EWalkQuestion::MayAsk) {
        std::vector<CatalogRecord> records;
        EXPECT_EQ(cache.ReloadAndRefresh(records, {}, {}, question), CFolderAttrCache::kListed);
        return records;
    }

    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "QVNDIR.DB3").string().c_str(), &db), SQLITE_OK);
        const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(result, SQLITE_OK) << sql;
    }

    int Questions() const {
        int asked = 0;
        for (const auto& [kind, text] : messages.shown)
            asked += kind == UMK_YES_NO && text == Utf8(CStr(kIdsContinueReading)) ? 1 : 0;
        return asked;
    }
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (const auto& [kind, text] : messages.shown) {
            if (kind == UMK_LOG)
                lines.push_back(text);
        }
        return lines;
    }

    CTempHome home;
    fs::path folder;
    CMessages messages;
    CReader reader;
    std::vector<CAppNameEntry> include{{FATTR_APPNAME, CStr(u"T410"), 4}};
};

struct STimeCase {
    const char* what;
    const char* table;
    std::int64_t value;
};

// Each value stored for the file in a fresh cache's database: the listing survives it (a sanitised
// build stops at an overflow), shows the file's real time, and the file is read again.
TEST_F(FolderAttrCacheDamageTest, AnyValueInATimeColumnListsAndHasItsFileReadAgain) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const STimeCase cases[] = {
        {"finer time -2^63", "LastModifiedNs SET Nanoseconds", kMin},
        {"finer time -2^63 + 1", "LastModifiedNs SET Nanoseconds", kMin + 1},
        {"finer time 2^63 - 1", "LastModifiedNs SET Nanoseconds", kMax},
        {"finer time -1", "LastModifiedNs SET Nanoseconds", -1},
        {"seconds -2^63", "LastModified SET TimeStamp", kMin},
        {"seconds 2^63 - 1", "LastModified SET TimeStamp", kMax},
    };
    ASSERT_NO_FATAL_FAILURE(WriteSample("A.SMP"));
    ASSERT_EQ(List(*MakeCache()).size(), 1u);
    const std::int64_t time = MakeCache()->GetLastModified(SpecOf(folder / "A.SMP"));
    ASSERT_NE(time, 0);
    for (const STimeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Exec(std::string("UPDATE ") + c.table + " = " + std::to_string(c.value)));
        reader.opened.clear();
        auto cache = MakeCache();
        const std::vector<CatalogRecord> records = List(*cache);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].lastWriteTime, time);
        EXPECT_EQ(reader.opened, std::vector<std::string>{"A.SMP"}) << "the damaged time is not trusted";
        reader.opened.clear();
        EXPECT_EQ(List(*MakeCache()).size(), 1u);
        EXPECT_TRUE(reader.opened.empty()) << "read again, the file's time is stored whole";
    }
}

// A database file that is no database, and one whose pages were damaged between two listings:
// each is built anew, and the log says so once, naming the folder.
TEST_F(FolderAttrCacheDamageTest, ADamagedDatabaseIsRebuiltWithOneLogLineNamingTheFolder) {
    ASSERT_NO_FATAL_FAILURE(WriteSample("A.SMP"));
    {
        std::ofstream junk(folder / "QVNDIR.DB3", std::ios::binary);
        junk << std::string(4096, 'x');
    }
    auto cache = MakeCache();
    EXPECT_EQ(List(*cache).size(), 1u);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(folder.string()), std::string::npos) << lines[0];

    messages.shown.clear();
    {
        std::fstream file(folder / "QVNDIR.DB3", std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(100);
        const std::string junk(static_cast<std::size_t>(fs::file_size(folder / "QVNDIR.DB3")) - 100, '\x5A');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // The folder changed since the last listing, so that its database is read again.
    fs::last_write_time(folder, fs::last_write_time(folder) + std::chrono::seconds(10));
    reader.opened.clear();
    EXPECT_EQ(List(*cache).size(), 1u);
    EXPECT_EQ(reader.opened.size(), 1u);
    lines = LogLines();
    ASSERT_GE(lines.size(), 1u);
    int naming = 0;
    for (const std::string& line : lines)
        naming += line.find(folder.string()) != std::string::npos && line.find("QVNDIR") == std::string::npos;
    EXPECT_EQ(naming, 1) << "one line for the rebuild, naming the folder";
}

struct SAnswerCase {
    const char* name;
    int answer;
};

class FolderAttrCacheReadOnTest : public FolderAttrCacheDamageTest,
                                  public ::testing::WithParamInterface<SAnswerCase> {};

// 350 new documents, listed again and again, then 350 more: one question in all. Yes reads them
// all; No reads at each listing as many as a walk reads before it asks.
TEST_P(FolderAttrCacheReadOnTest, TheQuestionComesOncePerFolderAndItsAnswerHolds) {
    constexpr int kMany = 350;
    ASSERT_NO_FATAL_FAILURE(WriteManySamples(kMany, "F"));
    messages.answer = GetParam().answer;
    const bool yes = GetParam().answer == kYes;
    auto cache = MakeCache();

    // A quiet walk (a list inside a dialog) never asks: it stops where it would have.
    EXPECT_EQ(List(*cache, EWalkQuestion::Quiet).size(), 101u);
    EXPECT_EQ(Questions(), 0);

    const std::size_t first = List(*cache).size();
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(first, yes ? kMany + 1u : 202u);
    const std::size_t second = List(*cache).size();
    EXPECT_EQ(second, yes ? kMany + 1u : 303u) << "after No each listing reads its share";
    ASSERT_NO_FATAL_FAILURE(WriteManySamples(kMany, "G"));
    EXPECT_EQ(List(*cache).size(), yes ? 2 * (kMany + 1u) : second + 101u);
    EXPECT_EQ(Questions(), 1) << "the answer holds for the folder";
}

INSTANTIATE_TEST_SUITE_P(Answers, FolderAttrCacheReadOnTest,
                         ::testing::Values(SAnswerCase{"Yes", kYes}, SAnswerCase{"No", kNo}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
