// The calibration system without a unit: the block layout, the newest-date merge, the
// plausibility reset of the high-pressure items, completeness, the configuration's dates, the
// readback and its acceptance flags, import and export.
#include "CalTestSupport.h"

#include "instrument/cal/CalSystem.h"
#include "link/RecordBytes.h"
#include "platform/runtime/Clock.h"

#include <cstring>
#include <filesystem>

namespace {

using NCalTest::CRecordingLog;
using NCalTest::CUnitHome;
using NCalTest::CWindowMessages;
using NRecordBytes::Load;
using NRecordBytes::Store;

// The time of the fake clock, and so the exact date expected wherever the system stamps an item
// with the current time.
constexpr std::time_t kNow = 1'700'000'000;

// Runs CCalSystem with no unit behind it, on a temporary home folder with a fixed clock and
// recorded messages and log entries. Tests call Make for a fresh system, and Remake followed by
// Make to change the model.
class CalSystemTest : public testing::Test {
protected:
    explicit CalSystemTest(const std::string& serial = "ABC1", const std::string& model = "T410")
        : m_home(serial, model) {}

    // A unit without a calibration file yet.
    CCalSystem& Make() {
        // The old system goes before its file is removed and a new one is built, so that defaults
        // are loaded. References from an earlier Make are invalid from here on. The null passed to
        // ConnectToInstrument means no unit, while the log is real.
        m_cal.reset();
        std::filesystem::remove(m_home.config->GetCalibrationFileSpec().GetLocalPath());
        m_cal = std::make_unique<CCalSystem>(m_home.config);
        m_cal->LoadCalibrationData();
        m_cal->ConnectToInstrument(nullptr, &m_log);
        return *m_cal;
    }
    // Leaves no system at all until Make is called again, and ends the life of the one an earlier
    // reference points to.
    void Remake(const std::string& model) {
        m_cal.reset();
        m_home.config->SetModelCode(ModelCodeOf(CStr(std::u16string(model.begin(), model.end()))));
    }
    // Every required item dated.
    static void DateAll(CCalSystem& cal, std::int64_t date) {
        for (int item = 0; item < CCalData::kItemCount; ++item)
            cal.GetData()->SetDate(item, date);
    }

    NPlatform::CFakeClock m_clock{0, kNow};
    NPlatform::CScopedClock m_scoped{m_clock};
    CUnitHome m_home;
    CWindowMessages m_messages;
    CRecordingLog m_log;
    // Declared last so that it is destroyed first, while the configuration and the log it was
    // given still exist.
    std::unique_ptr<CCalSystem> m_cal;
};

// Twelve slots of 32 bytes take up 384, followed by the thermometer's date, counts and value in 16
// bytes and the port flag at 400. Within a slot the date is at 0, the counts at 8 and 12 and the
// values at 16 and 24.
TEST_F(CalSystemTest, TheBlockHoldsTheItemsInSlotOrderWithTheThermometerAndPortFlagAtTheEnd) {
    CCalSystem& cal = Make();
    // Each number contains its item, so a swapped slot or point shows up. The fractions are exact
    // in binary and can be compared for equality.
    for (int item = 0; item < CCalData::kItemCount; ++item) {
        cal.GetData()->SetPoint(item, 0, 1000 + item, item + 0.5);
        cal.GetData()->SetPoint(item, 1, 2000 + item, item + 0.25);
        cal.GetData()->SetDate(item, 1'000'000 + item);
    }
    const SFullCal block = cal.BuildBlock();
    static_assert(sizeof(block.bytes) == 408);
    // Slots do not follow item numbers: item 6 moves behind item 10, so slot 6 at byte 192 holds
    // item 7 and slot 10 holds item 6.
    const int slotItems[12] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 6, 11};
    for (int slot = 0; slot < 12; ++slot) {
        SCOPED_TRACE(slot);
        const BYTE* at = block.data() + 32 * slot;
        const int item = slotItems[slot];
        EXPECT_EQ(Load<std::int32_t>(at), 1'000'000 + item);
        EXPECT_EQ(Load<std::int32_t>(at + 8), 1000 + item);
        EXPECT_EQ(Load<std::int32_t>(at + 12), 2000 + item);
        EXPECT_EQ(Load<double>(at + 16), item + 0.5);
        EXPECT_EQ(Load<double>(at + 24), item + 0.25);
    }
    EXPECT_EQ(Load<std::int32_t>(block.data() + 384), 1'000'012);
    EXPECT_EQ(Load<std::int32_t>(block.data() + 388), 1012);
    EXPECT_EQ(Load<double>(block.data() + 392), 12.5);
    EXPECT_EQ(Load<DWORD>(block.data() + 400), 0u) << "T410 has two low-pressure ports";
    // The block above is a copy and stays usable, but the cal reference is dead after this call.
    Remake("T415");
    EXPECT_EQ(Load<DWORD>(Make().BuildBlock().data() + 400), 1u);
}

