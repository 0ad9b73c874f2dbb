// A unit's diagnostic schedule: its record in the unit's file, the run flags over the entries'
// windows in two time zones, the monthly day, the prompt time-out as stored, the frequency folders
// and the copies of the tests made for a run.
#include "ScheduleTestRig.h"

#include "core/data/ByteStream.h"
#include "instrument/InstrumentSystemT300.h"
#include "service/document/ScrSampleInfo.h"
#include "service/schedule/ScheduleFolders.h"
#include "service/schedule/ScheduleStrings.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using NScheduleTest::LocalTime;
using NScheduleTest::Text;
using E = IScheduleDiagnostics;

// Drives the schedule record against files in the rig: a test fills a schedule, writes it, lets it
// go and opens a second one to see what the file kept. The time tests set the clock and ask which
// run flags or due entries follow. Entries are indexed by frequency, with 0 monthly and 2 daily,
// and the same index picks the folder for test copies. Times of day are kept as local times on 1
// January 1971, so the zone must be set before an entry is filled.
class ScheduleDataTest : public NScheduleTest::CScheduleRig {};

TEST_F(ScheduleDataTest, AFreshFileHoldsTheResetEntriesInA113ByteRecord) {
    ASSERT_FALSE(std::filesystem::exists(ScheduleFile().GetLocalPath()));
    {
        // The writer goes out of scope before the file is opened again, so the checks below see
        // what a second schedule read.
        auto schedule = MakeSchedule();
        ASSERT_TRUE(schedule->IsBound());
        EXPECT_EQ(schedule->GetSize(), CScrScheduleDiagnosticData::kFixedSize);
        ASSERT_TRUE(schedule->WriteToFile());
    }
    ASSERT_TRUE(std::filesystem::exists(ScheduleFile().GetLocalPath()));
    auto again = MakeSchedule();
    const std::time_t reset = LocalTime(1971, 1, 1, 0, 0, 0);
    EXPECT_EQ(CScrScheduleDiagnosticData::ResetTime(), reset);
    // A reset entry is not all zeros: its two times are midnight of 1 January 1971 local time and
    // its time-out is 15, while the list, prompt and run flag are empty or off.
    for (int k = 0; k < E::kEntries; ++k) {
        const SScheduleEntry& entry = again->GetEntry(k);
        EXPECT_EQ(entry.start, reset) << k;
        EXPECT_EQ(entry.end, reset) << k;
        EXPECT_TRUE(entry.tests.empty()) << k;
        EXPECT_EQ(entry.prompt, 0) << k;
        EXPECT_EQ(entry.promptTimeout, 15) << k;
        EXPECT_FALSE(again->GetRunFlag(k)) << k;
    }
    EXPECT_EQ(again->GetFrequency(), 0);
    EXPECT_EQ(again->GetDayOfWeek(), 0);
    EXPECT_EQ(again->GetDayOfMonth(), 0);
    EXPECT_TRUE(again->IsEmpty());

    // The record field by field: the version, four entries, the trailer.
    std::stringstream bytes;
    ASSERT_NE(again->Write(bytes), 0);
    const std::string record = bytes.str();
    // One version byte, four entries of 26 bytes (two 8-byte times, a 4-byte test count, three
    // 2-byte numbers) and an 8-byte trailer give 1 + 4 * 26 + 8 = 113.
    ASSERT_EQ(record.size(), 113u);
    EXPECT_EQ(record[0], 1);
    std::istringstream in(record.substr(1));
    for (int k = 0; k < E::kEntries; ++k) {
        // The start values differ from the expected ones, 9 where 0 should come and 0 where 15 or
        // a time should, so a read that stores nothing is noticed.
        std::int64_t start = 0, end = 0;
        DWORD count = 9;
        short prompt = 9, timeout = 0, flag = 9;
        ASSERT_TRUE(NStream::Read(in, start) && NStream::Read(in, end) && NStream::Read(in, count));
        ASSERT_TRUE(NStream::Read(in, prompt) && NStream::Read(in, timeout) && NStream::Read(in, flag));
        EXPECT_EQ(start, reset);
        EXPECT_EQ(end, reset);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(prompt, 0);
        EXPECT_EQ(timeout, 15);
        EXPECT_EQ(flag, 0);
    }
    std::int32_t frequency = 9;
    WORD dayOfWeek = 9, dayOfMonth = 9;
    ASSERT_TRUE(NStream::Read(in, frequency) && NStream::Read(in, dayOfWeek) &&
                NStream::Read(in, dayOfMonth));
    EXPECT_EQ(frequency, 0);
    EXPECT_EQ(dayOfWeek, 0);
    EXPECT_EQ(dayOfMonth, 0);
}

