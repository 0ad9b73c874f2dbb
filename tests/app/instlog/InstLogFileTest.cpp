/*
 * Checks how the event log's file is written and read back: record versions, damaged and cut-off
 * records, filter bounds, the maximum count, and a log path that is missing, a pipe or a folder.
 * Most tests put hand-built record bytes at the log's path with WriteLog and compare what ReadAll
 * collects from the log's iterator; others append through the log first. A record that cannot be
 * read is expected to appear as one entry with the text "damaged entry", so the entry counts
 * include it.
 */
#include "InstLogTestSupport.h"
#include "MessageRecorder.h"
#include "app/instlog/FileIterator.h"
#include "platform/runtime/Clock.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

#include <atomic>
#include <filesystem>

namespace {

using namespace NLogBytes;

// Starts from the default filter and replaces just the categories and the order, so the time
// bounds stay at their defaults.
NInstLog::SFilter AllCategories(bool newestFirst = false) {
    NInstLog::SFilter filter = NInstLog::DefaultFilter();
    filter.categories = {0, 1, 2, 3, 4, NInstLog::SFilter::kOtherMessages};
    filter.newestFirst = newestFirst;
    return filter;
}

constexpr std::time_t kNow = 1'700'000'000; // 2023-11-14
constexpr std::time_t kDay = 86'400;

class InstLogFileTest : public testing::Test {
protected:
    InstLogFileTest() : m_clock(0, kNow), m_scoped(m_clock) {}

    void WriteLog(const std::string& bytes) const { WriteBytes(m_home.LogPath(), bytes); }

    // Holds the text as its own string, so a result does not depend on the iterator it came from.
    struct SRead {
        std::u16string text;
        int category;
        std::time_t time;
    };
    // Makes a new iterator on each call, so a test can rewrite the file and read again. AtEnd is
    // asked before the first Current, which gives an empty vector for an empty log. A maxCount of
    // zero or less means no limit.
    std::vector<SRead> ReadAll(int maxCount = 0, NInstLog::SFilter filter = AllCategories()) const {
        std::vector<SRead> out;
        for (auto it = m_log.log->CreateIterator(maxCount, filter); !it.AtEnd(); it.Next())
            out.push_back(
                {it.Current().text.Value(), it.Current().GetCategory(), it.Current().time.GetTime64()});
        return out;
    }
    // The versions of the records in the file, in order, as far as they read.
    std::vector<int> StoredVersions() const {
        // Goes past the iterator to the raw records, because the iterator's entries do not tell
        // the stored version. The loop ends at the first record that cannot be read.
        std::istringstream in(ReadBytes(m_home.LogPath()));
        std::vector<int> versions;
        NInstLog::SRecord record;
        while (NInstLog::ReadRecord(in, record))
            versions.push_back(record.version);
        return versions;
    }

    // The order of these members matters: m_scoped takes m_clock, and the log is built last, with
    // the home folder and the fake clock already in place, and destroyed first.
    CInstLogHome m_home;
    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scoped;
    SUnitLog m_log;
};

TEST_F(InstLogFileTest, ReadsVersionsZeroOneAndTwoAndShowsVersionThreeAsDamaged) {
    WriteLog(Record(0, u"zero", 0, kNow - 30) + NarrowRecord("caf\xE9", 1, kNow - 20) +
             NarrowRecord("", 2, kNow - 15) + Record(2, u"two", 3, kNow - 10) +
             Record(3, u"three", 2, kNow - 5) + Record(2, u"after", 2, kNow));
    const auto entries = ReadAll();
    ASSERT_EQ(entries.size(), 6u);
    // Index 4 is the version 3 record. It costs one entry with a zero time, and reading goes on
    // with the version 2 record behind it.
    EXPECT_EQ(entries[4].text, u"damaged entry");
    EXPECT_EQ(entries[4].time, 0);
    EXPECT_EQ(entries[5].text, u"after");
    EXPECT_EQ(entries[0].text, u"zero");
    EXPECT_EQ(entries[0].category, 0);
    EXPECT_EQ(entries[0].time, kNow - 30);
    EXPECT_EQ(entries[1].text, u"caf\u00E9");
    EXPECT_EQ(entries[1].category, 1);
    // An empty narrow text is a valid entry and must not be taken for damage.
    EXPECT_EQ(entries[2].text, u"");
    EXPECT_EQ(entries[3].text, u"two");
    EXPECT_EQ(entries[3].category, 3);
    EXPECT_EQ(entries[3].time, kNow - 10);
}

TEST_F(InstLogFileTest, AppendedRecordsReadBackAsWritten) {
    m_log.log->AddCalibrationEntry(CDateTime(kNow - 60), CStr(u"Calibrated \u00B5"), 1);
    m_log.log->AddEntry(4, CDateTime(kNow - 30), CStr(u"Conductivity"), 1);
    // An unregistered category is stored as category 0.
    m_log.log->AddEntry(9, CDateTime(kNow), CStr(u"stray"), 1);
    const auto entries = ReadAll();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, u"Calibrated \u00B5");
    EXPECT_EQ(entries[0].category, 1);
    EXPECT_EQ(entries[1].category, 4);
    EXPECT_EQ(entries[2].category, 0);
    EXPECT_EQ(entries[2].time, kNow);
    // Appending writes version 2.
    EXPECT_EQ(StoredVersions(), (std::vector<int>{2, 2, 2}));
}

