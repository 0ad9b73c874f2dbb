#include "PreparedDataFake.h"
#include "sample/cache/T2FileCache.h"
#include "sample/report/RefDataFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using NPreparedFake::Counts;
using NPreparedFake::Fake;

// Sample files on disk (the stand-in reads the state from the first line), the stand-in
// prepared data installed, and the program's cache emptied afterwards.
class FileCacheTest : public ::testing::Test {
protected:
    ~FileCacheTest() override { CT2FileCache::Instance().DeleteAll(); }

    CStr MakeFile(const std::string& name, const std::string& content = "2") {
        const std::string path = home.Path() + "/" + name;
        std::ofstream(path) << content;
        return Path(name);
    }
    CStr Path(const std::string& name) const {
        CStr path;
        path = home.Path() + "/" + name;
        return path;
    }

    CTempHome home;
    NPreparedFake::CInstalled fake;
};

TEST_F(FileCacheTest, OneEntryPerFileWithItsUses) {
    CT2FileCache cache;
    const CStr a = MakeFile("a.smp");
    DWORD code = 0;
    const CT2PreparedData* first = cache.Acquire(a, code);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(cache.Acquire(a, code), first);
    EXPECT_EQ(Counts().created, 1);
    EXPECT_EQ(Fake(first)->path, CFileSpec(a).GetPath().GetNarrow());
    EXPECT_EQ(cache.GetEntry(0).useCount, 2);
    EXPECT_EQ(cache.GetEntry(0).key, a);

    cache.Release(first);
    cache.Release(first);
    EXPECT_EQ(cache.GetEntry(0).useCount, 0);
    // Giving back a use never deletes: the data stay for the next report.
    EXPECT_EQ(Counts().destroyed, 0);
    EXPECT_EQ(cache.GetEntry(0).data, first);

    NPreparedFake::SFakeData stranger;
    cache.Release(NPreparedFake::AsPrepared(&stranger));
    EXPECT_EQ(cache.GetEntry(0).useCount, 0);

    cache.DeleteAll();
    EXPECT_EQ(Counts().destroyed, 1);
    EXPECT_EQ(cache.GetEntry(0).data, nullptr);
}

TEST_F(FileCacheTest, FilesThatGiveNoDataAreRefusedBeforeOpening) {
    CT2FileCache cache;
    std::filesystem::create_directory(home.Path() + "/folder.smp");
    struct Case {
        const char* name;
        CStr path;
        int created; // how many times the prepared data were made
    };
    const Case cases[] = {
        {"missing file", Path("missing.smp"), 0},
        {"a folder", Path("folder.smp"), 0},
        {"empty path", CStr(), 0},
        {"not a sample (state 1)", MakeFile("bad.smp", "1"), 1},
        {"already reduced (state 4)", MakeFile("reduced.smp", "4"), 1},
    };
    for (const Case& c : cases) {
        Counts() = {};
        DWORD code = 0;
        EXPECT_EQ(cache.Acquire(c.path, code), nullptr) << c.name;
        EXPECT_EQ(code, 0x12u) << c.name;
        EXPECT_EQ(Counts().created, c.created) << c.name;
        EXPECT_EQ(Counts().destroyed, c.created) << c.name; // nothing made is kept
    }
    for (int i = 0; i < CT2FileCache::GetCapacity(); ++i)
        EXPECT_EQ(cache.GetEntry(i).data, nullptr);
}

TEST_F(FileCacheTest, WithoutRegisteredOperationsNothingLoads) {
    const SPreparedDataAccess installed = SetPreparedDataAccess({});
    CT2FileCache cache;
    DWORD code = 0;
    EXPECT_EQ(cache.Acquire(MakeFile("a.smp"), code), nullptr);
    EXPECT_EQ(code, 0x12u);
    SetPreparedDataAccess(installed);
}

TEST_F(FileCacheTest, EntriesInUseAreNeverTakenOver) {
    CT2FileCache cache;
    DWORD code = 0;
    std::vector<const CT2PreparedData*> held;
    for (int i = 0; i < 8; ++i)
        held.push_back(cache.Acquire(MakeFile("s" + std::to_string(i) + ".smp"), code));
    EXPECT_EQ(Counts().created, 8);
    // All eight in use: a ninth file gets nothing rather than another row's data.
    EXPECT_EQ(cache.Acquire(MakeFile("ninth.smp"), code), nullptr);
    EXPECT_EQ(code, 0x12u);
    EXPECT_EQ(Counts().created, 8);

    // One given back: its entry is reused, its old data deleted.
    cache.Release(held[3]);
    const CT2PreparedData* ninth = cache.Acquire(Path("ninth.smp"), code);
    ASSERT_NE(ninth, nullptr);
    EXPECT_EQ(Counts().destroyed, 1);
    EXPECT_EQ(cache.GetEntry(3).data, ninth);
    EXPECT_EQ(cache.GetEntry(3).useCount, 1);
    cache.DeleteAll();
    EXPECT_EQ(Counts().destroyed, 9);
}

TEST_F(FileCacheTest, RowsGiveBackTheirUse) {
    CT2FileCache& cache = CT2FileCache::Instance();
    const CStr a = MakeFile("a.smp");
    const CStr b = MakeFile("b.smp");
    auto uses = [&cache](const CT2PreparedData* data) {
        for (int i = 0; i < CT2FileCache::GetCapacity(); ++i) {
            if (cache.GetEntry(i).data == data)
                return cache.GetEntry(i).useCount;
        }
        return -1;
    };

    TRefDataFile row;
    row.spec = CFileSpec(a);
    const CT2PreparedData* data = row.LoadData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(row.HoldsRef());
    EXPECT_EQ(row.GetResultCode(), 5);
    EXPECT_EQ(uses(data), 1);
    {
        // A copy names the file but holds no use.
        TRefDataFile copy(row);
        EXPECT_FALSE(copy.HoldsRef());
        EXPECT_EQ(copy.GetData(), nullptr);
        TRefDataFile second;
        second.spec = CFileSpec(a);
        EXPECT_EQ(second.LoadData(), data);
        EXPECT_EQ(uses(data), 2);
    }
    EXPECT_EQ(uses(data), 1); // the second row's destructor gave its use back

    // Loading again gives back the old use first.
    EXPECT_EQ(row.LoadData(), data);
    EXPECT_EQ(uses(data), 1);

    // Assigned another file, the row gives back the use of the first.
    TRefDataFile other;
    other.spec = CFileSpec(b);
    row = other;
    EXPECT_FALSE(row.HoldsRef());
    EXPECT_EQ(uses(data), 0);

    ASSERT_NE(row.LoadData(), nullptr);
    row.Clear();
    EXPECT_FALSE(row.HoldsRef());
    EXPECT_EQ(row.GetResultCode(), TRefDataFile::kNoResult);

    // A row naming a missing file holds nothing and says why.
    TRefDataFile missing;
    missing.spec = CFileSpec(Path("gone.smp"));
    EXPECT_EQ(missing.LoadData(), nullptr);
    EXPECT_FALSE(missing.HoldsRef());
    EXPECT_EQ(missing.GetResultCode(), 0x12);
}

} // namespace