// The later date wins. With equal dates the PC's item goes into the block if the values differ or
// the merge is forced, and otherwise both sides stay as they are. The two flags say which side was
// changed.
TEST_F(CalSystemTest, MergeTakesTheNewerSideItemByItem) {
    struct SCase {
        const char* name;
        std::int32_t blockDate; // item 3's date in the block
        std::int64_t pcDate;    // item 3's date on the PC
        bool sameValues;
        bool force;
        bool blockChanged;
        bool dataChanged;
        bool pcTakesBlock;
    };
    const SCase cases[] = {
        {"block later", 2'000'000, 1'000'000, false, false, false, true, true},
        {"equal, same, not forced", 1'000'000, 1'000'000, true, false, false, false, false},
        {"equal, same, forced", 1'000'000, 1'000'000, true, true, true, false, false},
        {"equal, different", 1'000'000, 1'000'000, false, false, true, false, false},
        {"pc later", 1'000'000, 2'000'000, false, false, true, false, false},
        {"never calibrated on either side", 0, 0, true, false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh system for each case, so that nothing merged in the case before is left over.
        CCalSystem& cal = Make();
        // Everything else agrees, so only item 3 can change anything.
        SFullCal block = cal.BuildBlock();
        cal.GetData()->SetDate(3, c.pcDate);
        block.SetDate(3, c.blockDate);
        // These values exist only in the block, so finding them later tells which side an item
        // came from; 84480 is the PC's default.
        if (!c.sameValues)
            block.SetPoint(3, 1, 77777, 123.0);
        // Kept to prove that a merge reporting no change to the block left all its bytes alone.
        const SFullCal sent = block;
        bool blockChanged = false;
        bool dataChanged = false;
        cal.MergeInstrumentCalibration(block, blockChanged, dataChanged, c.force);
        EXPECT_EQ(blockChanged, c.blockChanged);
        EXPECT_EQ(dataChanged, c.dataChanged);
        if (c.pcTakesBlock) {
            EXPECT_EQ(cal.GetCounts(3, 1), 77777);
            EXPECT_EQ(cal.GetData()->GetDateSeconds(3), c.blockDate);
        } else {
            EXPECT_EQ(cal.GetCounts(3, 1), 84480);
            EXPECT_EQ(cal.GetData()->GetDateSeconds(3), c.pcDate);
        }
        // In the case where the PC is later, the block's 1'000'000 and 77777 are replaced by
        // 2'000'000 and 84480: date and points move together.
        if (c.blockChanged) {
            EXPECT_EQ(block.GetDate(3), c.pcDate);
            EXPECT_EQ(block.GetCounts(3, 1), 84480);
        } else {
            EXPECT_EQ(block.bytes, sent.bytes);
        }
    }
}

TEST_F(CalSystemTest, ABlockDateWithAllBitsSetBecomesNowAndThePcTakesTheItem) {
    CCalSystem& cal = Make();
    SFullCal block = cal.BuildBlock();
    // The date and the reserved word after it are both filled, so that as one 64-bit number they
    // read -1.
    Store<std::uint32_t>(block.data(), 0xFFFFFFFFu);
    Store<std::uint32_t>(block.data() + 4, 0xFFFFFFFFu);
    block.SetPoint(0, 0, 9000, 16.0);
    bool blockChanged = false;
    bool dataChanged = false;
    cal.MergeInstrumentCalibration(block, blockChanged, dataChanged, false);
    EXPECT_TRUE(dataChanged);
    // The block's date was rewritten, yet this flag stays false: it tells of items taken from the
    // PC, not of the date being filled in.
    EXPECT_FALSE(blockChanged);
    // kNow fits in 32 bits, so the reserved word must have become zero as well; leaving it set
    // would give a wrong 64-bit number.
    EXPECT_EQ(Load<std::int64_t>(block.data()), kNow) << "64 bits over the date and the reserved word";
    EXPECT_EQ(cal.GetData()->GetDateSeconds(0), kNow);
    EXPECT_EQ(cal.GetCounts(0, 0), 9000);
    // The merge is kept in the unit's file.
    CCalData reread(m_home.config, nullptr);
    EXPECT_EQ(reread.GetCounts(0, 0), 9000);
}

TEST_F(CalSystemTest, TheThermometerMergesItsOnePoint) {
    CCalSystem& cal = Make();
    SFullCal block = cal.BuildBlock();
    block.SetDate(12, 5'000);
    // The block calls the thermometer's point 0, while the PC side is read at index 2 below. Both
    // mean its single point.
    block.SetPoint(12, 0, 23000, 21.0);
    bool blockChanged = false;
    bool dataChanged = false;
    cal.MergeInstrumentCalibration(block, blockChanged, dataChanged, false);
    EXPECT_TRUE(dataChanged);
    EXPECT_EQ(cal.GetCounts(12, 2), 23000);
    EXPECT_EQ(cal.GetValue(12, 2), 21.0);
}

// Items 9 and 10 are judged separately. The one that fails gets its default points back and loses
// its date, and the other keeps both.
TEST_F(CalSystemTest, ImplausibleHighPressureItemsAreResetWithoutDateOnBothRanges) {
    struct SCase {
        const char* model;
        double item9B;
        double item10B;
        bool plausible;
        double reset9B;
        double reset10B;
    };
    const SCase cases[] = {
        // Low range: item 9 below 3500, item 10 crossing 200000 counts between 33000 and 60000.
        {"T410", 2750.0, 16500.0, true, 2750.0, 16500.0},
        {"T410", 5000.0, 16500.0, false, 2750.0, 16500.0},
        {"T415", 2750.0, 30000.0, false, 2750.0, 16500.0},
        // High range: item 9 above 3500, item 10 below 200000 counts at 60000.
        {"T420", 5000.0, 30000.0, true, 5000.0, 30000.0},
        {"T430", 2750.0, 30000.0, false, 5000.0, 30000.0},
        {"T430", 5000.0, 16500.0, false, 5000.0, 30000.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.item9B) + " " + std::to_string(c.item10B));
        Remake(c.model);
        CCalSystem& cal = Make();
        cal.GetData()->SetPoint(9, 1, 155555, c.item9B);
        // Together with the default point A, 14.3 at 16706 counts, this sets the line that is
        // judged. With 16500 at 100000 counts it reaches about 36292 at 200000 counts, inside the
        // low range's limits; with 30000 it reaches about 66000 and is rejected.
        cal.GetData()->SetPoint(10, 1, 100000, c.item10B);
        cal.GetData()->SetDate(9, 1000);
        cal.GetData()->SetDate(10, 1000);
        EXPECT_EQ(cal.CheckHighPressureCalibration(), c.plausible);
        EXPECT_EQ(cal.GetValue(9, 1), c.reset9B);
        EXPECT_EQ(cal.GetValue(10, 1), c.reset10B);
        // A case expects a reset exactly where its B value differs from the one it lists
        // afterwards, so the date check needs no further columns.
        const bool reset9 = c.item9B != c.reset9B;
        const bool reset10 = c.item10B != c.reset10B;
        EXPECT_EQ(cal.GetData()->HasDate(9), !reset9);
        EXPECT_EQ(cal.GetData()->HasDate(10), !reset10);
        if (reset10) {
            EXPECT_EQ(cal.GetCounts(10, 0), 16706);
            EXPECT_EQ(cal.GetValue(10, 0), 14.3);
        }
    }
}

TEST_F(CalSystemTest, ItemTenWithPointBNotAbovePointAIsImplausible) {
    CCalSystem& cal = Make();
    // Point B gets the same value as point A, the limiting case: the line is flat, and equal
    // already counts as not above.
    cal.GetData()->SetPoint(10, 1, 100000, 14.3);
    EXPECT_FALSE(cal.CheckHighPressureCalibration());
    EXPECT_EQ(cal.GetValue(10, 1), 16500.0);
}

// Without this, a new unit would have its own defaults rejected at the first check. X999 covers a
// model code that is not one of the four tested elsewhere.
TEST_F(CalSystemTest, FreshDefaultsArePlausibleOnEveryModel) {
    for (const char* model : {"T410", "T415", "T420", "T430", "X999"}) {
        SCOPED_TRACE(model);
        Remake(model);
        EXPECT_TRUE(Make().CheckHighPressureCalibration());
    }
}

TEST_F(CalSystemTest, CompletenessNeedsTheItemsOfTheModelsPorts) {
    CCalSystem& cal = Make();
    EXPECT_FALSE(cal.IsCalibrationComplete()) << "a new unit is not calibrated";
    DateAll(cal, 1000);
    cal.GetData()->SetDate(11, 0);
    EXPECT_TRUE(cal.IsCalibrationComplete()) << "item 11 is never required";
    // Items 2, 3 and 8 belong to the ports a T410 does not have, so clearing their dates must not
    // matter. On the T415 below, item 2 alone makes the difference.
    for (int item : {2, 3, 8})
        cal.GetData()->SetDate(item, 0);
    EXPECT_TRUE(cal.IsCalibrationComplete()) << "a two-port model has no ports 3, 4 and high-pressure 2";
    Remake("T415");
    CCalSystem& four = Make();
    DateAll(four, 1000);
    four.GetData()->SetDate(2, 0);
    EXPECT_FALSE(four.IsCalibrationComplete());
    // Item 2 is dated again, so that the servo item is the one missing when the last check fails.
    four.GetData()->SetDate(2, 1000);
    four.GetData()->SetDate(6, 0);
    EXPECT_FALSE(four.IsCalibrationComplete());
}

// No item has a date here, so the answer comes from the demonstration unit itself and not from its
// data.
TEST(CalSystemDemoTest, ADemonstrationUnitIsAlwaysCalibrated) {
    CUnitHome home("DEM1", "T430");
    CCalSystem cal(home.config);
    cal.LoadCalibrationData();
    EXPECT_TRUE(cal.IsCalibrationComplete());
}

TEST_F(CalSystemTest, TheConfigurationKeepsTheNewestRequiredDateAndTheServoDate) {
    CCalSystem& cal = Make();
    // The inherited constructor puts the observer on the system's list, so it is counting before
    // the first date is set.
    struct SObserver : CCalSystemNotify {
        using CCalSystemNotify::CCalSystemNotify;
        void OnCalibrationUpdated() override { ++calls; }
        int calls = 0;
    } observer(&cal);
    DateAll(cal, 1000);
    // Of the dates that count on a T410, the newest is this 3000. The 9000 on items 2, 6 and 11
    // are later on purpose: taking any of them by mistake would change the result.
    cal.GetData()->SetDate(5, 3000);
    cal.GetData()->SetDate(6, 9000);
    cal.GetData()->SetDate(11, 9000);
    cal.GetData()->SetDate(2, 9000);
    // Setting dates does not notify anyone. The observer's count is 1 after this single call, in
    // spite of all the SetDate calls before it.
    cal.OnCalDataChanged();
    EXPECT_EQ(m_home.config->GetLastCalibrationDate().GetTime64(), 3000)
        << "items 6, 11 and the absent ports do not count";
    EXPECT_EQ(m_home.config->GetServoCalibrationDate().GetTime64(), 9000);
    EXPECT_EQ(observer.calls, 1);
    // One required item without a date: no last date, even when later items have one.
    cal.GetData()->SetDate(1, 0);
    cal.OnCalDataChanged();
    EXPECT_TRUE(m_home.config->GetLastCalibrationDate().IsNull());
    EXPECT_EQ(observer.calls, 2);
}

TEST_F(CalSystemTest, AnObserverLeavesTheListWhenItGoes) {
    CCalSystem& cal = Make();
    {
        struct SObserver : CCalSystemNotify {
            using CCalSystemNotify::CCalSystemNotify;
            void OnCalibrationUpdated() override {}
        } observer(&cal);
        EXPECT_EQ(cal.GetObserverCount(), 1u);
    }
    EXPECT_EQ(cal.GetObserverCount(), 0u);
    // With a destroyed observer still on the list, this call would go through a dangling pointer.
    cal.OnCalDataChanged();
}

TEST_F(CalSystemTest, TheReadbackBecomesTheDataAndItsFile) {
    CCalSystem& cal = Make();
    // The block fills the first 408 bytes and the remaining 44 stay zero.
    std::array<BYTE, 452> readback{};
    SFullCal block = cal.BuildBlock();
    block.SetDate(7, 4'000);
    block.SetPoint(7, 0, 4321, 17.0);
    block.SetDate(9, -5);
    std::memcpy(readback.data(), block.data(), 408);
    // Set after the block was built, so the PC has a date for item 9 that is later than the
    // block's -5. A merge would keep it; a readback replaces the data, and the item ends up
    // without a date.
    cal.GetData()->SetDate(9, 1000);
    cal.OnCalibrationReadback(readback.data());
    EXPECT_EQ(cal.GetCounts(7, 0), 4321);
    EXPECT_EQ(cal.GetData()->GetDateSeconds(7), 4'000);
    EXPECT_FALSE(cal.GetData()->HasDate(9)) << "a negative date is not calibrated";
    // Reads the unit's file independently, to show that the readback was written and not just held
    // in memory.
    CCalData reread(m_home.config, nullptr);
    EXPECT_EQ(reread.GetCounts(7, 0), 4321);
}

TEST_F(CalSystemTest, ItemsTheUnitDidNotAcceptAreListedLoggedAndShown) {
    CCalSystem& cal = Make();
    // Eleven 32-bit flags, one for each item reported on; 1 means accepted and 0 not accepted.
    std::array<BYTE, 44> flags{};
    for (int k = 0; k < 11; ++k)
        Store<std::int32_t>(flags.data() + 4 * k, 1);
    cal.OnCalibrationAccepted(flags.data());
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_TRUE(m_log.entries.empty());

    // Flags 6 and 10 stand for items 7 and 12.
    Store<std::int32_t>(flags.data() + 4 * 6, 0);
    Store<std::int32_t>(flags.data() + 4 * 10, 0);
    cal.OnCalibrationAccepted(flags.data());
    ASSERT_EQ(m_messages.shown.size(), 1u);
    // The two names are searched for as one piece, so they must stand in item order with no other
    // item between them.
    const std::u16string list =
        cal.GetData()->GetItemName(7).Value() + u"\n" + cal.GetData()->GetItemName(12).Value() + u"\n";
    EXPECT_NE(m_messages.shown[0].Value().find(list), std::u16string::npos);
    EXPECT_EQ(m_messages.kinds[0], UMK_STATUS);
    ASSERT_EQ(m_log.entries.size(), 1u);
    EXPECT_EQ(m_log.entries[0].category, 1);
    // The log entry has to carry the same text as the message, names included.
    EXPECT_EQ(m_log.entries[0].text, m_messages.shown[0]);
}

TEST_F(CalSystemTest, AFailedImportRestoresThePreviousDataAndASuccessfulOneTakesTheFile) {
    CCalSystem& cal = Make();
    // These values are in memory and not in the unit's file. After the failed import they can come
    // back only from the snapshot, not from reading the file again.
    cal.GetData()->SetPoint(5, 1, 123456, 41.0);
    cal.GetData()->SetDate(5, 2000);
    const std::string damaged = m_home.HardwarePath("damaged.CAL");
    std::ofstream(damaged, std::ios::binary) << std::string(300, 'x');
    EXPECT_FALSE(cal.ImportCalibrationFile(CFileSpec(CStr(std::u16string(damaged.begin(), damaged.end())))));
    EXPECT_EQ(cal.GetCounts(5, 1), 123456);
    EXPECT_EQ(cal.GetData()->GetDateSeconds(5), 2000);
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsImportFailed), 1);
    EXPECT_FALSE(cal.GetData()->HasSnapshot()) << "the undo point is dropped";

    const std::string good = m_home.HardwarePath("good.CAL");
    const CFileSpec goodSpec(CStr(std::u16string(good.begin(), good.end())));
    ASSERT_TRUE(cal.ExportCalibrationFile(goodSpec));
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsExported), 1);
    // Changes the point after the export, so that 123456 afterwards proves that the import really
    // read the file.
    cal.GetData()->SetPoint(5, 1, 1, 1.0);
    EXPECT_TRUE(cal.ImportCalibrationFile(goodSpec));
    EXPECT_EQ(cal.GetCounts(5, 1), 123456);
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsImported), 1);
}

