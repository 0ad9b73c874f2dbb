// The sample list of an SPC report: its stream (both versions), the run's collection through the
// maker one sample per idle step, the display order and the x positions of every x-axis type.
#include "spc/report/SPCSampleList.h"
#include "core/data/ByteStream.h"
#include "core/storage/FileSpec.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/TextCodec.h"
#include "spc/report/SPCBuildTable.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/report/PlantedMaker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

using NSPCReportTest::CPlantedMaker;
using NSPCReportTest::SPlanted;

// Tests a sample list in two ways: as a stream, where bytes are built by hand and read into a list
// that already holds other content, and as the result of a run. For a run, the fixture plants
// samples in a fake maker, steps the build job until it returns null and then asks the list for
// order, positions and values. Files are stored in the order they were added, while positions,
// values and axis membership go by displayed row, with GetDisplayedFile linking the two. The order
// is settled by the run, so the checks on it come after Run.
CFileSpec SpecOf(const std::string& path) {
    return NCatalogueTest::SpecOf(path);
}

std::string Written(CBaseDataContainer& item) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(item.Write(os), 0);
    return os.str();
}

TEST(SPCSampleListStream, TwoFilesRoundTripAsVersion2) {
    CSPCSampleList list(nullptr);
    list.AddSampleFile(SpecOf("/lab/a.SMP"));
    list.AddSampleFile(SpecOf("/lab/b.SMP"));
    list.SetFolderMode(0);
    const std::string bytes = Written(list);
    EXPECT_EQ(list.GetSize(), bytes.size());

    // Version 2, folder mode, then the file table: version 1, count, 0, the default, the files.
    CFileSpec empty;
    CFileSpec a = SpecOf("/lab/a.SMP");
    CFileSpec b = SpecOf("/lab/b.SMP");
    // The length 8 is needed because the literal contains zero bytes; without it the string would
    // end after the first byte. The bytes are version 2, two for folder mode 0, table version 1,
    // then the count 2 and the 0.
    std::string expected = std::string("\x02\x00\x00\x01\x02\x00\x00\x00", 8);
    expected += Written(empty) + Written(a) + Written(b);
    EXPECT_EQ(bytes, expected);

    CSPCSampleList back(nullptr);
    // Set to the opposite of the stored 0, so the flag checked below must come from the stream.
    back.SetFolderMode(1);
    std::istringstream is(bytes);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetSampleCount(), 2);
    EXPECT_EQ(back.GetSampleFile(0).GetPath(), a.GetPath());
    EXPECT_EQ(back.GetSampleFile(1).GetPath(), b.GetPath());
    EXPECT_EQ(back.GetFolderMode(), 0);
    // Beyond the count: the table's empty default.
    EXPECT_TRUE(back.GetSampleFile(2).GetPath().IsEmpty());

    // Each shorter prefix has to be refused, even into a list that already holds a file.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CSPCSampleList damaged(nullptr);
        damaged.AddSampleFile(a);
        std::istringstream part(bytes.substr(0, cut));
        EXPECT_EQ(damaged.Read(part), 0);
    }
}

TEST(SPCSampleListStream, AnEmptyListInFolderModeRoundTrips) {
    CSPCSampleList list(nullptr);
    list.SetFolderMode(1);
    const std::string bytes = Written(list);
    EXPECT_EQ(list.GetSize(), bytes.size());
    CSPCSampleList back(nullptr);
    // This file must be gone after reading: the stored list replaces the old content and is not
    // appended to it.
    back.AddSampleFile(SpecOf("/lab/x.SMP"));
    std::istringstream is(bytes);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetSampleCount(), 0);
    EXPECT_EQ(back.GetFolderMode(), 1);
}

