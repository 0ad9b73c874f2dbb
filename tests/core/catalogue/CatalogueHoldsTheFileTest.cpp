// The catalogue lists what the files hold. A save whose commit fails (a full disk, a file-size
// limit) leaves the listing, and the database a later start reads, with the file's attributes as
// they are on the disk; a document written twice within one second by another program is read
// again by this one's listing and by a fresh catalogue on the same folder.
#include "CatalogueTestSupport.h"
#include "SmallFileSystem.h"

#include "core/catalogue/FolderAttrCache.h"
#include "platform/runtime/FileLock.h"
#include "platform/runtime/RegularFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using namespace NCatalogueTest;

namespace {

namespace fs = std::filesystem;

class CatalogueHoldsTheFileTest : public CCatalogueTest {
protected:
    CatalogueHoldsTheFileTest() { catalogue.SetIncludeList(Include()); }

    static std::vector<CAppNameEntry> Include() { return {CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)}; }

    // The description each listed file shows, "name=description".
    static std::vector<std::string> Listing(CFileManager& files, const CFileSpec& mask) {
        std::vector<CatalogRecord> records;
        if (files.CollectFileData(mask, records, {}, {}) != 0)
            return {"<not listed>"};
        std::vector<std::string> lines;
        for (const CatalogRecord& record : records)
            lines.push_back(std::string(record.fileName.GetNarrow()) + "=" + record.description.GetNarrow());
        return lines;
    }

    // What a program started afterwards lists: everything it knows comes from the folder.
    static std::vector<std::string> ListingOfANewStart(const CFileSpec& mask) {
        CFileManager later(Text("T410"));
        later.SetIncludeList(Include());
        return Listing(later, mask);
    }

    // The description the file itself holds.
    std::string DescriptionOnDisk(const std::string& path) {
        CSubsetFile file(nullptr, SpecOf(path), CHubKey{}, 3);
        return file.IsValid() ? std::string(file.GetAttribute(FATTR_DESCRIPTION).GetNarrow())
                              : "<unreadable>";
    }
};

// --- a save whose commit fails --------------------------------------------------------------------

enum class ERefusal { FullDisk, FileSizeLimit };

struct SFailedCommitCase {
    const char* name;
    ERefusal refusal;
};

class FailedCommitTest : public CatalogueHoldsTheFileTest,
                         public ::testing::WithParamInterface<SFailedCommitCase> {};

TEST_P(FailedCommitTest, LeavesTheListingWithWhatTheFileHolds) {
    const std::string at = Folder() + "/small";
    fs::create_directories(at);
    CSmallFileSystem disk(at);
    const bool fullDisk = GetParam().refusal == ERefusal::FullDisk;
    if (fullDisk && !disk.IsMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const std::string path = at + "/a.smp";
    // Larger than the database's journal, so that a file-size limit lets the database be written.
    MakeFile("small/a.smp", {{kSample, std::string(40000, 's')}},
             {{FATTR_APPNAME, "T410"}, {FATTR_DESCRIPTION, "saved"}});
    const CFileSpec mask = SpecOf(at + "/*.smp");
    ASSERT_EQ(Listing(catalogue, mask), (std::vector<std::string>{"a.smp=saved"}));
    if (fullDisk)
        ASSERT_TRUE(disk.Fill());
    {
        CTestDoc sample(&catalogue, SpecOf(path), HUB_EXCLUSIVE, kSample);
        ASSERT_TRUE(sample.IsBound());
        CSubsetFile* file = sample.GetSubsetFile();
        ASSERT_NE(file, nullptr);
        // A description long enough that its subset must grow the file.
        file->SetAttribute(FATTR_DESCRIPTION, Text("CHANGED-NOT-SAVED" + std::string(9000, '.')));
        std::optional<NPlatform::CFileSizeLimit> limit;
        if (!fullDisk)
            limit.emplace(fs::file_size(path));
        EXPECT_FALSE(file->Commit());
        limit.reset();
        EXPECT_EQ(Listing(catalogue, mask), (std::vector<std::string>{"a.smp=saved"}));
        EXPECT_EQ(catalogue.GetFileAttribute(SpecOf(path), FATTR_DESCRIPTION), Text("saved"));
        EXPECT_EQ(ListingOfANewStart(mask), (std::vector<std::string>{"a.smp=saved"}));
        // What was not saved stays with the open document, not with the file.
        file->SetAttribute(FATTR_DESCRIPTION, Text("saved"));
    }
    EXPECT_EQ(DescriptionOnDisk(path), "saved");
}

INSTANTIATE_TEST_SUITE_P(Refusals, FailedCommitTest,
                         ::testing::Values(SFailedCommitCase{"FullDisk", ERefusal::FullDisk},
                                           SFailedCommitCase{"FileSizeLimit", ERefusal::FileSizeLimit}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- two writes within one second -----------------------------------------------------------------

// Another program's save: the file alone, without this program's catalogue.
void SaveElsewhere(const std::string& path, const std::string& description) {
    CSubsetFile file(nullptr, SpecOf(path), CHubKey{}, 2);
    CPayloadItem item(kSample, "data");
    file.WriteSubset(item);
    file.SetAttribute(FATTR_APPNAME, Text("T410"));
    file.SetAttribute(FATTR_DESCRIPTION, Text(description));
    file.Commit();
}

std::int64_t SecondsOf(const std::string& path) {
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Other;
    std::int64_t seconds = 0;
    NPlatform::EntryKindAndWriteTime(path, kind, seconds, ec);
    return seconds;
}

TEST_F(CatalogueHoldsTheFileTest, ASecondSaveWithinTheSameSecondIsListedByBothInstances) {
    const std::string path = PathOf("twice.smp");
    const CFileSpec mask = Spec("*.smp");
    // The two saves must fall into one second for the case to mean anything; a slow machine may
    // need a few tries.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code ignored;
        fs::remove(path, ignored);
        SaveElsewhere(path, "first");
        const std::int64_t first = SecondsOf(path);
        ASSERT_EQ(Listing(catalogue, mask), (std::vector<std::string>{"twice.smp=first"}));
        SaveElsewhere(path, "other");
        if (SecondsOf(path) != first)
            continue;
        // A second instance on the folder, started now, and this one's next listing.
        EXPECT_EQ(ListingOfANewStart(mask), (std::vector<std::string>{"twice.smp=other"}));
        EXPECT_EQ(Listing(catalogue, mask), (std::vector<std::string>{"twice.smp=other"}));
        EXPECT_EQ(catalogue.GetFileAttribute(Spec("twice.smp"), FATTR_DESCRIPTION), Text("other"));
        return;
    }
    GTEST_SKIP() << "no two saves fell into one second";
}

} // namespace