TEST_F(CalSystemTest, AnExportThatCannotBeWrittenIsReportedAndTheOwnFileStays) {
    CCalSystem& cal = Make();
    // The folder does not exist, so the file cannot be created.
    const std::string folder = m_home.HardwarePath("missing-folder/x.CAL");
    EXPECT_FALSE(cal.ExportCalibrationFile(CFileSpec(CStr(std::u16string(folder.begin(), folder.end())))));
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsExportFailed), 1);
    // Exporting to another path must not make that path the data's own file, or later saves would
    // go there.
    EXPECT_EQ(cal.GetData()->GetOwnFile().GetPath(), m_home.config->GetCalibrationFileSpec().GetPath());
}

TEST_F(CalSystemTest, ADownloadWithoutAUnitIsReportedNotShownAsDone) {
    CCalSystem& cal = Make();
    EXPECT_FALSE(cal.DownloadCalibration());
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsDownloadFailed), 1);
}

TEST_F(CalSystemTest, ResetGivesTheDefaultsWithoutDatesAndWritesThem) {
    CCalSystem& cal = Make();
    DateAll(cal, 1000);
    cal.GetData()->SetPoint(0, 0, 1, 1.0);
    cal.ResetToDefaults();
    EXPECT_EQ(cal.GetCounts(0, 0), 8448);
    EXPECT_FALSE(cal.GetData()->HasDate(0));
    // The reread shows that the defaults replaced the file too; otherwise the old calibration
    // would return at the next start.
    CCalData reread(m_home.config, nullptr);
    EXPECT_EQ(reread.GetCounts(0, 0), 8448);
    EXPECT_FALSE(reread.HasDate(3));
}