TEST(SPCSampleListStream, AVersion1ListDropsItsTextAndIsWrittenAsVersion2) {
    CSPCSampleList current(nullptr);
    current.AddSampleFile(SpecOf("/lab/a.SMP"));
    current.SetFolderMode(1);
    const std::string v2 = Written(current);
    // Version 1: the same with a text after the folder-mode flag.
    std::ostringstream text(std::ios::binary);
    CStr(u"old text").Write(text);
    std::string v1 = v2;
    v1[0] = 1;
    // Offset 3 is just behind the version byte and the two bytes of the flag.
    v1.insert(3, text.str());

    CSPCSampleList back(nullptr);
    std::istringstream is(v1);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetSampleCount(), 1);
    EXPECT_EQ(back.GetFolderMode(), 1);
    // Writing the list again gives the version 2 bytes exactly, so neither the old text nor the
    // old version number is carried along.
    EXPECT_EQ(Written(back), v2);
}

TEST(SPCSampleListStream, AStoredXAxisTypeOutsideTheKnownOnesIsTakenAs0) {
    EXPECT_EQ(CSPCSampleList::SortFromStored(7), CSPCSampleList::kSortByTime);
    EXPECT_EQ(CSPCSampleList::SortFromStored(-1), CSPCSampleList::kSortByTime);
    EXPECT_EQ(CSPCSampleList::SortFromStored(4), CSPCSampleList::kSortDays);
}

