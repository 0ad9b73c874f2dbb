// A unit's event log with one record damaged in one of the ways a file gets damaged (a text length
// made larger or smaller, a record cut short, bytes overwritten, a record of a newer program), at
// the start, in the middle or at the end of the file. Every good record around it, and every entry
// appended afterwards, must read; the damaged one shows as one "damaged entry"; the daily pruning
// keeps every readable record and the damaged bytes as they were.
#include "InstLogTestSupport.h"
#include "app/instlog/FileIterator.h"
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace NLogBytes;

constexpr std::time_t kNow = 1'700'000'000;
constexpr int kGood = 40;
// The byte offset of the text's u32 byte count inside a record of the current version.
constexpr std::size_t kByteCountAt = 5;

std::u16string GoodText(int i) {
    const std::string text = "entry " + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

std::string GoodRecord(int i) {
    return Record(2, CStr(GoodText(i)), 2, kNow - 1000 + i);
}

std::string WithByteCount(std::string record, std::int64_t change) {
    std::uint32_t count = 0;
    for (int b = 3; b >= 0; --b)
        count = count << 8 | static_cast<std::uint8_t>(record[kByteCountAt + static_cast<std::size_t>(b)]);
    count = static_cast<std::uint32_t>(count + change);
    for (std::size_t b = 0; b < 4; ++b)
        record[kByteCountAt + b] = static_cast<char>(count >> (8 * b) & 0xFF);
    return record;
}

struct SDamage {
    const char* name;
    std::string bytes;
};

std::vector<SDamage> Damages() {
    const std::string victim = Record(2, CStr(u"the damaged one"), 2, kNow - 2000);
    std::vector<SDamage> damages = {
        {"text length shrunk", WithByteCount(victim, -4)},
        {"record cut short", victim.substr(0, victim.size() / 2)},
        {"bytes overwritten", U16(2) + std::string("\x01\x02\x03\x04\x05\x06\x07", 7) + Time(kNow)},
        {"newer version", U16(3) + StreamText(CStr(u"from a later program")) + U16(2) + Time(kNow)},
    };
    // Lengths that reach into the records behind, some ending on a zero character (which used to
    // read as a record holding the ones it swallowed) and some not.
    for (const std::int64_t inflate : {2, 20, 64, 66, 200, 400, 1000})
        damages.push_back({"text length inflated", WithByteCount(victim, inflate)});
    return damages;
}

class InstLogDamageTest : public testing::Test {
protected:
    InstLogDamageTest() : m_clock(0, kNow), m_scoped(m_clock) {}

    // The log oldest first as the window reads it: texts, the damaged entry's text in its place.
    std::vector<std::u16string> Read() const {
        NInstLog::SFilter filter = NInstLog::DefaultFilter();
        filter.categories = {0, 1, 2, 3, 4, NInstLog::SFilter::kOtherMessages};
        filter.newestFirst = false;
        std::vector<std::u16string> texts;
        for (auto it = m_log.log->CreateIterator(0, filter); !it.AtEnd(); it.Next())
            texts.push_back(it.Current().text.Value());
        return texts;
    }

    static std::vector<std::u16string> Expected(std::size_t damagedAt, bool appended) {
        std::vector<std::u16string> texts;
        for (int i = 0; i < kGood; ++i)
            texts.push_back(GoodText(i));
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(damagedAt), CStr(2827u).Value());
        if (appended)
            texts.push_back(u"written afterwards");
        return texts;
    }

    CInstLogHome m_home;
    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scoped;
    SUnitLog m_log;
};

TEST_F(InstLogDamageTest, EveryGoodRecordAndEveryLaterEntryReadsAndPruningKeepsThem) {
    for (const SDamage& damage : Damages()) {
        for (const std::size_t at : {std::size_t{0}, std::size_t{kGood / 2}, std::size_t{kGood}}) {
            SCOPED_TRACE(std::string(damage.name) + " (" + std::to_string(damage.bytes.size()) +
                         " bytes) before good record " + std::to_string(at));
            std::string bytes;
            for (int i = 0; i < kGood; ++i)
                bytes += (static_cast<std::size_t>(i) == at ? damage.bytes : std::string()) + GoodRecord(i);
            if (at == kGood)
                bytes += damage.bytes;
            WriteBytes(m_home.LogPath(), bytes);
            // Pruned on the day of the append: every record is recent, so every readable one stays.
            m_log.unit->WriteUnitString(u"LogFileUpdate", u"");
            ASSERT_EQ(Read(), Expected(at, false));

            m_log.log->AddMessageEntry(CDateTime(kNow), CStr(u"written afterwards"), 1);

            EXPECT_EQ(Read(), Expected(at, true));
            EXPECT_EQ(m_log.unit->Read(u"LogFileUpdate"), CDateTime(kNow).FormatDate());
            // The damaged bytes stay in the file as they were.
            EXPECT_NE(ReadBytes(m_home.LogPath()).find(damage.bytes), std::string::npos);
        }
    }
}