TEST_F(CalSystemTest, SaveWritesTheFileAndLogsIt) {
    CCalSystem& cal = Make();
    cal.GetData()->SetPoint(1, 0, 5555, 15.5);
    ASSERT_TRUE(cal.SaveCalibration());
    ASSERT_EQ(m_log.entries.size(), 1u);
    EXPECT_EQ(m_log.entries[0].text, CStr(UINT(CCalSystem::kIdsSaved)));
    // The temporary reads the unit's file afresh, so the count comes from the disk and not from
    // the system that saved it.
    EXPECT_EQ(CCalData(m_home.config, nullptr).GetCounts(1, 0), 5555);
}

TEST_F(CalSystemTest, TheServoItemAloneCanBeSetAndKeepsTodaysDate) {
    CCalSystem& cal = Make();
    // Any item but 6 is refused, and nothing changes: item 5 keeps its default 33333 counts.
    EXPECT_FALSE(cal.SetServoCalibration(5, {1, 2, 3.0, 4.0}));
    EXPECT_EQ(cal.GetCounts(5, 0), 33333);
    // The values are counts A, counts B, value A and value B. No date is passed; the system stamps
    // the item from the clock, which gives kNow.
    cal.SetServoCalibration(6, {11000, 55000, 33000.0, 167000.0});
    EXPECT_EQ(cal.GetCounts(6, 1), 55000);
    EXPECT_EQ(cal.GetData()->GetDateSeconds(6), kNow);
    EXPECT_EQ(m_home.config->GetServoCalibrationDate().GetTime64(), kNow);
    // The accepted result is in the file at once, not only at the next save.
    const CCalData reread(m_home.config, nullptr);
    EXPECT_EQ(reread.GetCounts(6, 1), 55000);
    EXPECT_EQ(reread.GetValue(6, 0), 33000.0);
    EXPECT_EQ(reread.GetDateSeconds(6), kNow);
}

