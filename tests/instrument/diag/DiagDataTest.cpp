// The diagnostics record: its stored layout, how it is fed from the unit's channels and the
// analysis runs, when it is written, and each item's own arithmetic.
#include "DiagTestSupport.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "core/units/BaseUnits.h"
#include "core/units/NumberFormat.h"
#include "core/units/UnitFamilies.h"
#include "instrument/CommInstInitBase.h"
#include "instrument/Instrument.h"
#include "instrument/diag/AnalysisCountDiag.h"
#include "instrument/diag/DiagDataT410.h"
#include "instrument/diag/HPCyclesCountDiag.h"
#include "instrument/diag/HgTemperatureDiag.h"
#include "instrument/diag/ManifoldOutgasRateDiag.h"
#include "instrument/diag/ServiceDueDiag.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocal.h"
#include "platform/window/Menu.h"
#include "support/BodySubsetItem.h"
#include "support/SelfChild.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kDiagChildVariable = "HGPORO_DIAG_DATA_CHILD";

using NDiagTest::CCountingObserver;

// A subset of the record's type with any body, to put damaged records into the state file.
class CRawRecord : public NTestRecords::CBodySubsetItem {
public:
    explicit CRawRecord(std::string body, BYTE version = 1)
        : CBodySubsetItem(CDiagData::kSubsetType, std::move(body), version) {}
};

template <class T> T At(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof value > bytes.size()) {
        ADD_FAILURE() << "no field at " << offset << " in " << bytes.size() << " bytes";
        return value;
    }
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Byte offsets of the stored record.
constexpr std::size_t kOutgasRate = 5;
constexpr std::size_t kStatistics = 9;
constexpr std::size_t kCycles = 423;
constexpr std::size_t kLPStarted = 428;
constexpr std::size_t kLPCompleted = 432;
constexpr std::size_t kHPStarted = 437;
constexpr std::size_t kLastCounter = 445;

class DiagDataTest : public NDiagTest::CDiagTest {
protected:
    std::unique_ptr<CDiagDataT410> MakeRecord() { return std::make_unique<CDiagDataT410>(m_config, nullptr); }

    static std::string Bytes(CDataContainer& data) {
        std::ostringstream os;
        data.Write(os);
        return os.str();
    }
    static void Part2(CDiagDataT410& record, std::int32_t counter) {
        std::array<BYTE, 56> part{};
        std::memcpy(part.data() + CDiagDataT410::kHPCycleCounterInPart2, &counter, sizeof counter);
        record.OnManualStatusPart2(part.data());
    }
    static void Part3(CDiagDataT410& record, float temperature) {
        std::array<BYTE, 96> part{};
        std::memcpy(part.data() + CDiagDataT410::kHgTemperatureInPart3, &temperature, sizeof temperature);
        record.OnManualStatusPart3(part.data());
    }
    template <class T> static T& Item(CDiagData& record, int index) {
        return dynamic_cast<T&>(*record.GetItem(index));
    }
    void PutRecordInFile(const CRawRecord& raw) {
        const CFileSpec spec = m_config->GetStateFileSpec();
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 2);
        ASSERT_TRUE(file.IsValid());
        CRawRecord copy = raw;
        ASSERT_TRUE(file.WriteSubset(copy));
        ASSERT_TRUE(file.Commit());
    }
    // The record's bytes as the file holds them, version byte first.
    std::string StoredRecord() {
        const CFileSpec spec = m_config->GetStateFileSpec();
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        CRawRecord raw{std::string()};
        if (!file.IsValid() || file.ReadSubset(raw, false) == 0)
            return {};
        return std::string(1, static_cast<char>(raw.StoredVersion())) + raw.Body();
    }
};