TEST_F(ScheduleDataTest, AScheduleWithTestsComesBackAsItWasWritten) {
    const CFileSpec a = Spec("a.SVT"), b = Spec("sub/b.SVT"), c = Spec("c.SVT");
    std::size_t size = 0;
    {
        auto schedule = MakeSchedule();
        SScheduleEntry& daily = schedule->EditEntry(E::kDaily);
        daily.start = LocalTime(1971, 1, 1, 8, 0, 0);
        daily.end = LocalTime(1971, 1, 1, 9, 30, 15);
        daily.tests = {a, b};
        daily.prompt = 1;
        daily.promptTimeout = 45;
        SScheduleEntry& weekly = schedule->EditEntry(E::kWeekly);
        // This window runs over midnight. Both times carry the same date, so an end earlier than
        // the start is how such a window is written down.
        weekly.start = LocalTime(1971, 1, 1, 22, 0, 0);
        weekly.end = LocalTime(1971, 1, 1, 2, 0, 0);
        weekly.tests = {c};
        weekly.promptTimeout = 60;
        schedule->SetRunFlag(E::kWeekly, true);
        schedule->Frequency() = 2;
        schedule->SetDayOfWeek(3);
        // Days are stored from zero, so 29 stands for the 30th.
        schedule->SetDayOfMonth(29);
        size = schedule->GetSize();
        EXPECT_EQ(size, 113 + a.GetSize() + b.GetSize() + c.GetSize());
        ASSERT_TRUE(schedule->WriteToFile());
    }
    auto again = MakeSchedule();
    EXPECT_EQ(again->GetSize(), size);
    const SScheduleEntry& daily = again->GetEntry(E::kDaily);
    EXPECT_EQ(daily.start, LocalTime(1971, 1, 1, 8, 0, 0));
    EXPECT_EQ(daily.end, LocalTime(1971, 1, 1, 9, 30, 15));
    EXPECT_EQ(daily.tests, (std::vector<CFileSpec>{a, b}));
    EXPECT_TRUE(again->IsPromptEnabled(E::kDaily));
    EXPECT_EQ(daily.promptTimeout, 45);
    EXPECT_EQ(again->GetTestCount(E::kWeekly), 1);
    EXPECT_EQ(again->GetEntry(E::kWeekly).tests.front(), c);
    EXPECT_FALSE(again->IsPromptEnabled(E::kWeekly));
    EXPECT_EQ(again->GetEntry(E::kWeekly).promptTimeout, 60);
    EXPECT_TRUE(again->GetRunFlag(E::kWeekly));
    EXPECT_FALSE(again->GetRunFlag(E::kDaily));
    EXPECT_EQ(again->GetTestCount(E::kMonthly), 0);
    EXPECT_EQ(again->GetFrequency(), 2);
    EXPECT_EQ(again->GetDayOfWeek(), 3);
    EXPECT_EQ(again->GetDayOfMonth(), 29);
    EXPECT_FALSE(again->IsEmpty());

    // Read again, the file's schedule replaces what was changed and not written.
    again->EditEntry(E::kDaily).tests.clear();
    again->SetRunFlag(E::kDaily, true);
    ASSERT_TRUE(again->ReadFromFile());
    EXPECT_EQ(again->GetTestCount(E::kDaily), 2);
    EXPECT_FALSE(again->GetRunFlag(E::kDaily));

    // Reset and once: the entry goes back to its reset state with its run flag.
    again->EditEntry(E::kOnce) = daily;
    // The copied entry brings two tests, a time-out of 45 and a start of 08:00, so the checks
    // after the clearing look at values that had to change.
    again->SetRunFlag(E::kOnce, true);
    again->ClearOnceEntry();
    EXPECT_EQ(again->GetTestCount(E::kOnce), 0);
    EXPECT_FALSE(again->GetRunFlag(E::kOnce));
    EXPECT_EQ(again->GetEntry(E::kOnce).promptTimeout, 15);
    EXPECT_EQ(again->GetEntry(E::kOnce).start, CScrScheduleDiagnosticData::ResetTime());
    again->ResetEntry(E::kWeekly);
    EXPECT_FALSE(again->GetRunFlag(E::kWeekly));
    EXPECT_EQ(again->GetTestCount(E::kWeekly), 0);
    EXPECT_EQ(again->GetTestCount(E::kDaily), 2);
}

