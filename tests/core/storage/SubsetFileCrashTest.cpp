// A save must leave the old document or the new one, whole, wherever it stops: these tests stop
// every save path at each of its writes and syncs (with the write torn at a page boundary), and kill
// a child process that saves without pause at random moments.
#include "SubsetFileFixtures.h"
#include "tests/core/ContainerCheck.h"
#include "tests/support/SelfChild.h"

#include "core/storage/SeqFileSegment.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace NSubsetFileTest;

namespace {

constexpr const char* kKillChildVariable = "HGPORO_SUBSET_KILL_CHILD";

constexpr std::size_t kPage = 4096;
constexpr WORD kSegmentBase = 1100;

// What a document holds: each data subset's payload, the attributes that matter and the sequential
// segments' data.
struct SDocument {
    std::map<WORD, std::string> subsets;
    std::string description;
    std::map<WORD, std::string> segments;

    bool operator==(const SDocument&) const = default;
};

std::string Payload(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(seed) * 13) % 26);
    return bytes;
}

// The bytes a write leaves when it is cut off: up to the first page boundary past its middle, or
// half of it when it lies within one page.
std::string TornPart(const SSubsetFileIo& io) {
    const std::string& bytes = *io.bytes;
    const std::uint64_t middle = io.offset + bytes.size() / 2;
    const std::uint64_t boundary = (middle / kPage + 1) * kPage;
    const std::uint64_t end = io.offset + bytes.size();
    const std::size_t kept =
        boundary < end ? static_cast<std::size_t>(boundary - io.offset) : bytes.size() / 2;
    return bytes.substr(0, kept);
}

void Overlay(std::string& file, std::uint64_t offset, const std::string& bytes) {
    if (file.size() < offset + bytes.size())
        file.resize(offset + bytes.size(), '\0');
    file.replace(offset, bytes.size(), bytes);
}

class SubsetFileCrashTest : public CSubsetFileTestBase {
protected:
    using Save = std::function<void(CSubsetFile&)>;

    // Reads the whole document of a file image; false when the file does not open.
    bool ReadDocument(const std::string& image, SDocument& document) {
        WriteAll(PathOf("probe.smp"), image);
        auto file = Open("probe.smp", 1);
        if (!file->IsValid() || file->IsDamaged())
            return false;
        for (WORD type : file->GetSubsetTypes()) {
            if (type == kAttributeTypeForTest)
                continue;
            if (type >= 2000) {
                auto reader = file->OpenReadSegment(nullptr, type, false);
                if (!reader->IsOpen())
                    return false;
                std::string data(reader->GetDataLength(), '\0');
                if (!data.empty() && reader->Read(data.data(), static_cast<DWORD>(data.size())) == 0)
                    return false;
                document.segments[type] = data;
                continue;
            }
            CBlobItem item(type);
            if (file->ReadItem(item) == 0)
                return false;
            document.subsets[type] = item.payload;
        }
        document.description = file->GetAttribute(FATTR_DESCRIPTION).GetNarrow();
        return true;
    }

    SDocument DocumentOf(const std::string& name) {
        SDocument document;
        EXPECT_TRUE(ReadDocument(ReadAll(PathOf(name)), document));
        return document;
    }