TEST_F(DiagDataTest, RecordIs449BytesWithItsFieldsInPlace) {
    auto record = MakeRecord();
    ASSERT_EQ(record->GetCount(), 8);
    EXPECT_EQ(record->GetSize(), 449u);
    record->SetItemReals(CDiagDataT410::kOutgasRate, {0.25});
    record->CountLPAnalysisStarted();
    record->CountLPAnalysisStarted();
    record->CountLPAnalysisCompleted();
    record->CountHPAnalysisStarted();
    Part2(*record, 1234);
    Part3(*record, 295.5f);

    const std::string bytes = Bytes(*record);
    ASSERT_EQ(bytes.size(), 449u);
    EXPECT_EQ(bytes[0], 1);
    // Every item starts with its version byte.
    for (std::size_t offset : {1u, 2u, 3u, 4u, 9u, 422u, 427u, 436u})
        EXPECT_EQ(bytes[offset], 1) << offset;
    EXPECT_FLOAT_EQ(At<float>(bytes, kOutgasRate), 0.25f);
    EXPECT_EQ(At<std::int32_t>(bytes, kStatistics + 1), 0);      // wrapped
    EXPECT_EQ(At<std::int32_t>(bytes, kStatistics + 5), 1);      // next index
    EXPECT_FLOAT_EQ(At<float>(bytes, kStatistics + 9), 295.5f);  // last sample
    EXPECT_FLOAT_EQ(At<float>(bytes, kStatistics + 13), 295.5f); // ring[0]
    EXPECT_EQ(At<std::int32_t>(bytes, kCycles), 1234);
    EXPECT_EQ(At<std::int32_t>(bytes, kLPStarted), 2);
    EXPECT_EQ(At<std::int32_t>(bytes, kLPCompleted), 1);
    EXPECT_EQ(At<std::int32_t>(bytes, kHPStarted), 1);
    EXPECT_EQ(At<std::int32_t>(bytes, kLastCounter), 1234);
}

TEST_F(DiagDataTest, ValuesComeBackFromTheStateFileAtTheNextStart) {
    {
        auto record = MakeRecord();
        record->SetItemReals(CDiagDataT410::kOutgasRate, {0.5});
        Part2(*record, 40);
        record->CountHPAnalysisStarted();
        record->CountHPAnalysisCompleted();
        Part3(*record, 300.0f);
    }
    auto again = MakeRecord();
    EXPECT_FLOAT_EQ(Item<CManifoldOutgasRateDiag>(*again, 3).GetRate(), 0.5f);
    EXPECT_EQ(Item<CHPCyclesCountDiag>(*again, 5).GetCycles(), 40);
    EXPECT_EQ(again->GetLastHPCycleCounter(), 40);
    EXPECT_EQ(Item<CAnalysisCountDiag>(*again, 7).GetStarted(), 1);
    EXPECT_EQ(Item<CAnalysisCountDiag>(*again, 7).GetCompleted(), 1);
    EXPECT_DOUBLE_EQ(Item<CHgTemperatureDiag>(*again, 4).GetMean(), 300.0);
    // The unit's script log monitors keep their subset in the same file: it is not locked.
    const CFileSpec spec = m_config->GetStateFileSpec();
    CSubsetFile writer(nullptr, spec, CHubKey{0, spec.GetPath()}, 2);
    EXPECT_TRUE(writer.IsValid());
    EXPECT_FALSE(writer.IsReadOnly());
}

TEST_F(DiagDataTest, DamagedRecordsAreClearedAndTheRestIsNotRead) {
    auto valid = MakeRecord();
    valid->SetItemReals(CDiagDataT410::kOutgasRate, {0.5});
    Part2(*valid, 77);
    std::string body = Bytes(*valid).substr(1);
    valid.reset();

    struct SCase {
        const char* what;
        std::string body;
        BYTE version;
    };
    std::string badIndex = body;
    const std::int32_t hundred = 100;
    std::memcpy(badIndex.data() + kStatistics + 4, &hundred, sizeof hundred);
    const SCase cases[] = {
        {"wrong version", body, 2},
        {"ring index outside 0..99", badIndex, 1},
        {"short stream", body.substr(0, 300), 1},
        {"counter cut off", body.substr(0, body.size() - 2), 1},
    };
    for (const SCase& c : cases) {
        PutRecordInFile(CRawRecord(c.body, c.version));
        auto record = MakeRecord();
        EXPECT_FLOAT_EQ(Item<CManifoldOutgasRateDiag>(*record, 3).GetRate(), 0.0f) << c.what;
        EXPECT_EQ(Item<CHPCyclesCountDiag>(*record, 5).GetCycles(), 0) << c.what;
        EXPECT_EQ(record->GetLastHPCycleCounter(), 0) << c.what;
        // The cleared record replaced the damaged one at once.
        EXPECT_EQ(StoredRecord().size(), 449u) << c.what;
    }
}