// The accepted range is 1 to 60 with both ends in it: 0, -5 and 61 come back as the default of 15,
// while 1, 30 and 60 come back as they were.
TEST_F(ScheduleDataTest, AStoredTimeOutOutsideOneToSixtyMinutesReadsAsFifteen) {
    struct SCase {
        int stored;
        int read;
    };
    for (const SCase c :
         {SCase{0, 15}, SCase{-5, 15}, SCase{61, 15}, SCase{1, 1}, SCase{60, 60}, SCase{30, 30}}) {
        {
            auto schedule = MakeSchedule();
            schedule->EditEntry(E::kDaily).promptTimeout = c.stored;
            ASSERT_TRUE(schedule->WriteToFile());
        }
        auto again = MakeSchedule();
        EXPECT_EQ(again->GetEntry(E::kDaily).promptTimeout, c.read) << c.stored;
        EXPECT_EQ(again->GetEntry(E::kMonthly).promptTimeout, 15) << c.stored;
    }
}

TEST_F(ScheduleDataTest, AFileThatCannotBeBoundKeepsTheClearedScheduleAndSaysSo) {
    // A folder with the file's name makes the binding fail even for a user whom file permissions
    // do not hold back.
    std::filesystem::create_directories(ScheduleFile().GetLocalPath());
    auto schedule = MakeSchedule();
    EXPECT_FALSE(schedule->IsBound());
    // A schedule without its file still has the reset values in memory, so its entries can be
    // read; writing and reading the file answer false.
    EXPECT_TRUE(schedule->IsEmpty());
    EXPECT_EQ(schedule->GetEntry(E::kDaily).promptTimeout, 15);
    EXPECT_FALSE(schedule->WriteToFile());
    EXPECT_FALSE(schedule->ReadFromFile());
    const CStr expected(FormatFromResource(kIdsScheduleUnbound) % ScheduleFile().GetCompactPath(54).ToWide());
    // Either of the two status kinds will do. The lambda lists what was shown instead and runs
    // only on failure, since the streamed part is not evaluated otherwise.
    EXPECT_TRUE(messages.Saw(UMK_STATUS_ONCE, expected) || messages.Saw(UMK_STATUS, expected)) << [&] {
        std::string all;
        for (const auto& [kind, text] : messages.shown)
            all += std::to_string(kind) + ": " + text.GetNarrow() + "\n";
        return all + " wanted " + expected.GetNarrow();
    }();
}