class SPCSampleListRunTest : public ::testing::Test {
protected:
    // The time zone is set for the whole process, and tzset makes the C library take it up, so
    // dates do not depend on the machine the test runs on.
    SPCSampleListRunTest() : list(nullptr, CFileSpec::NullSpec()), samples(&maker) {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Registers the sample with the maker and adds its file to the list. A file added to the list
    // alone stands for one that cannot be opened.
    void Plant(const std::string& path, std::time_t time, std::map<short, double> values = {{100, 1.0}}) {
        maker.samples[path] = SPlanted{time, std::move(values), CStr(), CStr()};
        samples.AddSampleFile(SpecOf(path));
    }
    // The whole collection through the job, one step per idle pass; the number of steps.
    int Run(CSPCSampleList::ESort sort, std::initializer_list<short> ids = {100}) {
        // The order of the ids fixes the column numbers that HasValue and GetValue take later.
        auto variables = std::make_unique<CT3SPCVarTable>();
        for (short id : ids)
            variables->AddCopy(CT3SPCVariable(id, 0, 0));
        CInteruptFunc* job = CreateBuildJob(samples, std::move(variables), sort, false, false, list);
        int steps = 0;
        // Step hands back the job to go on with, or null at the end; the call that returns null is
        // counted too. The limit of 1000 turns a job that never ends into a failed count instead
        // of a hang.
        while (job && steps < 1000) {
            job = job->Step();
            ++steps;
        }
        return steps;
    }
    // The axis type is passed separately from the run's, so one run can be asked for its positions
    // on several axes.
    std::vector<double> Positions(CSPCSampleList::ESort sort) const {
        std::vector<double> x;
        for (WORD i = 0; i < samples.GetSampleCount(); ++i)
            x.push_back(samples.GetXPosition(sort, i));
        return x;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (WORD i = 0; i < samples.GetSampleCount(); ++i)
            names.push_back(samples.GetSampleFile(samples.GetDisplayedFile(i)).GetLocalPath());
        return names;
    }

    // Declared before the list that points to it, so it is destroyed after that list.
    CPlantedMaker maker;
    CT3SPCVarList list;
    CSPCSampleList samples;
};

constexpr std::time_t kTen = 1700042400; // a day at 10:00 UTC

TEST_F(SPCSampleListRunTest, OneSamplePerStepThenTheOrder) {
    Plant("/lab/c.SMP", kTen + 3600);
    Plant("/lab/a.SMP", kTen);
    Plant("/lab/b.SMP", kTen + 1800);
    // One step for each of the three samples and two more to finish.
    EXPECT_EQ(Run(CSPCSampleList::kSortMinutes), 3 + 2);
    EXPECT_EQ(maker.made, 3);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/lab/a.SMP", "/lab/b.SMP", "/lab/c.SMP"}));
    // Counting starts at 1 with the earliest sample: 1800 s later is 30 minutes, giving 31, and
    // 3600 s gives 61. In days the same gaps are 1800/86400 and 3600/86400 above 1.
    EXPECT_EQ(Positions(CSPCSampleList::kSortMinutes), (std::vector<double>{1, 31, 61}));
    EXPECT_EQ(Positions(CSPCSampleList::kSortDays),
              (std::vector<double>{1, 1 + 1800.0 / 86400, 1 + 3600.0 / 86400}));
    EXPECT_EQ(Positions(CSPCSampleList::kSortByTime), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(samples.GetEarliestTime(), kTen);
    EXPECT_EQ(samples.GetLatestTime(), kTen + 3600);
}

TEST_F(SPCSampleListRunTest, TheDateAsAYearWithItsFraction) {
    Plant("/lab/a.SMP", 63072000);
    // The first time is 730 days after 1970, midnight on 1 January 1972. Adding 365.25 days
    // reaches only 31 December, 06:00, as 1972 is a leap year, yet 1973.0 is expected: the
    // fraction is taken over a year of 365.25 days, not the calendar's length.
    Plant("/lab/b.SMP", 63072000 + static_cast<std::time_t>(365.25 * 86400));
    Run(CSPCSampleList::kSortDate);
    EXPECT_EQ(Positions(CSPCSampleList::kSortDate), (std::vector<double>{1972.0, 1973.0}));
}

// An undated sample still sorts first, but a time axis counts from the earliest dated sample and
// has no place for it: it is named for the closing message. A numbered axis places every sample.
TEST_F(SPCSampleListRunTest, AnUndatedSampleHasNoPlaceOnATimeAxisAndIsNamed) {
    Plant("/lab/a.SMP", kTen);
    Plant("/lab/b.SMP", 0);
    Plant("/lab/c.SMP", kTen + 86400);
    const std::vector<std::string> undated{
        NPlatform::Utf16ToUtf8(SpecOf("/lab/b.SMP").GetDisplayPath().Value())};
    // The third sample is 86400 s after the first dated one: 1440 minutes give 1441, one day gives
    // 2. On the numbered axis the undated sample takes position 1, which moves the dated ones to 2
    // and 3.
    const struct {
        CSPCSampleList::ESort sort;
        std::vector<double> dated; // positions 1 and 2
        bool onAxis;
    } cases[] = {
        {CSPCSampleList::kSortMinutes, {1.0, 1441.0}, false},
        {CSPCSampleList::kSortDays, {1.0, 2.0}, false},
        {CSPCSampleList::kSortByTime, {2.0, 3.0}, true},
    };
    // The same list is run again for each case. The last one expects no names after two runs that
    // reported one, so a run must not keep the names of the run before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        Run(c.sort);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"/lab/b.SMP", "/lab/a.SMP", "/lab/c.SMP"}));
        EXPECT_EQ(samples.IsOnAxis(c.sort, 0), c.onAxis);
        EXPECT_TRUE(samples.IsOnAxis(c.sort, 1));
        EXPECT_EQ(samples.GetXPosition(c.sort, 1), c.dated[0]);
        EXPECT_EQ(samples.GetXPosition(c.sort, 2), c.dated[1]);
        std::vector<std::string> named;
        for (const CStr& file : samples.GetUndatedOnTimeAxis())
            named.push_back(NPlatform::Utf16ToUtf8(file.Value()));
        EXPECT_EQ(named, c.onAxis ? std::vector<std::string>{} : undated);
    }
    // The date as a year: no 1970 for the undated sample, which is off the axis.
    Run(CSPCSampleList::kSortDate);
    EXPECT_FALSE(samples.IsOnAxis(CSPCSampleList::kSortDate, 0));
    // The span counts only the samples with a time.
    EXPECT_EQ(samples.GetEarliestTime(), kTen);
    EXPECT_EQ(samples.GetLatestTime(), kTen + 86400);
}

TEST_F(SPCSampleListRunTest, EqualTimesKeepTheListsOrder) {
    // The names are in neither rising nor falling order, so breaking ties by name would show.
    for (const char* name : {"/lab/e.SMP", "/lab/d.SMP", "/lab/f.SMP", "/lab/a.SMP"})
        Plant(name, kTen);
    Run(CSPCSampleList::kSortByTime);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/lab/e.SMP", "/lab/d.SMP", "/lab/f.SMP", "/lab/a.SMP"}));
}

TEST_F(SPCSampleListRunTest, ByNameOrdersByTheFullPathInTheLocalesCollation) {
    Plant("/lab/b/x.SMP", kTen);
    Plant("/lab/B/a.SMP", kTen + 1);
    Plant("/lab/a/z.SMP", kTen + 2);
    Run(CSPCSampleList::kSortByName);
    std::vector<std::string> expected = {"/lab/b/x.SMP", "/lab/B/a.SMP", "/lab/a/z.SMP"};
    const NPlatform::ILocale& locale = NPlatform::CurrentLocale();
    // The expected order is worked out with the current locale because collation differs between
    // systems; a fixed list would hold only on some of them.
    std::stable_sort(expected.begin(), expected.end(), [&locale](const std::string& a, const std::string& b) {
        return locale.Compare(SpecOf(a).GetPath().Value(), SpecOf(b).GetPath().Value(), false) < 0;
    });
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Positions(CSPCSampleList::kSortByName), (std::vector<double>{1, 2, 3}));
}