    // Runs the save on a copy of `before` once to learn its steps, then once per step, stopping the
    // save there. The file as the stopped save left it, and the file with that step's write torn,
    // must each hold the old document or the new one.
    void CheckEveryCrashPoint(const std::string& before, const Save& save) {
        WriteAll(PathOf("crash.smp"), before);
        const SDocument oldDocument = DocumentOf("crash.smp");
        std::size_t steps = 0;
        {
            auto file = Open("crash.smp", 4);
            ASSERT_TRUE(file->IsValid());
            file->SetIoHook([&](const SSubsetFileIo&) {
                ++steps;
                return true;
            });
            save(*file);
        }
        const SDocument newDocument = DocumentOf("crash.smp");
        ASSERT_NE(oldDocument, newDocument) << "the save changes nothing";
        ASSERT_GT(steps, 1u);

        for (std::size_t stop = 0; stop < steps; ++stop) {
            WriteAll(PathOf("crash.smp"), before);
            std::string torn;
            {
                // Declared before the file: its destructor still writes through the hook.
                std::size_t step = 0;
                auto file = Open("crash.smp", 4);
                file->SetIoHook([&](const SSubsetFileIo& io) {
                    if (step++ != stop)
                        return step <= stop;
                    torn = ReadAll(PathOf("crash.smp"));
                    if (io.kind == SSubsetFileIo::WRITE)
                        Overlay(torn, io.offset, TornPart(io));
                    return false;
                });
                save(*file);
            }
            const std::string* images[] = {&torn, nullptr};
            for (const std::string* image : images) {
                const std::string bytes = image ? *image : ReadAll(PathOf("crash.smp"));
                SDocument found;
                ASSERT_TRUE(ReadDocument(bytes, found))
                    << "step " << stop << " of " << steps << (image ? " torn" : " stopped");
                EXPECT_TRUE(found == oldDocument || found == newDocument)
                    << "step " << stop << " of " << steps << (image ? " torn" : " stopped")
                    << ": a mix of two saves";
            }
        }
    }

    // A committed file with subsets 5 to 8 of the given sizes and a description.
    std::string MakeFile(const std::vector<std::size_t>& sizes, int seed = 0) {
        std::filesystem::remove(PathOf("base.smp"));
        {
            auto file = Open("base.smp", 2);
            WORD type = 5;
            for (std::size_t size : sizes) {
                CBlobItem item(type, Payload(size, seed + type));
                EXPECT_TRUE(file->WriteSubset(item));
                ++type;
            }
            SetDescription(*file, "first");
            EXPECT_TRUE(file->Commit());
        }
        return ReadAll(PathOf("base.smp"));
    }

public:
    static void SetDescription(CSubsetFile& file, const char* text) {
        CStr value;
        value = text;
        file.SetAttribute(FATTR_DESCRIPTION, value);
    }

    static void Write(CSubsetFile& file, WORD type, std::size_t size, int seed) {
        CBlobItem item(type, Payload(size, seed));
        file.WriteSubset(item);
    }

    static constexpr WORD kAttributeTypeForTest = 100;
};

struct SSaveCase {
    const char* name;
    std::vector<std::size_t> sizes; // of subsets 5, 6, ...
    std::function<void(CSubsetFile&)> save;
};

void PrintTo(const SSaveCase& save, std::ostream* os) {
    *os << save.name;
}

class SubsetFileCrashPointTest : public SubsetFileCrashTest,
                                 public ::testing::WithParamInterface<SSaveCase> {};

TEST_P(SubsetFileCrashPointTest, EveryStepLeavesTheOldOrTheNewDocument) {
    CheckEveryCrashPoint(MakeFile(GetParam().sizes), GetParam().save);
}