// The run flags over both window kinds, at times before, inside and after the window, in a zone
// without daylight saving and in one on the day its clocks go forward (02:00 becomes 03:00).
TEST_F(ScheduleDataTest, ARunFlagGoesOnlyOnceTheTimeOfDayLiesOutsideItsWindow) {
    struct SCase {
        int startHour, endHour;
        int hour, minute, second;
        bool cleared;
    };
    // Both ends belong to the window: with 08:00-09:00 the flag stays at 09:00:00 and goes at
    // 09:00:01. An end earlier than the start means the evening from 22:00 and the morning up to
    // 02:00, so 00:30 is inside and 12:00 outside. The hour after 02:00 does not exist in the
    // second zone on the day used, so the cases step from 01:59:59 to 03:00:01.
    const SCase cases[] = {
        // 08:00-09:00
        {8, 9, 7, 59, 59, true},
        {8, 9, 8, 0, 0, false},
        {8, 9, 8, 30, 0, false},
        {8, 9, 9, 0, 0, false},
        {8, 9, 9, 0, 1, true},
        {8, 9, 23, 0, 0, true},
        // 22:00-02:00 over midnight
        {22, 2, 21, 59, 59, true},
        {22, 2, 22, 0, 0, false},
        {22, 2, 23, 0, 0, false},
        {22, 2, 0, 30, 0, false},
        {22, 2, 1, 0, 0, false},
        {22, 2, 1, 59, 59, false},
        {22, 2, 3, 0, 1, true},
        {22, 2, 12, 0, 0, true},
    };
    // POSIX zone rules: plain UTC, and a zone one hour ahead that goes to summer time on the last
    // Sunday of March at 02:00 and back on the last Sunday of October at 03:00.
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        const NScheduleTest::CScopedTimeZone scopedZone(zone);
        auto schedule = MakeSchedule();
        for (const SCase& c : cases) {
            SScheduleEntry& entry = schedule->EditEntry(E::kDaily);
            // The window's date lies in winter time and the clock's may lie in summer time. In the
            // second zone 08:00 is 07:00 UTC in January 1971 but 06:00 UTC on the day tested, so
            // the comparison has to go by the local time of day; one by UTC would be an hour off.
            entry.start = LocalTime(1971, 1, 1, c.startHour, 0, 0);
            entry.end = LocalTime(1971, 1, 1, c.endHour, 0, 0);
            entry.tests = {Spec("a.SVT")};
            schedule->SetRunFlag(E::kDaily, true);
            // 29 March 2026: the day the second zone's clocks go forward.
            clock.SetTime(LocalTime(2026, 3, 29, c.hour, c.minute, c.second));
            schedule->ClearPassedRunFlags();
            EXPECT_EQ(!schedule->GetRunFlag(E::kDaily), c.cleared)
                << zone << " " << c.startHour << "-" << c.endHour << " at " << c.hour << ":" << c.minute
                << ":" << c.second;
        }
    }
}

TEST_F(ScheduleDataTest, ARunFlagSetInsideAnOvernightWindowStaysUntilItsEnd) {
    const NScheduleTest::CScopedTimeZone scopedZone("CET-1CEST,M3.5.0,M10.5.0/3");
    auto schedule = MakeSchedule();
    SScheduleEntry& entry = schedule->EditEntry(E::kDaily);
    entry.start = LocalTime(1971, 1, 1, 22, 0, 0);
    entry.end = LocalTime(1971, 1, 1, 2, 0, 0);
    entry.tests = {Spec("a.SVT")};
    clock.SetTime(LocalTime(2026, 3, 28, 22, 30, 0));
    schedule->SetRunFlag(E::kDaily, true);
    // Through the night of the change, the hour from 02:00 to 03:00 does not exist.
    for (std::time_t t = clock.Now(); t <= LocalTime(2026, 3, 29, 1, 59, 59); t += 600) {
        // Steps of 600 seconds from 22:30 to 01:50 give 21 checks, across midnight and the change
        // of date. The next step is the moment the clocks show 03:00, which lies past the loop's
        // limit.
        clock.SetTime(t);
        schedule->ClearPassedRunFlags();
        ASSERT_TRUE(schedule->GetRunFlag(E::kDaily)) << t;
    }
    // Two seconds of real time after 01:59:59, although the clock shows an hour more. The flag
    // must go here, so the missing hour may not prolong the window.
    clock.SetTime(LocalTime(2026, 3, 29, 3, 0, 1));
    schedule->ClearPassedRunFlags();
    EXPECT_FALSE(schedule->GetRunFlag(E::kDaily));
}