TEST_F(DiagDataTest, HighPressureCyclesAddOnlyWhatTheCounterGained) {
    auto record = MakeRecord();
    struct SStep {
        std::int32_t counter;
        int cycles;
    };
    // The first status after the start counts from the stored reference (0 here); a counter that
    // went back adds nothing and becomes the new reference.
    const SStep steps[] = {{500, 500}, {510, 510}, {510, 510}, {3, 510}, {8, 515}, {-20, 515}, {-19, 516}};
    for (const SStep& step : steps) {
        Part2(*record, step.counter);
        EXPECT_EQ(Item<CHPCyclesCountDiag>(*record, 5).GetCycles(), step.cycles) << step.counter;
        EXPECT_EQ(record->GetLastHPCycleCounter(), step.counter);
    }
}

TEST_F(DiagDataTest, PollersRecordIgnoresTheChannelsReplayBeforeTheFirstStatus) {
    {
        auto record = MakeRecord();
        Part2(*record, 500);
        Part3(*record, 23.5f);
    }
    // The poller's record joins its manual channel, which replays zeros until the unit's first
    // status: no reading, so the stored reference stays.
    CCommPhysicalLocal local;
    CCommDataLink link(&local);
    Settle();
    NDiagTest::COwner owner;
    CInstrument poller(&owner, &link, m_config);
    const auto& record = poller.GetDiagData();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsAttached());
    EXPECT_EQ(record->GetLastHPCycleCounter(), 500);
    EXPECT_EQ(Item<CHPCyclesCountDiag>(*record, 5).GetCycles(), 500);
    EXPECT_EQ(Item<CHgTemperatureDiag>(*record, 4).GetSampleCount(), 1);
}

TEST_F(DiagDataTest, TemperatureRingKeepsTheLastHundredDistinctReadings) {
    CHgTemperatureDiag diag;
    for (int i = 1; i <= 100; ++i)
        diag.AddSample({static_cast<double>(i)});
    EXPECT_TRUE(diag.IsWrapped());
    EXPECT_EQ(diag.GetNextIndex(), 0);
    EXPECT_EQ(diag.GetSampleCount(), 100);
    EXPECT_DOUBLE_EQ(diag.GetMean(), 50.5);

    // The 101st overwrites the oldest.
    diag.AddSample({101.0});
    EXPECT_EQ(diag.GetNextIndex(), 1);
    EXPECT_FLOAT_EQ(diag.GetSample(0), 101.0f);
    EXPECT_DOUBLE_EQ(diag.GetMean(), 51.5);
    EXPECT_DOUBLE_EQ(diag.GetMinimum(), 2.0);
    EXPECT_DOUBLE_EQ(diag.GetMaximum(), 101.0);
    // Population deviation of 100 consecutive numbers: sqrt((100^2 - 1) / 12).
    EXPECT_NEAR(diag.GetSpread(), 2 * std::sqrt((100.0 * 100.0 - 1) / 12), 1e-9);

    // A repeat and a zero are not stored.
    diag.AddSample({101.0});
    diag.AddSample({0.0});
    EXPECT_EQ(diag.GetNextIndex(), 1);
    EXPECT_FLOAT_EQ(diag.GetSample(1), 2.0f);
}