TEST_F(InstLogFileTest, TruncatedTailKeepsTheEarlierRecordsAndShowsOneDamagedEntry) {
    const std::string good = Record(2, u"first", 0, kNow - 10) + Record(2, u"second", 1, kNow - 5);
    const std::string last = Record(2, u"last", 2, kNow);
    // Runs from one byte to one short of the whole record: a cut of 0 would leave no third record,
    // and a full copy would be a good one.
    for (std::size_t cut = 1; cut < last.size(); ++cut) {
        WriteLog(good + last.substr(0, cut));
        const auto entries = ReadAll();
        ASSERT_EQ(entries.size(), 3u) << "cut after " << cut << " bytes";
        EXPECT_EQ(entries[1].text, u"second");
        EXPECT_EQ(entries[2].text, u"damaged entry");
    }
    // An unknown text form is damage too, not an empty text.
    WriteLog(good + U16(2) + std::string("\x01\x02\x03\x04\x05", 5) + U16(0) + Time(kNow));
    EXPECT_EQ(ReadAll().size(), 3u);
}

// The largest allocation while a read runs. The sanitizer's hooks cannot be taken away again, so
// they are installed once and only note sizes while asked to.
#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> g_noting{false};
std::atomic<std::size_t> g_largestAllocation{0};
// Called from inside the allocator, so it must not allocate anything itself.
void NoteAllocation(const volatile void*, std::size_t size) {
    if (g_noting && size > g_largestAllocation)
        g_largestAllocation = size;
}
// The hooks are installed as a pair; a free cannot raise the maximum, so there is nothing to note.
void NoteFree(const volatile void*) {}
#endif

// Measures from construction to Stop. Only one should be live at a time, since all share the same
// globals.
class CLargestAllocation {
public:
    CLargestAllocation() {
#if defined(__SANITIZE_ADDRESS__)
        // The function-local static makes the installation happen on the first construction only;
        // a result other than zero means the hooks were accepted.
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree) != 0;
        EXPECT_TRUE(installed);
        g_largestAllocation = 0;
        g_noting = true;
#endif
    }
    // Ends the noting also when a failed ASSERT leaves the test before its own Stop.
    ~CLargestAllocation() {
        Stop();
    }
    // Zero where the build cannot tell.
    std::size_t Stop() {
#if defined(__SANITIZE_ADDRESS__)
        g_noting = false;
        return g_largestAllocation;
#else
        return 0;
#endif
    }
};

TEST_F(InstLogFileTest, CorruptByteCountAllocatesNothingLarge) {
    const std::string good = Record(2, u"kept", 2, kNow - 10);
    // A text whose byte count claims almost 4 GB.
    const std::string corrupt = U16(2) + std::string("\xE0\x01\x00\xF0\xFF\xFF\xFF", 7) + Utf16Bytes(u"xy");
    // Claims 65535 bytes of text where just "abc" and the next record follow.
    const std::string narrow = U16(1) + U16(0xFFFF) + "abc";
    for (const std::string& tail : {corrupt, narrow}) {
        WriteLog(good + tail + Record(2, u"hidden", 2, kNow));
        CLargestAllocation largest;
        const auto entries = ReadAll();
        // The limit is 1 MiB. Without the sanitizer Stop returns 0 and this passes by itself,
        // leaving the entry checks below to do the work.
        EXPECT_LT(largest.Stop(), 1u << 20);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].text, u"kept");
        EXPECT_EQ(entries[1].text, u"damaged entry");
        // The false count must not swallow what follows: the reader finds the next good record
        // again.
        EXPECT_EQ(entries[2].text, u"hidden");
    }
}

TEST_F(InstLogFileTest, FilterBoundsAreInclusiveAndWildcardAdmitsOtherMessages) {
    std::string bytes;
    // Each category gets its own second, so a time bound also names a category: kNow - 97 is
    // category 3.
    for (int category = 0; category <= 9; ++category)
        bytes += Record(2, CStr(u"c"), category, kNow - 100 + category);
    WriteLog(bytes);
    struct SCase {
        std::vector<int> categories;
        std::time_t from;
        std::time_t to;
        std::vector<int> expected;
    };
    // The filter looks at the stored category, not the one reported. With 7 alone, stored 6 to 9
    // pass and read as 0 while the real category 0 stays out; with 0 to 4 from kNow - 98, stored 6
    // to 9 stay out although they would read as 0. An empty list admits nothing.
    const SCase cases[] = {
        {{7}, 0, 0, {2, 5, 0, 0, 0, 0}}, // 6 to 9 have no descriptor: read as 0
        {{}, 0, 0, {}},
        {{1, 3}, 0, 0, {1, 3}},
        {{0, 1, 2, 3, 4}, kNow - 97, kNow - 97, {3}},
        {{0, 1, 2, 3, 4}, kNow - 99, kNow - 97, {1, 2, 3}},
        {{0, 1, 2, 3, 4}, kNow - 98, 0, {2, 3, 4}},
        {{0, 1, 2, 3, 4}, 0, kNow - 99, {0, 1}},
    };
    for (const SCase& c : cases) {
        NInstLog::SFilter filter = NInstLog::DefaultFilter();
        filter.categories = c.categories;
        filter.newestFirst = false;
        // A zero in the table leaves the filter's default bound, which is open on that side.
        if (c.from)
            filter.from = CDateTime(c.from);
        if (c.to)
            filter.to = CDateTime(c.to);
        std::vector<int> got;
        for (const auto& entry : ReadAll(0, filter))
            got.push_back(entry.category);
        // c refers into the array, so the pointer difference is the index of the case.
        EXPECT_EQ(got, c.expected) << "case " << (&c - cases);
    }
}