// A file that cannot be opened keeps its row without time or values; the others are read.
TEST_F(SPCSampleListRunTest, AMissingSampleKeepsAnEmptyRow) {
    Plant("/lab/a.SMP", kTen, {{100, 1.5}, {121, 100.4}});
    samples.AddSampleFile(SpecOf("/lab/gone.SMP"));
    // Has no value for 100, so row 2 is empty in column 0 although its file was read.
    Plant("/lab/c.SMP", kTen + 60, {{121, 99.6}});
    EXPECT_EQ(Run(CSPCSampleList::kSortByTime, {100, 121}), 3 + 2);
    ASSERT_EQ(samples.GetVariableCount(), 2);
    EXPECT_EQ(samples.GetVariable(0)->GetId(), 100);
    // An index past the last variable gives a variable with id 0, not a null pointer.
    EXPECT_EQ(samples.GetVariable(5)->GetId(), 0);
    // The missing sample has no time and so comes first.
    EXPECT_EQ(Shown()[0], "/lab/gone.SMP");
    EXPECT_FALSE(samples.HasValue(0, 0));
    EXPECT_FALSE(samples.HasValue(0, 1));
    EXPECT_TRUE(samples.HasValue(1, 0));
    EXPECT_EQ(samples.GetValue(1, 0), 1.5);
    EXPECT_FALSE(samples.HasValue(2, 0));
    // As the sample holds it: not pulled onto the format's limits.
    EXPECT_EQ(samples.GetValue(1, 1), 100.4);
    EXPECT_EQ(samples.GetValue(2, 1), 99.6);
    // There are only two columns, so asking for column 2 answers false.
    EXPECT_FALSE(samples.HasValue(1, 2));
}

TEST_F(SPCSampleListRunTest, WithoutAMakerEverySampleIsSkipped) {
    CSPCSampleList orphan(nullptr);
    orphan.AddSampleFile(SpecOf("/lab/a.SMP"));
    auto variables = std::make_unique<CT3SPCVarTable>();
    variables->AddCopy(CT3SPCVariable(100, 0, 0));
    orphan.StartRun(std::move(variables));
    EXPECT_FALSE(orphan.CollectSample(0, list, false, false));
    // Index 1 is past the only file; the call reports false just like the sample that could not be
    // made.
    EXPECT_FALSE(orphan.CollectSample(1, list, false, false));
    EXPECT_FALSE(orphan.HasValue(0, 0));
}

TEST_F(SPCSampleListRunTest, AnEmptyListFinishesInTwoSteps) {
    EXPECT_EQ(Run(CSPCSampleList::kSortByTime), 3);
    // With no dated sample the earliest time is 0.
    EXPECT_EQ(samples.GetEarliestTime(), 0);
}

} // namespace