TEST_F(DiagDataTest, TemperatureStatisticsOfFewReadingsAndNone) {
    CHgTemperatureDiag diag;
    EXPECT_EQ(diag.GetSampleCount(), 0);
    EXPECT_DOUBLE_EQ(diag.GetMean(), 0.0);
    EXPECT_DOUBLE_EQ(diag.GetSpread(), 0.0);
    diag.AddSample({0.0});
    EXPECT_EQ(diag.GetSampleCount(), 0);
    diag.AddSample({300.0});
    diag.AddSample({302.0});
    diag.AddSample({300.0}); // differs from the last stored one, so it counts
    EXPECT_EQ(diag.GetSampleCount(), 3);
    EXPECT_NEAR(diag.GetMean(), 902.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(diag.GetMinimum(), 300.0);
    EXPECT_DOUBLE_EQ(diag.GetMaximum(), 302.0);
}

TEST_F(DiagDataTest, TemperatureSpreadIsScaledButNotShiftedByTheUnit) {
    CHgTemperatureDiag diag;
    diag.AddSample({22.0});
    diag.AddSample({23.0});
    ASSERT_DOUBLE_EQ(diag.GetSpread(), 1.0);
    CBaseUnits& units = CBaseUnits::Instance();
    const short before = units.GetActiveUnit(AbsTempInternalC_T::Instance());
    for (short unit : {short{53}, short{54}}) {
        units.SetActiveUnit(AbsTempInternalC_T::Instance(), unit);
        CStr spread = diag.FormatSpread();
        spread.Trim();
        EXPECT_EQ(spread, NNumberText::Write(1.0, SNumberFormat{0, 2, NUMBER_FIXED, 0, 0, 0})) << unit;
    }
    units.SetActiveUnit(AbsTempInternalC_T::Instance(), 54);
    // The title names the unit in force.
    EXPECT_NE(diag.GetTitle().Value().find(u"K"), std::u16string::npos);
    units.SetActiveUnit(AbsTempInternalC_T::Instance(), before);
}

TEST_F(DiagDataTest, ServiceDaysRoundHalfUpThenTowardZero) {
    constexpr std::time_t kNow = 1'700'000'000;
    constexpr double kDay = 86'400;
    struct SCase {
        double cycleDays;
        double daysAgo;
        int daysLeft;
    };
    const SCase cases[] = {
        {30, 30 - 10.4, 10}, {30, 30 - 10.6, 11}, {30, 30.6, 0},   {365, 366, 0},
        {365, 367, -1},      {365, 0, 365},       {365, 400, -34}, {1, 1.5, 0},
    };
    for (const SCase& c : cases) {
        const auto reset = kNow - static_cast<std::time_t>(std::llround(c.daysAgo * kDay));
        EXPECT_EQ(CServiceDueDiag::DaysLeft(c.cycleDays, reset, kNow), c.daysLeft)
            << c.cycleDays << " days, reset " << c.daysAgo << " days ago";
    }
}

TEST_F(DiagDataTest, ServiceCycleComesFromTheUnitSection) {
    const std::time_t now = m_clock.Now();
    struct SCase {
        const char16_t* cycle; // null: no key
        float days;
    };
    const SCase cases[] = {{u"30", 30},        {u"0", 365},  {u"400", 365}, {u"abc", 365},
                           {u"  90 days", 90}, {u"-5", 365}, {nullptr, 365}};
    for (const SCase& c : cases) {
        if (c.cycle)
            m_config->WriteUnitString(u"LPServiceCycle", c.cycle);
        else
            m_config->WriteUnitString(u"LPServiceCycle", u"");
        CServiceDueDiag diag(m_config, 365, CStr(u"LP"), CStr(u"%1%"), u"LPServiceCycle",
                             u"LPServiceResetTime");
        diag.Clear();
        EXPECT_FLOAT_EQ(diag.GetCycleDays(), c.days) << (c.cycle ? CStr(c.cycle) : CStr(u"none")).GetNarrow();
        EXPECT_EQ(diag.GetResetTime(), now);
    }
    // The missing reset time was written as now.
    CStr stored;
    m_config->ReadUnitString(u"LPServiceResetTime", stored, CStr());
    EXPECT_EQ(stored, CStr(std::u16string(u"1700000000").c_str()));

    // A reset time 10 days old with a 30-day cycle; a reset asks first, and No keeps it.
    m_config->WriteUnitString(u"LPServiceCycle", u"30");
    m_config->WriteUnitString(u"LPServiceResetTime", u"1699136000");
    CServiceDueDiag diag(m_config, 365, CStr(u"LP"), CStr(u"%1%"), u"LPServiceCycle", u"LPServiceResetTime");
    diag.Clear();
    EXPECT_EQ(diag.GetDaysLeft(), 20);
    m_messages.answers = {1};
    EXPECT_FALSE(diag.Reset(true));
    EXPECT_EQ(diag.GetDaysLeft(), 20);
    m_messages.answers = {0};
    EXPECT_TRUE(diag.Reset(true));
    EXPECT_EQ(diag.GetDaysLeft(), 30);
    EXPECT_TRUE(m_messages.Has(CServiceDueDiag::kIdsAskReset));
}

// Every read of the record reloads the reset times: what the section holds is taken as its
// leading number and kept in the file as that number, and a missing or empty key becomes now.
TEST_F(DiagDataTest, EveryReadReloadsTheResetTimeAndStoresItAsItsNumber) {
    struct SCase {
        const char16_t* stored;
        std::time_t reset;
        const char16_t* kept;
    };
    const SCase cases[] = {
        {u"1699136000", 1699136000, u"1699136000"},
        {u"1699136000 days", 1699136000, u"1699136000"},
        {u"+1699136000", 1699136000, u"1699136000"},
        {u"", 1700000000, u"1700000000"},
        {u"abc", 0, u"0"},
        {u"99999999999", 1215752191, u"1215752191"},
    };
    auto record = MakeRecord();
    for (const SCase& c : cases) {
        const std::string what = CStr(c.stored).GetNarrow();
        for (const char16_t* key : {u"LPServiceResetTime", u"HPServiceResetTime", u"HgServiceResetTime"})
            m_config->WriteUnitString(key, c.stored);
        std::istringstream is(Bytes(*record));
        ASSERT_NE(record->Read(is), 0) << what;
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ(Item<CServiceDueDiag>(*record, item).GetResetTime(), c.reset)
                << what << " item " << item;
        CStr kept;
        m_config->ReadUnitString(u"HgServiceResetTime", kept, CStr(u"<none>"), nullptr, true);
        EXPECT_EQ(kept, CStr(c.kept)) << what;
    }
}

TEST_F(DiagDataTest, OutgasLampsAgainstTheLimit) {
    const float L = 0.017f;
    struct SCase {
        float rate;
        std::array<WORD, 5> lamps;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SCase cases[] = {
        {0.0f, {2031, 2031, 2031, 2032, 2034}},     {0.29f * L, {2031, 2031, 2031, 2032, 2034}},
        {0.3f * L, {2030, 2031, 2031, 2032, 2034}}, {0.6f * L, {2030, 2030, 2031, 2032, 2034}},
        {0.9f * L, {2030, 2030, 2030, 2033, 2034}}, {1.0f * L, {2030, 2030, 2030, 2033, 2034}},
        {1.1f * L, {2030, 2030, 2030, 2032, 2035}}, {10 * L, {2030, 2030, 2030, 2032, 2035}},
        {nan, {2030, 2030, 2030, 2032, 2035}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CManifoldOutgasRateDiag::LampBitmaps(c.rate, L), c.lamps) << c.rate / L;
}

TEST_F(DiagDataTest, ZeroOutgasFromTheUnitIsNoReading) {
    auto record = MakeRecord();
    record->OnOutgasRate(0.01f);
    record->OnOutgasRate(0.0f);
    EXPECT_FLOAT_EQ(Item<CManifoldOutgasRateDiag>(*record, 3).GetRate(), 0.01f);
    // Set directly, zero is a value.
    record->SetItemReals(CDiagDataT410::kOutgasRate, {0.0});
    EXPECT_FLOAT_EQ(Item<CManifoldOutgasRateDiag>(*record, 3).GetRate(), 0.0f);
    // Only one value is a rate.
    record->SetItemReals(CDiagDataT410::kOutgasRate, {0.02, 0.03});
    EXPECT_FLOAT_EQ(Item<CManifoldOutgasRateDiag>(*record, 3).GetRate(), 0.0f);
}

TEST_F(DiagDataTest, ObserversHearABurstOnceAfterTheNotifyDelay) {
    auto record = MakeRecord();
    CCountingObserver observer;
    record->AddObserver(&observer);
    record->AddObserver(&observer);
    EXPECT_EQ(observer.count, 1); // told at once, and only once
    Advance(300);
    observer.count = 0;
    for (int i = 0; i < 5; ++i)
        record->CountLPAnalysisStarted();
    // An index past the end still notifies (and is written).
    record->SetItemBools(42, {true, true});
    EXPECT_EQ(observer.count, 0);
    Advance(300);
    EXPECT_EQ(observer.count, 1);
    EXPECT_EQ(Item<CAnalysisCountDiag>(*record, 6).GetStarted(), 5);
    record->RemoveObserver(&observer);
    record->CountLPAnalysisStarted();
    Advance(300);
    EXPECT_EQ(observer.count, 1);
}

TEST_F(DiagDataTest, RecordIsWrittenOnlyWhenChangedAndAtMostEveryFewSeconds) {
    auto record = MakeRecord();
    const std::string initial = StoredRecord();
    ASSERT_EQ(initial.size(), 449u);

    record->SetItemReals(CDiagDataT410::kOutgasRate, {0.5});
    Part2(*record, 10);
    EXPECT_EQ(StoredRecord(), initial);
    Advance(CDiagData::kWriteDelayMs - 300);
    EXPECT_EQ(StoredRecord(), initial);
    Advance(500);
    const std::string first = StoredRecord();
    EXPECT_FLOAT_EQ(At<float>(first, kOutgasRate), 0.5f);
    EXPECT_EQ(At<std::int32_t>(first, kCycles), 10);
    EXPECT_FALSE(record->IsSavePending());

    // The same values again change nothing, so the file is not touched: a removed file stays away.
    std::filesystem::remove(m_config->GetStateFileSpec().GetLocalPath());
    record->SetItemReals(CDiagDataT410::kOutgasRate, {0.5});
    Part2(*record, 10);
    Advance(CDiagData::kWriteDelayMs + 200);
    EXPECT_FALSE(std::filesystem::exists(m_config->GetStateFileSpec().GetLocalPath()));

    // A change pending at the end is written when the record goes.
    record->SetItemReals(CDiagDataT410::kOutgasRate, {0.75});
    record.reset();
    EXPECT_FLOAT_EQ(At<float>(StoredRecord(), kOutgasRate), 0.75f);
}

TEST_F(DiagDataTest, AnalysisCountsFromTheRuns) {
    auto record = MakeRecord();
    record->CountLPAnalysisStarted();
    record->CountLPAnalysisStarted();
    record->CountLPAnalysisCompleted();
    record->CountHPAnalysisStarted();
    auto& lp = Item<CAnalysisCountDiag>(*record, 6);
    auto& hp = Item<CAnalysisCountDiag>(*record, 7);
    EXPECT_EQ(lp.GetStarted(), 2);
    EXPECT_EQ(lp.GetCompleted(), 1);
    EXPECT_EQ(hp.GetStarted(), 1);
    EXPECT_EQ(hp.GetCompleted(), 0);
    // Counts set as a pair; anything else is ignored.
    record->SetItemInts(6, {7, 6});
    record->SetItemInts(6, {1});
    EXPECT_EQ(lp.GetStarted(), 7);
    EXPECT_EQ(lp.GetCompleted(), 6);
    record->SetItemBools(7, {true});
    EXPECT_EQ(hp.GetStarted(), 1);
}

TEST_F(DiagDataTest, ResetOfTheSelectedItemAsksAndWritesAtOnce) {
    auto record = MakeRecord();
    Part2(*record, 50);
    EXPECT_EQ(record->ShowItemMenu(99, 0, 0, nullptr), 8);
    EXPECT_EQ(record->GetSelected(), -1);
    record->ResetSelected(); // nothing selected: nothing happens
    EXPECT_EQ(m_messages.questions, 0);

    NPlatform::SetPopupMenuChooser([](CMenu&, int, int) { return 0u; });
    EXPECT_EQ(record->ShowItemMenu(5, 0, 0, nullptr), 0);
    NPlatform::SetPopupMenuChooser({});
    EXPECT_EQ(record->GetSelected(), 5);
    m_messages.answers = {1};
    record->ResetSelected();
    EXPECT_EQ(Item<CHPCyclesCountDiag>(*record, 5).GetCycles(), 50);
    m_messages.answers = {0};
    record->ResetSelected();
    EXPECT_EQ(Item<CHPCyclesCountDiag>(*record, 5).GetCycles(), 0);
    EXPECT_TRUE(m_messages.Has(CHPCyclesCountDiag::kIdsAskReset));
    // Written at once, without waiting for the write delay.
    EXPECT_EQ(At<std::int32_t>(StoredRecord(), kCycles), 0);
    EXPECT_EQ(At<std::int32_t>(StoredRecord(), kLastCounter), 50);
}

// Another user may read the unit's files but not write them: the values live in memory, the file
// keeps what it had, and a record that could not be written at the start stops trying.
TEST_F(DiagDataTest, StateFileThatCannotBeWrittenKeepsValuesInMemory) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    {
        auto record = MakeRecord();
        record->SetItemReals(CDiagDataT410::kOutgasRate, {0.5});
    }
    const std::string before = StoredRecord();
    namespace fs = std::filesystem;
    for (const fs::path& folder :
         {fs::path(m_home.Path()), fs::path(m_config->GetHardwareFolder().GetLocalPath())})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(m_home.Path()))
        if (entry.is_regular_file())
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);

    // Another user works on the record in a new process on this program folder; what it saw is
    // checked there against the bits expected (1: writable, 2: the save failed, 4: the value held).
    auto inChild = [](int expected) {
        return RunSelfOnTest("DiagDataTest.DISABLED_AsAnotherUserSavesTheRecord", kDiagChildVariable,
                             std::to_string(expected), std::chrono::minutes(5), true);
    };
    // The record in the file is read; writing the change fails.
    EXPECT_EQ(inChild(1 | 2 | 4), 0);
    EXPECT_EQ(StoredRecord(), before);

    // No record to read and none can be written: the record is not writable from the start.
    fs::remove(m_config->GetStateFileSpec().GetLocalPath());
    EXPECT_EQ(inChild(2 | 4), 0);
    EXPECT_FALSE(fs::exists(m_config->GetStateFileSpec().GetLocalPath()));
}

TEST_F(DiagDataTest, DISABLED_AsAnotherUserSavesTheRecord) {
    const std::optional<std::string> order = SelfChildOrder(kDiagChildVariable);
    if (!order)
        GTEST_SKIP() << "started by StateFileThatCannotBeWrittenKeepsValuesInMemory";
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    auto record = MakeRecord();
    int result = record->IsWritable() ? 1 : 0;
    record->SetItemReals(CDiagDataT410::kOutgasRate, {0.75});
    result |= record->SaveNow() ? 0 : 2;
    result |= Item<CManifoldOutgasRateDiag>(*record, 3).GetRate() == 0.75f ? 4 : 0;
    EXPECT_EQ(result, std::stoi(*order));
    EndSelfChild();
}

} // namespace