TEST_F(InstLogFileTest, MaximumCountKeepsTheNewestInTheAskedOrder) {
    std::string bytes;
    for (int i = 0; i < 5; ++i)
        bytes += Record(2, CStr(std::u16string(1, static_cast<char16_t>(u'a' + i))), 0, kNow + i);
    WriteLog(bytes);
    // Joins the one-letter texts, so a single string shows both which entries came and in what
    // order.
    auto texts = [this](int max, bool newestFirst) {
        std::u16string joined;
        for (const auto& entry : ReadAll(max, AllCategories(newestFirst)))
            joined += entry.text;
        return joined;
    };
    EXPECT_EQ(texts(1, true), u"e");
    EXPECT_EQ(texts(2, true), u"ed");
    // The limit picks the newest two, d and e, before the order is applied; counting from the
    // oldest would give "ab".
    EXPECT_EQ(texts(2, false), u"de");
    EXPECT_EQ(texts(0, true), u"edcba");
    EXPECT_EQ(texts(-3, false), u"abcde");
}

TEST_F(InstLogFileTest, MissingFileOrLogWithoutDataGivesAnEmptySequence) {
    EXPECT_TRUE(ReadAll().empty());
    auto config = std::make_shared<CInstLogConfig>(m_log.unit);
    CInstLog bare(config);
    auto it = bare.CreateIterator(0, AllCategories());
    EXPECT_TRUE(it.AtEnd());
    // Current may be called at the end too and gives a blank entry: category 0 and a null time.
    EXPECT_EQ(it.Current().GetCategory(), 0);
    EXPECT_TRUE(it.Current().time.IsNull());
}

// A pipe under the log's name (a person's mistake, or a tool feeding it) is no log: the window's
// read and the daily pruning see no entries and never wait for a writer, and the pipe stays.
TEST_F(InstLogFileTest, APipeNamedAsTheLogReadsAsNoEntriesWithoutWaitingAndIsLeftAlone) {
    ASSERT_EQ(::mkfifo(m_home.LogPath().c_str(), 0666), 0);
    // Must be running before the first read, or a read that blocks on the pipe would hang the
    // test.
    NSpecialFiles::CPipeWatchdog watchdog(m_home.LogPath());
    EXPECT_TRUE(ReadAll().empty());
    EXPECT_TRUE(ReadAll(1, AllCategories(true)).empty());
    m_log.File().PruneOldEntries();
    EXPECT_FALSE(watchdog.Stop()) << "a read waited on the pipe until the watchdog wrote to it";
    EXPECT_TRUE(std::filesystem::is_fifo(m_home.LogPath()));
}

TEST_F(InstLogFileTest, AppendThatCannotOpenIsReportedOnceUntilOneSucceeds) {
    CMessageRecorder recorder;
    // A folder of that name makes opening the file for appending fail.
    std::filesystem::create_directory(m_home.LogPath()); // the log's name taken by a folder
    for (int i = 0; i < 3; ++i)
        m_log.log->AddMessageEntry(CDateTime(kNow), CStr(u"lost"), 1);
    // Three failed appends, one message.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, UMK_LOG);
    EXPECT_NE(recorder.messages[0].text.Find(u"T4100123.log"), -1);

    // Removing works on an empty folder only, so the failed appends must have left nothing in it.
    std::filesystem::remove(m_home.LogPath());
    m_log.log->AddMessageEntry(CDateTime(kNow), CStr(u"kept"), 1);
    EXPECT_EQ(recorder.messages.size(), 1u);
    std::filesystem::remove(m_home.LogPath());
    std::filesystem::create_directory(m_home.LogPath());
    m_log.log->AddMessageEntry(CDateTime(kNow), CStr(u"lost again"), 1);
    // The success in between armed the report again, so this new failure is told.
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST_F(InstLogFileTest, LogFileIsNamedAfterTheSerialInTheHardwareFolder) {
    EXPECT_EQ(m_log.log->GetLogFileSpec().GetLocalPath(), m_home.LogPath());
    m_log.log->AddAnalysisEntry(CDateTime(kNow), CStr(u"x"), 0);
    EXPECT_TRUE(std::filesystem::exists(m_home.LogPath()));
}

} // namespace
