// The calibration data file: its 547-byte body, the defaults and their derived values, dates,
// the point indexes, and what a missing or damaged file leaves.
#include "CalTestSupport.h"

#include "core/storage/SubsetFile.h"
#include "instrument/cal/CalData.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using NCalTest::CUnitHome;
using NCalTest::CWindowMessages;

class CCountingObserver : public CCalDataNotify {
public:
    void OnCalDataChanged() override { ++calls; }
    int calls = 0;
};

// The check is an EXPECT because a fatal ASSERT returns without a value and so does not compile in
// a function that returns a string. A failed write is reported and the bytes written so far still
// come back.
std::string Serialise(CCalData& data) {
    std::ostringstream out;
    EXPECT_NE(data.Write(out), 0);
    return out.str();
}

// The size adds up as 1 version byte, 13 item records of 24 bytes (two 32-bit counts, two doubles)
// and 13 dates of 18 bytes: 1 + 312 + 234 = 547. The dates therefore start at 313.
TEST(CalDataTest, TheBodyIs547BytesInItemThenDateOrderAndReadsBackWhole) {
    CUnitHome home;
    CCalData data(home.config, nullptr);
    data.SetPoint(3, 0, -5, 1.25);
    // Extreme inputs: the largest positive 32-bit count, and a value that a float could not hold,
    // so narrowing either one on the way to the file would show.
    data.SetPoint(3, 1, 0x7FFFFFFF, 1e300);
    data.SetPoint(12, 2, 22222, 21.5);
    data.SetDate(3, 1'700'000'000);
    const std::string bytes = Serialise(data);
    ASSERT_EQ(bytes.size(), 547u);
    EXPECT_EQ(bytes[0], 1) << "version";
    // Item 3's record at 1 + 3 * 24: count A -5 little-endian.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1 + 72]), 0xFB);
    // Byte 76 is the top byte of the same count. -5 is 0xFFFFFFFB, so the low byte FB comes first
    // and FF last.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1 + 75]), 0xFF);
    // Item 0's date is not set: nine zero words at 313.
    EXPECT_EQ(bytes.substr(313, 18), std::string(18, '\0'));
    // Item 3's date lies at 313 + 54 = 367. Together with the zero check on item 0 this shows that
    // a date goes to its own item's place.
    EXPECT_NE(bytes.substr(313 + 3 * 18, 18), std::string(18, '\0'));

    ASSERT_TRUE(data.WriteToFile());
    // Declared before the data that holds a pointer to it, so it is destroyed after it.
    CCountingObserver observer;
    CCalData again(home.config, &observer);
    // The constructor has already read the file, so comparing the whole body covers all items at
    // once. The getters below then check that the bytes also reach the right item and point.
    EXPECT_EQ(Serialise(again), bytes);
    EXPECT_EQ(again.GetCounts(3, 1), 0x7FFFFFFF);
    EXPECT_EQ(again.GetValue(12, 0), 21.5) << "point index 2 is point A";
    EXPECT_EQ(again.GetDateSeconds(3), 1'700'000'000);
    EXPECT_FALSE(again.HasDate(4));
}

TEST(CalDataTest, TheFileHoldsTheOneSubsetOfType1062) {
    CUnitHome home;
    CCalData data(home.config, nullptr);
    ASSERT_TRUE(data.WriteToFile());
    const CFileSpec spec = home.config->GetCalibrationFileSpec();
    EXPECT_EQ(spec.GetLocalPath(), home.HardwarePath("calABC1.dat"));
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
    ASSERT_TRUE(file.IsValid());
    EXPECT_TRUE(file.GetSubsetTypes().contains(CCalData::kSubsetType));
}

TEST(CalDataTest, DefaultsGiveFullGainAndNoOffsetOnTheCapacitanceChannels) {
    CUnitHome home;
    CCalData data(home.config, nullptr);
    for (int item : {0, 1, 2, 3, 7, 8, 4, 5}) {
        SCOPED_TRACE(item);
        // Both outputs start at values the checks would reject, so a getter that returns true
        // without writing its result fails the test.
        double gain = 0.0;
        double offset = 1.0;
        ASSERT_TRUE(data.GetGain(item, gain));
        ASSERT_TRUE(data.GetOffset(item, offset));
        EXPECT_NEAR(gain, 100.0, 1e-9);
        EXPECT_NEAR(offset, 0.0, 1e-6);
        EXPECT_FALSE(data.HasDate(item));
    }
    double value = 0.0;
    EXPECT_FALSE(data.GetGain(6, value)) << "the servo has an offset only";
    EXPECT_TRUE(data.GetOffset(6, value));
    EXPECT_FALSE(data.GetOffset(11, value));
    EXPECT_FALSE(data.GetGain(12, value));
}

// The B points depend on the model: T410 and T415 share one pair of defaults, T420 and T430 the
// other. The gain still has to be 100 for each, so the reference it is measured against must
// follow the range as well.
TEST(CalDataTest, TheHighPressureDefaultsFollowTheRangeAndGiveFullGain) {
    struct SCase {
        const char* model;
        double item9B;
        double item10B;
        int item10Name;
    };
    for (const SCase& c : {SCase{"T410", 2750.0, 16500.0, 30083}, SCase{"T415", 2750.0, 16500.0, 30083},
                           SCase{"T420", 5000.0, 30000.0, 30080}, SCase{"T430", 5000.0, 30000.0, 30080}}) {
        SCOPED_TRACE(c.model);
        CUnitHome home("ABC1", c.model);
        CCalData data(home.config, nullptr);
        EXPECT_EQ(data.GetValue(9, 1), c.item9B);
        EXPECT_EQ(data.GetValue(10, 1), c.item10B);
        EXPECT_EQ(data.GetItemName(10), CStr(static_cast<UINT>(c.item10Name)));
        double gain = 0.0;
        ASSERT_TRUE(data.GetGain(9, gain));
        EXPECT_NEAR(gain, 100.0, 1e-6);
        ASSERT_TRUE(data.GetGain(10, gain));
        EXPECT_NEAR(gain, 100.0, 1e-6);
    }
}

TEST(CalDataTest, SlopesOfCountsNearTheTopOfTheRangeDoNotOverflow) {
    CUnitHome home;
    CCalData data(home.config, nullptr);
    // Counts read as unsigned: B - A spans more than a 32-bit signed difference can hold.
    data.SetPoint(0, 0, 10, 0.0);
    // As unsigned, -10 is 4294967286, so B - A is 4294967276. Taken as signed, the difference
    // would be -20 and the gain negative, which the check for a gain above zero catches.
    data.SetPoint(0, 1, -10, 100.0);
    double gain = 0.0;
    ASSERT_TRUE(data.GetGain(0, gain));
    // The divisor is the default slope, 135 / 76032: from 15.0 at 8448 counts to 150.0 at 84480.
    // The gain is the measured slope as a percentage of it, here about 0.0013.
    EXPECT_NEAR(gain, 100.0 / (4294967276.0) * 100.0 / 0.0017755681818181818, 1e-9);
    EXPECT_GT(gain, 0.0);
    // Equal counts: no slope, no division by zero.
    data.SetPoint(1, 1, data.GetCounts(1, 0), 150.0);
    ASSERT_TRUE(data.GetGain(1, gain));
    EXPECT_EQ(gain, 0.0);
}

// Items run from 0 to 12 and points from 0 to 2. Reads just outside give zero, a null date or an
// empty name, and writes there are dropped without touching a neighbouring record.
TEST(CalDataTest, PointIndexesAndItemsOutsideTheirRangeReadZeroAndChangeNothing) {
    CUnitHome home;
    CCalData data(home.config, nullptr);
    // The full body is kept so that a stray write anywhere in it is noticed, not just one in the
    // fields read back.
    const std::string before = Serialise(data);
    EXPECT_EQ(data.GetCounts(13, 0), 0);
    EXPECT_EQ(data.GetValue(-1, 0), 0.0);
    EXPECT_EQ(data.GetCounts(0, 3), 0);
    data.SetPoint(0, 3, 1, 1.0);
    data.SetPoint(13, 0, 1, 1.0);
    data.SetDate(13, 1000);
    EXPECT_EQ(Serialise(data), before);
    EXPECT_TRUE(data.GetDate(13).IsNull());
    EXPECT_TRUE(data.GetItemName(13).IsEmpty());
}

TEST(CalDataTest, ADateOfZeroOrBelowClearsTheItemsDate) {
    CUnitHome home;
    CCalData data(home.config, nullptr);
    for (std::int64_t cleared : {0LL, -1LL}) {
        // Each pass sets a real date first, otherwise the second pass would find the item already
        // cleared by the first and prove nothing.
        data.SetDate(5, 1'600'000'000);
        ASSERT_TRUE(data.HasDate(5));
        data.SetDate(5, cleared);
        EXPECT_FALSE(data.HasDate(5));
        // Clearing also has to reach the file form: item 5's 18 bytes at 313 + 90 = 403 are zero
        // again, as for an item that was not dated.
        EXPECT_EQ(Serialise(data).substr(313 + 5 * 18, 18), std::string(18, '\0'));
    }
}

TEST(CalDataTest, AMissingFileKeepsTheDefaultsQuietlyAndADamagedOneIsReported) {
    CUnitHome home;
    // Must exist before the data is constructed, because the constructor reads the file and any
    // message appears during that call.
    CWindowMessages messages;
    {
        CCalData data(home.config, nullptr);
        EXPECT_EQ(messages.shown.size(), 0u) << "a new unit has no file yet";
        EXPECT_EQ(data.GetCounts(4, 1), 175000);
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next constructor opens the file.
    std::ofstream(home.HardwarePath("calABC1.dat"), std::ios::binary) << "not a subset file at all";
    CCalData data(home.config, nullptr);
    EXPECT_EQ(data.GetCounts(4, 1), 175000);
    EXPECT_EQ(messages.Count(CCalData::kIdsReadFailed), 1);
}

TEST(CalDataTest, ADemonstrationUnitIsNotToldAboutADamagedFile) {
    CUnitHome home("DEM1", "T430");
    CWindowMessages messages;
    // The file name follows the serial number, so the damage has to go into calDEM1.dat to be the
    // file this unit reads.
    std::ofstream(home.HardwarePath("calDEM1.dat"), std::ios::binary) << "damaged";
    CCalData data(home.config, nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(CalDataTest, TheItemReportShowsNameDateValuesOffsetAndGain) {
    CUnitHome home;
    CCalData data(home.config, nullptr);
    std::u16string report;
    data.WriteItemReport(report, 0);
    // Item 0 has no date in a new unit, so the second line holds the no-date text in place of a
    // date.
    const std::u16string expectedStart =
        data.GetItemName(0).Value() + u"\r\n" + CStr(UINT(CCalData::kIdsNoDate)).Value() + u"\r\n";
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(report.find(u"    " + CStr(UINT(CCalData::kIdsValueA)).Value() + u"15.00"),
              std::u16string::npos);
    EXPECT_NE(report.find(u"    " + CStr(UINT(CCalData::kIdsValueB)).Value() + u"150.00"),
              std::u16string::npos);
    EXPECT_NE(report.find(u"    " + CStr(UINT(CCalData::kIdsOffset)).Value() + u"0.00"),
              std::u16string::npos);
    EXPECT_NE(report.find(u"    " + CStr(UINT(CCalData::kIdsGain)).Value() + u"100.00"),
              std::u16string::npos);
    // The report ends with an empty line, which keeps it apart from whatever is written after it.
    EXPECT_EQ(report.substr(report.size() - 4), u"\r\n\r\n");

    // The thermometer has one value and no slope: its report carries a date and a plain value but
    // no gain line. Item 11 below has no offset line either.
    std::u16string thermometer;
    data.SetDate(12, 1'700'000'000);
    data.WriteItemReport(thermometer, 12);
    EXPECT_NE(thermometer.find(CStr(UINT(CCalData::kIdsDate)).Value()), std::u16string::npos);
    EXPECT_NE(thermometer.find(CStr(UINT(CCalData::kIdsValue)).Value() + u"20.0"), std::u16string::npos);
    EXPECT_EQ(thermometer.find(CStr(UINT(CCalData::kIdsGain)).Value()), std::u16string::npos);

    std::u16string auxiliary;
    data.WriteItemReport(auxiliary, 11);
    EXPECT_EQ(auxiliary.find(CStr(UINT(CCalData::kIdsOffset)).Value()), std::u16string::npos);
}

// A save stopped at any of its writes or syncs leaves a file that holds the old calibration or
// the new one, never a mix and never nothing.
TEST(CalDataTest, ASaveStoppedAtAnyStepLeavesTheOldOrTheNewCalibration) {
    CUnitHome home;
    const std::string path = home.HardwarePath("calABC1.dat");
    CCalData data(home.config, nullptr);
    // The old state has 1111 counts and no date for item 2, the new one 2222 counts and a date.
    // Counts and date changing together make a mixture of the two visible.
    data.SetPoint(2, 0, 1111, 15.0);
    ASSERT_TRUE(data.WriteToFile());
    std::string oldBytes;
    {
        std::ifstream in(path, std::ios::binary);
        oldBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    data.SetPoint(2, 0, 2222, 15.0);
    data.SetDate(2, 1'700'000'000);
    std::size_t steps = 0;
    // The first save only counts the hook calls and lets each one through, so the loop below
    // follows the real number of steps instead of a fixed one. The hook is static and applies to
    // every CCalData until it is replaced.
    CCalData::SetIoHookForTest([&](const SSubsetFileIo&) {
        ++steps;
        return true;
    });
    ASSERT_TRUE(data.WriteToFile());
    ASSERT_GT(steps, 1u);
    for (std::size_t stop = 0; stop < steps; ++stop) {
        SCOPED_TRACE(stop);
        // Puts the old file back, since the pass before may have left the new calibration in it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << oldBytes;
        std::size_t step = 0;
        // Lets the first stop calls through and refuses the rest. With stop = 2, calls 0 and 1
        // succeed and call 2 and all later ones are refused.
        CCalData::SetIoHookForTest([&](const SSubsetFileIo&) { return step++ < stop; });
        const bool saved = data.WriteToFile();
        // Taken off before the reread, so that the check runs with ordinary file access and no
        // hook keeps a reference to this pass's step counter.
        CCalData::SetIoHookForTest({});
        CCalData reread(home.config, nullptr);
        const std::int32_t counts = reread.GetCounts(2, 0);
        EXPECT_TRUE(counts == 1111 || counts == 2222) << counts;
        EXPECT_EQ(reread.HasDate(2), counts == 2222);
        // A save that returns false may leave either calibration in the file; one that returns
        // true must have left the new one.
        if (saved) {
            EXPECT_EQ(counts, 2222) << "a save reported done is in the file";
        }
    }
    CCalData::SetIoHookForTest({});
}

} // namespace
