#include "InstLogTestSupport.h"
#include "MessageRecorder.h"
#include "app/instlog/FileIterator.h"
#include "platform/runtime/Clock.h"
#include "support/SelfChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace NLogBytes;

constexpr std::time_t kNow = 1'700'000'000;
constexpr std::time_t kDay = 86'400;
constexpr std::size_t kAlwaysKept = CInstLogFile::kAlwaysKept;
constexpr const char* kPruneChildVariable = "HGPORO_EVENT_LOG_PRUNE_CHILD";

class InstLogPruneTest : public testing::Test {
protected:
    InstLogPruneTest() : m_clock(0, kNow), m_scoped(m_clock) {}

    // The always-kept newest entries: messages an hour apart up to now, with one ancient
    // Analysis entry among them that no keep-days setting may touch.
    static std::string NewestEntries() {
        std::string bytes;
        for (std::size_t i = 0; i < kAlwaysKept; ++i) {
            const std::time_t time = kNow - static_cast<std::time_t>(kAlwaysKept - i) * 60;
            bytes += i == 5 ? Record(2, CStr(u"ancient but new"), 0, kNow - 5000 * kDay)
                            : Record(2, CStr(u"m"), 2, time);
        }
        return bytes;
    }

    void WriteLog(const std::string& bytes) const { WriteBytes(m_home.LogPath(), bytes); }

    struct SStored {
        int version;
        std::u16string text;
        int category;
    };
    std::vector<SStored> Stored() const {
        std::istringstream in(ReadBytes(m_home.LogPath()));
        std::vector<SStored> records;
        NInstLog::SRecord record;
        while (NInstLog::ReadRecord(in, record))
            records.push_back({record.version, record.text.Value(), record.category});
        return records;
    }

    CInstLogHome m_home;
    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scoped;
    SUnitLog m_log;
};

TEST_F(InstLogPruneTest, SmallLogIsRewrittenInTheCurrentVersionWithUnregisteredCategoriesAsZero) {
    WriteLog(Record(0, u"old form", 1, kNow - 400 * kDay) + NarrowRecord("narrow", 6, kNow - 10) +
             Record(2, u"other", 5, kNow - 400 * kDay));
    m_log.File().PruneOldEntries();
    const auto records = Stored();
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records)
        EXPECT_EQ(record.version, 2);
    EXPECT_EQ(records[0].text, u"old form");
    EXPECT_EQ(records[0].category, 1);
    EXPECT_EQ(records[1].text, u"narrow");
    EXPECT_EQ(records[1].category, 0);
    EXPECT_EQ(records[2].category, 5);
    EXPECT_EQ(m_log.unit->Read(u"LogFileUpdate"), CDateTime(kNow).FormatDate());
}

TEST_F(InstLogPruneTest, PrunesOnTheFirstAppendOfEachDayOnly) {
    WriteLog(Record(0, u"a", 0, kNow - 10));
    m_log.log->AddMessageEntry(CDateTime(kNow), CStr(u"first today"), 1);
    EXPECT_EQ(Stored()[0].version, 2);
    EXPECT_FALSE(m_log.unit->Read(u"LogFileUpdate").IsEmpty());

    // Another old-form record, and a second append the same day: no rewrite.
    WriteLog(ReadBytes(m_home.LogPath()) + Record(0, u"b", 0, kNow));
    m_clock.SetTime(kNow + 60);
    m_log.log->AddMessageEntry(CDateTime(kNow + 60), CStr(u"later today"), 1);
    EXPECT_EQ(Stored()[2].version, 0);

    m_clock.SetTime(kNow + kDay);
    m_log.log->AddMessageEntry(CDateTime(kNow + kDay), CStr(u"tomorrow"), 1);
    const auto records = Stored();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2].version, 2);
    EXPECT_EQ(m_log.unit->Read(u"LogFileUpdate"), CDateTime(kNow + kDay).FormatDate());
}