// The stored day counts from zero and must match exactly. The 29th is not due although its number
// is the one stored, and in February, which has no 30th, the last day does not take its place.
TEST_F(ScheduleDataTest, DayOfMonthThirtyStoredAs29IsDueOnlyOnThe30th) {
    const NScheduleTest::CScopedTimeZone scopedZone("UTC0");
    {
        auto schedule = MakeSchedule();
        SScheduleEntry& monthly = schedule->EditEntry(E::kMonthly);
        monthly.start = LocalTime(1971, 1, 1, 0, 0, 0);
        monthly.end = LocalTime(1971, 1, 1, 23, 59, 59);
        monthly.tests = {Spec("a.SVT")};
        schedule->SetDayOfMonth(29);
        ASSERT_TRUE(schedule->WriteToFile());
    }
    CInstrumentSystemT300 unit(nullptr);
    unit.SetScheduleData(MakeSchedule(), nullptr);
    struct SDay {
        int year, month, day;
        bool due;
    };
    for (const SDay d : {SDay{2026, 3, 29, false}, SDay{2026, 3, 30, true}, SDay{2026, 3, 31, false},
                         SDay{2026, 4, 30, true}, SDay{2026, 2, 28, false}, SDay{2026, 3, 1, false},
                         SDay{2026, 4, 29, false}})
        EXPECT_EQ(unit.IsScheduleDue(E::kMonthly, LocalTime(d.year, d.month, d.day, 12, 0, 0)), d.due)
            << d.year << "-" << d.month << "-" << d.day;
}

TEST_F(ScheduleDataTest, TheFoldersOfTheFourFrequenciesExistAfterTheyAreMade) {
    CreateScheduleFolders();
    const std::string userDiag = FolderOf(kScheduleFolderEntry);
    for (const char* name : {"Monthly", "Weekly", "Daily", "Once"})
        EXPECT_TRUE(std::filesystem::is_directory(userDiag + "/" + name)) << name;
    auto schedule = MakeSchedule();
    // The frequency picks the folder, 2 giving Daily. The values 4, one past the last, and -1 give
    // an empty path, which a caller must be ready for.
    schedule->Frequency() = 2;
    CFileSpec daily;
    daily.SetFolder(schedule->GetTestFilePath());
    EXPECT_EQ(daily.GetLocalFolder(), userDiag + "/Daily/");
    schedule->Frequency() = 4;
    EXPECT_TRUE(schedule->GetTestFilePath().IsEmpty());
    schedule->Frequency() = -1;
    EXPECT_TRUE(schedule->GetTestFilePath().IsEmpty());
    // Made again, nothing changes and nothing fails.
    CreateScheduleFolders();
    EXPECT_TRUE(std::filesystem::is_directory(userDiag + "/Once"));
}