// One step of the save fails and every other goes through, as when a disk fills for a moment: the
// save lands whole, or the file is as it was, byte for byte, once the file is closed. Nothing that
// the failed save wrote is committed later, not by its own commit and not by the closing.
TEST_P(SubsetFileCrashPointTest, AStepThatFailsAloneLandsTheWholeSaveOrNoneOfIt) {
    if (std::string(GetParam().name) == "SequentialSegment")
        GTEST_SKIP() << "a segment keeps the data that arrived before its failed write";
    const std::string before = MakeFile(GetParam().sizes);
    WriteAll(PathOf("crash.smp"), before);
    const SDocument oldDocument = DocumentOf("crash.smp");
    std::size_t steps = 0;
    {
        auto file = Open("crash.smp", 4);
        file->SetIoHook([&](const SSubsetFileIo&) {
            ++steps;
            return true;
        });
        GetParam().save(*file);
    }
    const SDocument newDocument = DocumentOf("crash.smp");
    ASSERT_NE(oldDocument, newDocument);
    for (std::size_t failing = 0; failing < steps; ++failing) {
        WriteAll(PathOf("crash.smp"), before);
        {
            // Declared before the file: its destructor still goes through the hook.
            std::size_t step = 0;
            auto file = Open("crash.smp", 4);
            file->SetIoHook([&](const SSubsetFileIo&) { return step++ != failing; });
            GetParam().save(*file);
        }
        const std::string after = ReadAll(PathOf("crash.smp"));
        SDocument found;
        ASSERT_TRUE(ReadDocument(after, found)) << "step " << failing << " of " << steps;
        if (found == newDocument)
            continue;
        EXPECT_TRUE(found == oldDocument) << "step " << failing << " of " << steps << ": a mix of two saves";
        EXPECT_TRUE(after == before) << "step " << failing << " of " << steps << ": other bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(SavePaths, SubsetFileCrashPointTest,
                         ::testing::Values(SSaveCase{"SameSize150K",
                                                     {150000, 300},
                                                     [](CSubsetFile& f) {
                                                         SubsetFileCrashTest::Write(f, 5, 150000, 100);
                                                         SubsetFileCrashTest::Write(f, 6, 300, 99);
                                                         f.Commit();
                                                     }},
                                           SSaveCase{"Growth",
                                                     {20000, 400, 300},
                                                     [](CSubsetFile& f) {
                                                         SubsetFileCrashTest::Write(f, 5, 25000, 7);
                                                         SubsetFileCrashTest::Write(f, 6, 401, 7);
                                                         f.Commit();
                                                     }},
                                           SSaveCase{"Shrink",
                                                     {9000, 400},
                                                     [](CSubsetFile& f) {
                                                         SubsetFileCrashTest::Write(f, 5, 100, 3);
                                                         SubsetFileCrashTest::Write(f, 6, 399, 3);
                                                         f.Commit();
                                                     }},
                                           SSaveCase{"LastSubsetMoves",
                                                     {300, 400, 5000},
                                                     [](CSubsetFile& f) {
                                                         SubsetFileCrashTest::Write(f, 7, 9000, 4);
                                                         f.Commit();
                                                     }},
                                           SSaveCase{"LastSubsetTwiceInOneSave",
                                                     {300, 400},
                                                     [](CSubsetFile& f) {
                                                         // The first new copy lies behind everything and is
                                                         // given up within the save.
                                                         SubsetFileCrashTest::Write(f, 6, 5000, 9);
                                                         SubsetFileCrashTest::Write(f, 6, 6000, 10);
                                                         f.Commit();
                                                     }},
                                           SSaveCase{"Removal",
                                                     {300, 400, 500},
                                                     [](CSubsetFile& f) {
                                                         f.RemoveSubset(6);
                                                         SubsetFileCrashTest::Write(f, 5, 301, 5);
                                                         f.Commit();
                                                     }},
                                           SSaveCase{"RemovalThenFlush",
                                                     {300, 400},
                                                     [](CSubsetFile& f) {
                                                         f.RemoveSubset(5);
                                                         f.Flush();
                                                     }},
                                           SSaveCase{"NewSubsetAndAttributes",
                                                     {300},
                                                     [](CSubsetFile& f) {
                                                         SubsetFileCrashTest::Write(f, 9, 7000, 6);
                                                         SubsetFileCrashTest::SetDescription(f, "second");
                                                         f.Commit();
                                                     }},
                                           SSaveCase{"AttributesOnly",
                                                     {300},
                                                     [](CSubsetFile& f) {
                                                         SubsetFileCrashTest::SetDescription(
                                                             f, "a longer description than before");
                                                         f.Commit();
                                                     }},
                                           SSaveCase{
                                               "SequentialSegment",
                                               {300, 400},
                                               [](CSubsetFile& f) {
                                                   auto writer = f.OpenWriteSegment(nullptr, kSegmentBase);
                                                   const std::string data = Payload(9000, 8);
                                                   for (std::size_t at = 0; at < data.size(); at += 1024)
                                                       writer->Write(data.data() + at,
                                                                     static_cast<DWORD>(std::min<std::size_t>(
                                                                         1024, data.size() - at)));
                                                   // A subset written while the segment grows makes the
                                                   // segment give way.
                                                   SubsetFileCrashTest::Write(f, 5, 3000, 8);
                                                   writer->Close(CSeqFileSegment::REASON_NORMAL);
                                                   f.Commit();
                                               }}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Waits until the child has written `count` bytes in all to its progress file; false when it
// ended first or took longer than any step can.
bool ProgressReached(const std::string& progress, std::uintmax_t count, pid_t child) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    std::error_code error;
    while (std::filesystem::file_size(progress, error) < count || error) {
        if (std::chrono::steady_clock::now() > end || waitpid(child, nullptr, WNOHANG) != 0)
            return false;
        usleep(100);
    }
    return true;
}

// A child of the kill tests: a new process of this program on this program folder, which writes
// one byte to the progress file at each step it reports.
pid_t StartKilledChild(const std::string& test, const std::string& order) {
    return StartSelfOnTest(test, kKillChildVariable, order, true, true);
}

} // namespace

TEST_F(SubsetFileCrashTest, DirectoryAndFreeListGrowthIsCrashSafe) {
    // 48 free blocks fill the 50-record free list (with its two marks): the save that frees more
    // makes the directory grow by 400 bytes, and the directory must move to fit.
    std::vector<std::size_t> sizes(96, 200);
    std::string before;
    {
        WriteAll(PathOf("grow.smp"), MakeFile(sizes));
        auto file = Open("grow.smp", 4);
        for (WORD type = 5; type < 5 + 96; type += 2)
            file->RemoveSubset(type);
        ASSERT_TRUE(file->Commit());
        EXPECT_GE(file->GetDirectory()->GetFreeList().GetBlocks().size(), 47u);
    }
    before = ReadAll(PathOf("grow.smp"));
    CheckEveryCrashPoint(before, [](CSubsetFile& f) {
        for (WORD type = 6; type < kAttributeTypeForTest; type += 2)
            SubsetFileCrashTest::Write(f, type, 900, 11);
        f.Commit();
    });
    auto file = Open("crash.smp", 1);
    EXPECT_GT(file->GetDirectory()->GetFreeList().GetCapacity(), 50);
}

// A document that writes each save's segment whole puts it into the space the segment before
// the last one left, and the file loses its free tail: every step of such a save, the cut at the
// end included, leaves the old or the new document.
TEST_F(SubsetFileCrashTest, AWholeSegmentInFreedSpaceAndTheShrinkingFileAreCrashSafe) {
    WriteAll(PathOf("whole.smp"), MakeFile({2000, 300}));
    WORD last = 0;
    {
        auto file = Open("whole.smp", 4);
        const WORD first = file->WriteWholeSegment(nullptr, kSegmentBase, Payload(20000, 1));
        ASSERT_NE(first, 0);
        ASSERT_TRUE(file->Commit());
        last = file->WriteWholeSegment(nullptr, kSegmentBase, Payload(20000, 2));
        ASSERT_NE(last, 0);
        file->RemoveSubset(first);
        ASSERT_TRUE(file->Commit());
    }
    const std::string before = ReadAll(PathOf("whole.smp"));
    CheckEveryCrashPoint(before, [last](CSubsetFile& f) {
        // A segment that could not be written leaves the document as it was, as the documents do.
        if (f.WriteWholeSegment(nullptr, kSegmentBase, Payload(19000, 3)) == 0)
            return;
        f.RemoveSubset(last);
        f.Commit();
        // The directory went behind the space the save freed; the next commit moves it forward
        // and cuts the file there.
        f.Commit();
    });
    EXPECT_LT(ReadAll(PathOf("crash.smp")).size(), before.size());
    EXPECT_EQ(DocumentOf("crash.smp").segments.size(), 1u);
}

// Where a child process that saves is killed: the save removes the last subset, so that the file's
// tail is free and is cut once the new header is on the disk.
enum class EKillPoint { BEFORE_HEADER, BEFORE_HEADER_SYNC, BEFORE_CUT };

struct SKillCase {
    const char* name;
    EKillPoint point;
    bool saved; // the new document stands
};

void PrintTo(const SKillCase& kill, std::ostream* os) {
    *os << kill.name;
}

class SubsetFileKillPointTest : public SubsetFileCrashTest, public ::testing::WithParamInterface<SKillCase> {
protected:
    static void SaveWithoutTheLastSubset(CSubsetFile& file) {
        file.RemoveSubset(7);
        SetDescription(file, "second save");
        file.Commit();
    }

    // Runs the save in a child (a new process on this program folder) that kills itself at the
    // point; its wait status, or -1 when it did not end.
    int SaveKilledAt(EKillPoint point) {
        return WaitForSelfChild(StartSelfOnTest("SubsetFileCrashTest.DISABLED_SaveKilledAtAPoint",
                                                kKillChildVariable, std::to_string(static_cast<int>(point)),
                                                true, true))
            .value_or(-1);
    }
};

// Started by SaveKilledAt in a new process: the second save of killed.smp, killed at the point of
// its order.
TEST_F(SubsetFileCrashTest, DISABLED_SaveKilledAtAPoint) {
    const std::optional<std::string> order = SelfChildOrder(kKillChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the kill-point tests";
    const auto point = static_cast<EKillPoint>(std::stoi(*order));
    CSubsetFile file(nullptr, Spec("killed.smp"), KeyOf("killed.smp"), 4);
    bool headerWritten = false;
    file.SetIoHook([&](const SSubsetFileIo& io) {
        const bool header = io.kind == SSubsetFileIo::WRITE && io.offset == 0;
        const bool kill =
            (point == EKillPoint::BEFORE_HEADER && header) ||
            (point == EKillPoint::BEFORE_HEADER_SYNC && headerWritten && io.kind == SSubsetFileIo::SYNC) ||
            (point == EKillPoint::BEFORE_CUT && io.kind == SSubsetFileIo::TRUNCATE);
        if (kill)
            ::raise(SIGKILL);
        headerWritten = headerWritten || header;
        return true;
    });
    file.RemoveSubset(7);
    SetDescription(file, "second save");
    file.Commit();
    ADD_FAILURE() << "the point was never reached: not the crash this test is about";
    EndSelfChild();
}

TEST_P(SubsetFileKillPointTest, TheFileOpensChecksCleanAndHoldsOneWholeSave) {
    // The first subset's space joins the free space in front, so that the save's directory finds
    // room there and everything behind the second subset becomes free.
    WriteAll(PathOf("killed.smp"), MakeFile({2000, 300, 40000}));
    {
        auto file = Open("killed.smp", 4);
        file->RemoveSubset(5);
        ASSERT_TRUE(file->Commit());
    }
    const std::string before = ReadAll(PathOf("killed.smp"));
    const SDocument oldDocument = DocumentOf("killed.smp");
    {
        auto file = Open("killed.smp", 4);
        SaveWithoutTheLastSubset(*file);
    }
    const SDocument newDocument = DocumentOf("killed.smp");
    const std::size_t cut = ReadAll(PathOf("killed.smp")).size();
    ASSERT_LT(cut, before.size()) << "the save leaves no free tail to cut";

    WriteAll(PathOf("killed.smp"), before);
    const int status = SaveKilledAt(GetParam().point);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("killed.smp")), "");
    EXPECT_TRUE(DocumentOf("killed.smp") == (GetParam().saved ? newDocument : oldDocument));
    if (GetParam().saved)
        EXPECT_EQ(ReadAll(PathOf("killed.smp")).size(), before.size()) << "cut before the commit";

    // The next save ends the file where its document ends.
    {
        auto file = Open("killed.smp", 4);
        ASSERT_TRUE(file->IsValid());
        SetDescription(*file, "the save after the kill");
        ASSERT_TRUE(file->Commit());
        EXPECT_EQ(std::filesystem::file_size(PathOf("killed.smp")), file->GetUsedEnd());
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("killed.smp")), "");
}