TEST_F(CalSystemTest, ARevertPutsTheFileBackAsItWasAtTheUndoPoint) {
    CCalSystem& cal = Make();
    cal.GetData()->SetPoint(4, 0, 70000, 10.0);
    cal.GetData()->SetDate(4, 1'000);
    // Memory and file must agree when the undo point is set, since the test later expects the file
    // to return to exactly this state.
    ASSERT_TRUE(cal.GetData()->WriteToFile());
    cal.SetUndoPoint();
    // A point the unit took comes back in a readback, which writes the file.
    std::array<BYTE, 452> readback{};
    SFullCal block = cal.BuildBlock();
    block.SetPoint(4, 0, 71234, 3.0);
    block.SetDate(4, 2'000);
    std::memcpy(readback.data(), block.data(), 408);
    cal.OnCalibrationReadback(readback.data());
    // Makes sure the readback has really overwritten the file. If it had not, the checks after the
    // revert would pass without a revert.
    ASSERT_EQ(CCalData(m_home.config, nullptr).GetValue(4, 0), 3.0);

    // True although no unit could be reached: the result stands for the restored data and file,
    // and the failed download is reported by its own message.
    EXPECT_TRUE(cal.RevertToUndoPoint());
    EXPECT_EQ(cal.GetValue(4, 0), 10.0);
    const CCalData reread(m_home.config, nullptr);
    EXPECT_EQ(reread.GetValue(4, 0), 10.0);
    EXPECT_EQ(reread.GetCounts(4, 0), 70000);
    EXPECT_EQ(reread.GetDateSeconds(4), 1'000);
    // Without a unit the download is reported; the file is right all the same.
    EXPECT_EQ(m_messages.Count(CCalSystem::kIdsDownloadFailed), 1);
}

TEST_F(CalSystemTest, UndoPointsRestoreTheDataOfAnEditingRun) {
    CCalSystem& cal = Make();
    cal.SetUndoPoint();
    cal.GetData()->SetPoint(4, 0, 1, 1.0);
    cal.RestoreUndoPoint();
    EXPECT_EQ(cal.GetCounts(4, 0), 75000);
    // The test ends the editing run explicitly; after this there is no snapshot left to go back
    // to.
    cal.DiscardUndoPoint();
    EXPECT_FALSE(cal.GetData()->HasSnapshot());
}

// Limits depend on item, point and, for point B of items 9 and 10, the model's range: 3000 and
// 33000 on the T410 against 5000 and 60000 on the T430.
TEST_F(CalSystemTest, FormattersFollowTheItemPointAndRange) {
    CCalSystem& cal = Make();
    EXPECT_EQ(cal.GetFormatter(0, 0).GetMinimum(), 5.0);
    EXPECT_EQ(cal.GetFormatter(8, 1).GetMaximum(), 200.0);
    EXPECT_EQ(cal.GetFormatter(9, 1).GetMaximum(), 3000.0) << "T410 is low range";
    EXPECT_EQ(cal.GetFormatter(10, 1).GetMaximum(), 33000.0);
    EXPECT_EQ(cal.GetFormatter(12, 2).GetMaximum(), 100.0);
    // Item 12 has its limits at point 2, so asking for point 0 gives the fallback with a maximum
    // of 1.0. Item 6 gets the same fallback.
    EXPECT_EQ(cal.GetFormatter(12, 0).GetMaximum(), 1.0) << "any other item or point";
    EXPECT_EQ(cal.GetFormatter(6, 0).GetMaximum(), 1.0);
    Remake("T430");
    CCalSystem& high = Make();
    EXPECT_EQ(high.GetFormatter(9, 1).GetMaximum(), 5000.0);
    EXPECT_EQ(high.GetFormatter(10, 1).GetMaximum(), 60000.0);
    // With no unit connected there is no reading, and -1.0 is returned in its place.
    EXPECT_EQ(high.GetLiveValue(), -1.0);
}

} // namespace