TEST_F(ScheduleDataTest, AUnitStartsWithItsScheduleFileAndTheFrequencyFolders) {
    ASSERT_FALSE(ScheduleFile().FileExists());
    {
        // The first start finds no file and makes it along with the folders. The block ends before
        // the second start, which then reads from the file.
        auto schedule = OpenUnitSchedule(config);
        ASSERT_NE(schedule, nullptr);
        EXPECT_TRUE(schedule->IsBound());
        EXPECT_TRUE(ScheduleFile().FileExists());
        for (const char* name : {"Monthly", "Weekly", "Daily", "Once"})
            EXPECT_TRUE(std::filesystem::is_directory(FolderOf(kScheduleFolderEntry) + "/" + name)) << name;
        schedule->EditEntry(E::kWeekly).tests = {Spec("a.SVT")};
        schedule->SetDayOfWeek(5);
        ASSERT_TRUE(schedule->WriteToFile());
    }
    // The next start reads what is there and writes nothing over it.
    const auto written = std::filesystem::last_write_time(ScheduleFile().GetLocalPath());
    // The modification time was taken after the first schedule was gone, so a write at its end
    // could not be mistaken for one by this second start.
    auto again = OpenUnitSchedule(config);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetEntry(E::kWeekly).tests, std::vector<CFileSpec>{Spec("a.SVT")});
    EXPECT_EQ(again->GetDayOfWeek(), 5);
    EXPECT_EQ(std::filesystem::last_write_time(ScheduleFile().GetLocalPath()), written);
    EXPECT_EQ(OpenUnitSchedule(nullptr), nullptr);
}

TEST_F(ScheduleDataTest, ATestIsCopiedUnderAUniqueNameIntoTheFrequencysFolder) {
    CreateScheduleFolders();
    const CFileSpec quick = InstallTemplate("QuickCheck.SVT");
    auto schedule = MakeSchedule();
    schedule->Frequency() = E::kDaily;
    EXPECT_EQ(schedule->GetTestDescription(quick), catalogue.GetFileAttribute(quick, 4));
    EXPECT_FALSE(schedule->GetTestDescription(quick).IsEmpty());
    // The number is passed by reference and goes up with a copy made, not with a failed try: it is
    // 2 after the two copies and still 2 after the missing and the garbage file. Two copies of the
    // same test get different names.
    int running = 0;
    const CFileSpec first = schedule->PrepareTestCopy(quick, running, Text("DEM1"));
    const CFileSpec second = schedule->PrepareTestCopy(quick, running, Text("DEM1"));
    ASSERT_FALSE(first.IsNull());
    ASSERT_FALSE(second.IsNull());
    EXPECT_NE(first, second);
    EXPECT_EQ(running, 2);
    for (const CFileSpec& copy : {first, second}) {
        EXPECT_TRUE(copy.IsRegularFile());
        EXPECT_EQ(std::filesystem::path(copy.GetLocalPath()).parent_path().filename(), "Daily");
        // find answers 0 when the text stands at the very start, so this checks the beginning of
        // the name and leaves the rest open, where the two copies differ.
        EXPECT_EQ(std::string(copy.GetFileName().GetNarrow()).find("QCDEM1"), 0u)
            << copy.GetFileName().GetNarrow();
        // The copy is the test: it opens whole, with the template's information.
        auto test = std::make_unique<CScrSample>(0, &catalogue, copy, HUB_READ, false);
        // Bound and undamaged show that the copy can be read as a test; the value of 60 shows that
        // the template's contents came along.
        ASSERT_TRUE(test->IsBound());
        EXPECT_FALSE(test->IsDamaged());
        EXPECT_EQ(test->GetInfo()->TestValue, 60);
    }
    EXPECT_TRUE(quick.IsRegularFile());

    // A missing test and a file that is no test give no copy.
    EXPECT_TRUE(schedule->PrepareTestCopy(Spec("missing.SVT"), running, Text("DEM1")).IsNull());
    std::ofstream(PathOf("garbage.SVT")) << "not a test file";
    EXPECT_TRUE(schedule->PrepareTestCopy(Spec("garbage.SVT"), running, Text("DEM1")).IsNull());
    EXPECT_EQ(running, 2);
    // A copy that cannot be written: the folder is read-only to the user running the copy.
    std::filesystem::remove_all(FolderOf(kScheduleFolderEntry) + "/Daily");
    // With a plain file in the folder's place nothing can be created under that path.
    std::ofstream(FolderOf(kScheduleFolderEntry) + "/Daily") << "a file where the folder should be";
    EXPECT_TRUE(schedule->PrepareTestCopy(quick, running, Text("DEM1")).IsNull());
}

} // namespace