INSTANTIATE_TEST_SUITE_P(
    AroundTheCut, SubsetFileKillPointTest,
    ::testing::Values(SKillCase{"BeforeTheHeader", EKillPoint::BEFORE_HEADER, false},
                      SKillCase{"BeforeTheHeadersSync", EKillPoint::BEFORE_HEADER_SYNC, true},
                      SKillCase{"AfterTheCommitBeforeTheCut", EKillPoint::BEFORE_CUT, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubsetFileCrashTest, AGrowingSubsetNeverLosesBothVersions) {
    // Many small free blocks and a subset that grows: neither its new place nor the directory's may
    // be its old place, for a failed header write would then leave neither version.
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 94; ++i)
        sizes.push_back(i == 40 ? 20000 : 150);
    WriteAll(PathOf("frag.smp"), MakeFile(sizes));
    {
        auto file = Open("frag.smp", 4);
        for (WORD type = 5; type < 5 + 94; type += 2) {
            if (type != 45)
                file->RemoveSubset(type);
        }
        ASSERT_TRUE(file->Commit());
    }
    CheckEveryCrashPoint(ReadAll(PathOf("frag.smp")), [](CSubsetFile& f) {
        SubsetFileCrashTest::Write(f, 45, 25000, 12);
        f.Commit();
    });
}

// The first save of a new file, stopped at each of its steps (with the file as it stood at that
// moment, and with that step's write torn): there is no file, or one that opens and holds nothing
// yet or the whole save.
TEST_F(SubsetFileCrashTest, AFirstSaveStoppedAnywhereLeavesNoFileOrOneThatOpens) {
    const std::string path = PathOf("first.smp");
    const auto save = [](CSubsetFile& f) {
        Write(f, 5, 3000, 1);
        Write(f, 6, 20000, 2);
        SetDescription(f, "first");
        f.Commit();
    };
    std::size_t steps = 0;
    {
        auto file = Open("first.smp", 2);
        ASSERT_TRUE(file->IsValid());
        file->SetIoHook([&](const SSubsetFileIo&) {
            ++steps;
            return true;
        });
        save(*file);
    }
    const SDocument whole = DocumentOf("first.smp");
    ASSERT_EQ(whole.subsets.size(), 2u);
    ASSERT_GT(steps, 2u);

    const auto check = [&](const std::optional<std::string>& image, const std::string& what) {
        if (!image)
            return;
        SDocument found;
        ASSERT_TRUE(ReadDocument(*image, found)) << what << ": the file does not open";
        EXPECT_TRUE(found == SDocument{} || found == whole) << what << ": part of a save";
    };
    for (std::size_t stop = 0; stop < steps; ++stop) {
        std::filesystem::remove(path);
        std::optional<std::string> atStop;
        std::optional<std::string> torn;
        {
            // Declared before the file: its destructor still writes through the hook.
            std::size_t step = 0;
            auto file = Open("first.smp", 2);
            file->SetIoHook([&](const SSubsetFileIo& io) {
                if (step++ != stop)
                    return step <= stop;
                if (std::filesystem::exists(path)) {
                    atStop = ReadAll(path);
                    torn = atStop;
                    if (io.kind == SSubsetFileIo::WRITE)
                        Overlay(*torn, io.offset, TornPart(io));
                }
                return false;
            });
            save(*file);
        }
        const std::string where = "step " + std::to_string(stop) + " of " + std::to_string(steps);
        check(atStop, where + " as it stopped");
        check(torn, where + " torn");
        check(std::filesystem::exists(path) ? std::optional<std::string>(ReadAll(path)) : std::nullopt,
              where + " after closing");
    }
}

TEST_F(SubsetFileCrashTest, ManySavesKeepTheFileBounded) {
    {
        auto file = Open("long.smp", 2);
        std::mt19937 random(5);
        for (int save = 0; save < 400; ++save) {
            for (WORD type = 5; type < 10; ++type)
                Write(*file, type, 500 + random() % 6000, save);
            if (save % 7 == 0)
                file->RemoveSubset(9);
            ASSERT_TRUE(file->Commit()) << save;
        }
    }
    // Five subsets of at most 6.5 KB and a 14.5 KB directory: the old and the new document of a
    // save both have to fit, and the free list takes the rest.
    const auto size = std::filesystem::file_size(PathOf("long.smp"));
    RecordProperty("FileSizeAfter400Saves", static_cast<int>(size));
    EXPECT_LT(size, 160000u);
}

// ---------------------------------------------------------------------------------------------
// A child process saves the same document over and over, each save a new generation in every
// subset; it is killed at random moments and the file must always hold one whole generation.

std::size_t SizeOf(WORD type, int generation) {
    switch (type) {
    case 5:
        return 150000; // always the same size
    case 6:
        return 1000 + static_cast<std::size_t>(generation % 17) * 1500; // grows and shrinks
    case 7:
        return 64 + static_cast<std::size_t>(generation % 5);
    default:
        return 3000 + static_cast<std::size_t>(generation % 3) * 5000;
    }
}

std::string GenerationPayload(WORD type, int generation) {
    std::string bytes = std::to_string(generation) + ":";
    bytes += Payload(SizeOf(type, generation) - bytes.size(), generation * 31 + type);
    return bytes;
}

void SaveGeneration(CSubsetFile& file, int generation) {
    for (WORD type = 5; type <= 8; ++type) {
        // Subset 8 comes and goes.
        if (type == 8 && generation % 4 == 3) {
            file.RemoveSubset(8);
            continue;
        }
        CBlobItem item(type, GenerationPayload(type, generation));
        file.WriteSubset(item);
    }
    CStr text;
    text = std::to_string(generation);
    file.SetAttribute(FATTR_DESCRIPTION, text);
    file.Commit();
}

TEST_F(SubsetFileCrashTest, RandomKillsOfAWriterLeaveOneWholeSave) {
    {
        auto file = Open("killed.smp", 2);
        SaveGeneration(*file, 0);
    }
    const std::string progress = PathOf("killed.progress");
    std::mt19937 random(21);
    std::set<int> seen;
    int generation = 1;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        std::filesystem::remove(progress);
        const pid_t child = StartKilledChild("SubsetFileCrashTest.DISABLED_SavesGenerationsUntilKilled",
                                             std::to_string(generation));
        ASSERT_GT(child, 0);
        // Started: from here on the parent's clock runs.
        bool started = ProgressReached(progress, 1, child);
        // Every other child is first let finish one save, so that on a loaded machine, where a
        // child may not get through a save within the delay, the kills still fall at many points.
        if (started && kill % 2 == 1)
            started = ProgressReached(progress, 2, child);
        // A save pushes to the disk twice and takes some milliseconds: the kills fall before, within
        // and after the first few saves of each child.
        if (started)
            usleep(static_cast<useconds_t>(random() % 100000));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        auto file = Open("killed.smp", 1);
        ASSERT_TRUE(file->IsValid()) << "kill " << kill;
        ASSERT_FALSE(file->IsDamaged()) << "kill " << kill;
        const int saved = std::stoi(file->GetAttribute(FATTR_DESCRIPTION).GetNarrow());
        for (WORD type = 5; type <= 8; ++type) {
            const bool present = file->GetSubsetTypes().count(type) != 0;
            const bool expected = !(type == 8 && saved % 4 == 3);
            ASSERT_EQ(present, expected) << "kill " << kill << " type " << type << " save " << saved;
            if (present) {
                ASSERT_EQ(ReadBack(*file, type), GenerationPayload(type, saved))
                    << "kill " << kill << " type " << type << " save " << saved;
            }
        }
        seen.insert(saved);
        generation = saved + 1000;
    }
    // The kills fell at many different points, not all before the first save.
    EXPECT_GT(seen.size(), 10u);
}