TEST_F(InstLogPruneTest, KeepDaysZeroDropsOlderAnalysisButKeepsTheNewestEntries) {
    m_log.unit->WriteUnitString(u"Analysis", u"0");
    const std::string older =
        Record(2, u"analysis old", 0, kNow - 10 * kDay) + Record(2, u"calibration", 1, kNow - 10 * kDay) +
        Record(2, u"category five", 5, kNow - kDay) + Record(2, u"category six", 6, kNow - 1) +
        Record(2, u"analysis older", 0, kNow - 20 * kDay) + Record(2, u"message", 2, kNow - 59 * kDay) +
        Record(2, u"message old", 2, kNow - 61 * kDay);
    WriteLog(older + NewestEntries());
    m_log.File().PruneOldEntries();
    const auto records = Stored();
    // Category 6 has no descriptor: it counts as Analysis, which keeps nothing past the newest.
    ASSERT_EQ(records.size(), kAlwaysKept + 2);
    EXPECT_EQ(records[0].text, u"calibration");
    EXPECT_EQ(records[1].text, u"message");
    EXPECT_EQ(records[2 + 5].text, u"ancient but new");
    EXPECT_EQ(records.back().category, 2);
}

TEST_F(InstLogPruneTest, KeepDaysAreReadAsSixteenBitNumbers) {
    struct SCase {
        const WCHAR* value;
        std::time_t days;
    };
    const SCase cases[] = {{u"70000", 4464}, {u"30x", 30}, {u"abc", 0}, {u"", 60}};
    for (const SCase& c : cases) {
        m_log.unit->WriteUnitString(u"Analysis", c.value);
        m_log.unit->WriteUnitString(u"LogFileUpdate", u"");
        WriteLog(Record(2, u"inside", 0, kNow - c.days * kDay + 60) +
                 Record(2, u"outside", 0, kNow - c.days * kDay - 60) + NewestEntries());
        m_log.File().PruneOldEntries();
        const auto records = Stored();
        ASSERT_EQ(records.size(), kAlwaysKept + 1) << "keep days " << CStr(c.value);
        EXPECT_EQ(records[0].text, u"inside");
    }
}

CStr After(int i) {
    CStr text;
    text = "after " + std::to_string(i);
    return text;
}

// The reader stops at a record it cannot read; pruning must not take that for the end of the log.
// What follows the damaged record (here a record of a newer version and 40 good entries) stays in
// the file byte for byte behind the pruned part.
TEST_F(InstLogPruneTest, RecordsBehindADamagedOrNewerRecordSurviveThePruning) {
    const std::string head =
        Record(2, u"analysis old", 0, kNow - 10 * kDay) + Record(0, u"kept", 1, kNow - kDay);
    // A version-2 record whose text is neither stored form, and one a later program wrote.
    const std::string damaged = U16(2) + std::string("\x01\x02\x03\x04\x05\x06", 6) + U16(1) + Time(kNow);
    const std::string newer = U16(3) + StreamText(CStr(u"from a later version")) + U16(2) + Time(kNow);
    std::string good;
    for (int i = 0; i < 40; ++i)
        good += Record(2, After(i), 2, kNow - 60 + i);
    WriteLog(head + damaged + newer + good);

    m_log.File().PruneOldEntries();

    // The readable part is rewritten in the current version, and the rest follows it unchanged.
    const auto records = Stored();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].text, u"kept");
    EXPECT_EQ(records[1].version, 2);
    const std::string prefix =
        Record(2, u"analysis old", 0, kNow - 10 * kDay) + Record(2, u"kept", 1, kNow - kDay);
    const std::string after = ReadBytes(m_home.LogPath());
    ASSERT_EQ(after.size(), prefix.size() + damaged.size() + newer.size() + good.size());
    EXPECT_EQ(after.substr(0, prefix.size()), prefix);
    EXPECT_EQ(after.substr(prefix.size()), damaged + newer + good);

    // The 40 entries are there to be read behind the records the reader stops at.
    std::istringstream in(after.substr(prefix.size() + damaged.size() + newer.size()));
    NInstLog::SRecord record;
    int count = 0;
    while (NInstLog::ReadRecord(in, record)) {
        EXPECT_EQ(record.text, After(count));
        ++count;
    }
    EXPECT_EQ(count, 40);
    EXPECT_EQ(m_log.unit->Read(u"LogFileUpdate"), CDateTime(kNow).FormatDate());
}