TEST_F(InstLogDamageTest, AnotherPruningOfADamagedFileChangesNothing) {
    const SDamage damage = Damages().back();
    std::string bytes;
    for (int i = 0; i < kGood; ++i)
        bytes += (i == 7 ? damage.bytes : std::string()) + GoodRecord(i);
    WriteBytes(m_home.LogPath(), bytes);
    m_log.File().PruneOldEntries();
    const std::string once = ReadBytes(m_home.LogPath());
    EXPECT_EQ(once, bytes);
    m_clock.SetTime(kNow + 86'400);
    m_log.File().PruneOldEntries();
    EXPECT_EQ(ReadBytes(m_home.LogPath()), once);
    EXPECT_EQ(Read(), Expected(7, false));
}

TEST_F(InstLogDamageTest, ScanningSplitsTheFileIntoRecordsAndDamagedStretches) {
    const std::string damaged = U16(2) + std::string("\xE0\x01\x00\x03\x00\x00\x00", 7);
    const std::string bytes = GoodRecord(0) + damaged + GoodRecord(1);
    const auto items = NInstLog::ScanLog(bytes);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].readable);
    EXPECT_FALSE(items[1].readable);
    EXPECT_EQ(items[1].begin, GoodRecord(0).size());
    EXPECT_EQ(items[1].end, GoodRecord(0).size() + damaged.size());
    EXPECT_TRUE(items[2].readable);
    EXPECT_EQ(items[2].record.text.Value(), GoodText(1));
    EXPECT_EQ(items[2].end, bytes.size());
    EXPECT_TRUE(NInstLog::ScanLog(std::string()).empty());
}

// The window's refills keep the file's framing and parse only what was appended; whatever happened
// to the file in between, the kept framing must be the one a fresh scan finds.
struct SFramingStep {
    const char* what;
    std::string bytes;
};

// A file as it changes between reads: appended to, caught mid-write, unchanged, cut back, replaced
// by one of the same length, emptied and written again.
std::vector<SFramingStep> FramingSteps() {
    std::string records;
    for (int i = 0; i < kGood; ++i)
        records += GoodRecord(i);
    const std::string extra = GoodRecord(kGood);
    std::string other = records;
    other.replace(other.size() - extra.size(), extra.size(), Record(2, CStr(u"same length, other"), 1, kNow));
    return {
        {"first read", records},
        {"a record appended", records + extra},
        {"half a record written at the end", records + extra + extra.substr(0, extra.size() / 2)},
        {"that record completed", records + extra + extra},
        {"nothing changed", records + extra + extra},
        {"cut back", records},
        {"replaced by a file of the same length", other},
        {"emptied", std::string()},
        {"written again", records + extra},
    };
}

TEST_F(InstLogDamageTest, AKeptFramingFollowsEveryChangeOfTheFile) {
    NInstLog::CLogIndex index;
    for (const SFramingStep& step : FramingSteps()) {
        SCOPED_TRACE(step.what);
        index.Update(step.bytes);
        const std::vector<NInstLog::SLogItem> fresh = NInstLog::ScanLog(step.bytes);
        ASSERT_EQ(index.Items().size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const NInstLog::CLogIndex::SItem& kept = index.Items()[i];
            EXPECT_EQ(kept.begin, fresh[i].begin);
            EXPECT_EQ(kept.end, fresh[i].end);
            EXPECT_EQ(kept.readable, fresh[i].readable);
            EXPECT_EQ(kept.category, fresh[i].record.category);
            EXPECT_TRUE(kept.time == fresh[i].record.time);
        }
    }
}

// The window's reads keep the file's framing and read only its ends and the kept records: through
// every change of the file, each list (whole, the newest few, one category, either order) shows
// what a read of the whole file without a kept framing shows.
TEST_F(InstLogDamageTest, ReadsWithAKeptFramingShowWhatAFreshReadShows) {
    struct SView {
        const char* what;
        int maxCount;
        std::vector<int> categories;
        bool newestFirst;
    };
    const SView views[] = {
        {"everything", 0, {0, 1, 2, 3, 4, NInstLog::SFilter::kOtherMessages}, false},
        {"the newest five", 5, {0, 1, 2, 3, 4, NInstLog::SFilter::kOtherMessages}, true},
        {"one category", 0, {1}, true},
    };
    auto texts = [](auto&& it) {
        std::vector<std::pair<std::u16string, std::time_t>> out;
        for (; !it.AtEnd(); it.Next())
            out.emplace_back(it.Current().text.Value(), it.Current().time.GetTime64());
        return out;
    };
    const CFileSpec spec = m_log.File().GetFileSpec();
    for (const SFramingStep& step : FramingSteps()) {
        SCOPED_TRACE(step.what);
        WriteBytes(m_home.LogPath(), step.bytes);
        for (const SView& view : views) {
            SCOPED_TRACE(view.what);
            NInstLog::SFilter filter = NInstLog::DefaultFilter();
            filter.categories = view.categories;
            filter.newestFirst = view.newestFirst;
            CFileIterator fresh(m_log.config, spec, filter, view.maxCount);
            EXPECT_EQ(texts(m_log.log->CreateIterator(view.maxCount, filter)), texts(fresh));
        }
    }
}

} // namespace