// A child process that makes one new file after another is killed at random moments: each time the
// file is missing or opens.
TEST_F(SubsetFileCrashTest, AKilledFirstSaveLeavesNoFileOrOneThatOpens) {
    const std::string path = PathOf("fresh.smp");
    const std::string progress = PathOf("fresh.progress");
    std::mt19937 random(62);
    int opened = 0;
    for (int kill = 0; kill < 60; ++kill) {
        std::filesystem::remove(path);
        std::filesystem::remove(progress);
        const pid_t child =
            StartKilledChild("SubsetFileCrashTest.DISABLED_MakesNewFilesUntilKilled", "fresh");
        ASSERT_GT(child, 0);
        if (ProgressReached(progress, 1, child))
            usleep(static_cast<useconds_t>(random() % 20000));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (!std::filesystem::exists(path))
            continue;
        auto file = Open("fresh.smp", 1);
        ASSERT_TRUE(file->IsValid()) << "kill " << kill << ": error " << file->GetLastError();
        ASSERT_FALSE(file->IsDamaged()) << "kill " << kill;
        ++opened;
    }
    EXPECT_GT(opened, 0);
}

// Started by RandomKillsOfAWriterLeaveOneWholeSave in a new process: saves one generation after
// another from the one of its order until it is killed.
TEST_F(SubsetFileCrashTest, DISABLED_SavesGenerationsUntilKilled) {
    const std::optional<std::string> order = SelfChildOrder(kKillChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the kill tests";
    const CFileSpec spec = Spec("killed.smp");
    const CHubKey key = KeyOf("killed.smp");
    std::ofstream progress(PathOf("killed.progress"), std::ios::binary);
    auto file = std::make_unique<CSubsetFile>(nullptr, spec, key, 4);
    progress << 'g' << std::flush;
    for (int g = std::stoi(*order);; ++g) {
        SaveGeneration(*file, g);
        // Tells the parent a save is whole.
        progress << 's' << std::flush;
        // Now and then the file is closed and opened again, as an editor would.
        if (g % 9 == 0) {
            file.reset();
            file = std::make_unique<CSubsetFile>(nullptr, spec, key, 4);
        }
    }
}

// Started by AKilledFirstSaveLeavesNoFileOrOneThatOpens in a new process: makes one new file after
// another until it is killed.
TEST_F(SubsetFileCrashTest, DISABLED_MakesNewFilesUntilKilled) {
    if (!SelfChildOrder(kKillChildVariable))
        GTEST_SKIP() << "started by the kill tests";
    const CFileSpec spec = Spec("fresh.smp");
    const CHubKey key = KeyOf("fresh.smp");
    std::ofstream progress(PathOf("fresh.progress"), std::ios::binary);
    for (int g = 0;; ++g) {
        std::filesystem::remove(PathOf("fresh.smp"));
        auto file = std::make_unique<CSubsetFile>(nullptr, spec, key, 2);
        SaveGeneration(*file, g);
        // The kills fall from the first file's rename on: on a slow disk a window that opened
        // earlier could close before any file was in place.
        if (g == 0)
            progress << 'g' << std::flush;
    }
}

} // namespace