// The child (a new process on the same program folder) prunes with a file-size limit below the new
// file's size, so the system kills it in the middle of writing; the old log and the day's mark
// must be untouched.
TEST_F(InstLogPruneTest, CrashWhileWritingLeavesTheOldLogIntact) {
    m_log.unit->WriteUnitString(u"Analysis", u"0");
    WriteLog(Record(0, u"analysis old", 0, kNow - 10 * kDay) +
             Record(2, u"analysis older", 0, kNow - 20 * kDay) + NewestEntries());
    const std::string before = ReadBytes(m_home.LogPath());
    for (const rlim_t limit : {rlim_t{1}, rlim_t{before.size() / 2}, rlim_t{before.size() * 9 / 10}}) {
        const std::optional<int> status =
            WaitForSelfChild(StartSelfOnTest("InstLogPruneChild.DISABLED_PrunesUnderASizeLimit",
                                             kPruneChildVariable, std::to_string(limit), true));
        ASSERT_TRUE(status) << "limit " << limit;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXFSZ) << "limit " << limit;
        EXPECT_EQ(ReadBytes(m_home.LogPath()), before) << "limit " << limit;
        EXPECT_TRUE(m_log.unit->Read(u"LogFileUpdate").IsEmpty());
    }
    m_log.File().PruneOldEntries();
    EXPECT_EQ(Stored().size(), kAlwaysKept);
}

// Another user may read the log but not write in its folder: nothing changes, the day stays
// unmarked, and the failed append is told once.
TEST_F(InstLogPruneTest, FolderThatCannotBeWrittenKeepsTheLogAndReportsOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    WriteLog(Record(0, u"kept as it is", 0, kNow - 10));
    const std::string before = ReadBytes(m_home.LogPath());
    EXPECT_EQ(RunSelfOnTest("InstLogPruneChild.DISABLED_AppendsAsAnotherUser", kPruneChildVariable, "append"),
              0);
    EXPECT_EQ(ReadBytes(m_home.LogPath()), before);
    EXPECT_TRUE(m_log.unit->Read(u"LogFileUpdate").IsEmpty());
}

// Started by the tests above in a new process on their program folder (HGPORO_HOME): the unit's
// log pruned under the file-size limit of the order, which ends the process in the middle.
TEST(InstLogPruneChild, DISABLED_PrunesUnderASizeLimit) {
    const std::optional<std::string> order = SelfChildOrder(kPruneChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the event log's pruning tests";
    NPlatform::CFakeClock clock(0, kNow);
    NPlatform::CScopedClock scoped(clock);
    SUnitLog log;
    std::signal(SIGXFSZ, SIG_DFL);
    const auto limit = static_cast<rlim_t>(std::stoull(*order));
    const rlimit fileSize{limit, limit};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &fileSize), 0);
    log.File().PruneOldEntries();
    EndSelfChild();
}

// Two entries appended as another user, who may read the log but not write in its folder: the
// failure is told once.
TEST(InstLogPruneChild, DISABLED_AppendsAsAnotherUser) {
    if (!SelfChildOrder(kPruneChildVariable))
        GTEST_SKIP() << "started by the event log's pruning tests";
    NPlatform::CFakeClock clock(0, kNow);
    NPlatform::CScopedClock scoped(clock);
    SUnitLog log;
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    CMessageRecorder recorder;
    log.log->AddMessageEntry(CDateTime(kNow), CStr(u"one"), 1);
    log.log->AddMessageEntry(CDateTime(kNow), CStr(u"two"), 1);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EndSelfChild();
}

} // namespace
