// The manual command scripts byte for byte, and the reading of the manual status record.
#include "ChannelTestSupport.h"

#include "link/ManualCommand.h"
#include "link/ManualStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace NChannelTest;

namespace {

// One expected record: type, declared payload length and the payload bytes (the unwritten rest
// of a payload is zero).
struct SRecord {
    int type;
    Bytes payload;
};

// The value takes the first four of the payload's eight bytes and the rest stay zero, which is the
// padding expected after a single word.
Bytes Word(DWORD value) {
    Bytes b(8, 0);
    Put<DWORD>(b, 0, value);
    return b;
}

Bytes Double(double value) {
    Bytes b(8, 0);
    Put<double>(b, 0, value);
    return b;
}

Bytes TwoWords(int a, int b) {
    Bytes bytes(8, 0);
    Put<std::int32_t>(bytes, 0, a);
    Put<std::int32_t>(bytes, 4, b);
    return bytes;
}

// Lays the records end to end, each payload behind an 8-byte header of type and payload length.
// {0, Word(5)} comes to 16 bytes and {7, {}} to 8, with a length of 0 and nothing after it.
Bytes Script(const std::vector<SRecord>& records) {
    Bytes all;
    for (const SRecord& r : records) {
        Bytes header(8, 0);
        Put<std::int32_t>(header, 0, r.type);
        Put<std::int32_t>(header, 4, static_cast<std::int32_t>(r.payload.size()));
        all.insert(all.end(), header.begin(), header.end());
        all.insert(all.end(), r.payload.begin(), r.payload.end());
    }
    return all;
}

Bytes BytesOf(const CManualCommand& command) {
    return Bytes(command.GetData(), command.GetData() + command.GetLength());
}

struct SCommandCase {
    const char* name;
    CManualCommand (*build)();
    std::vector<SRecord> records;
};

class ManualCommandBytes : public testing::TestWithParam<SCommandCase> {};

TEST_P(ManualCommandBytes, MatchTheRecordScript) {
    const CManualCommand command = GetParam().build();
    EXPECT_FALSE(command.HasOverflow());
    EXPECT_EQ(BytesOf(command), Script(GetParam().records));
}

// Type 0 opens a valve, 1 closes it and 22 waits. The servo scripts begin with {2, 0}, the same
// record that switches the servo off, then set the value, give a direction (3 raising, 4 lowering)
// and end with {2, 1}. The pump commands start with a stop (7). A target of 30000 follows as type
// 8, but a target of 0 as type 10 without a value.
INSTANTIATE_TEST_SUITE_P(
    Commands, ManualCommandBytes,
    testing::Values(SCommandCase{"OpenValve", [] { return NManualCommands::OpenValve(3); }, {{0, Word(3)}}},
                    SCommandCase{"CloseValve", [] { return NManualCommands::CloseValve(9); }, {{1, Word(9)}}},
                    SCommandCase{"PulseIsolationValve",
                                 [] { return NManualCommands::PulseIsolationValve(5); },
                                 {{0, Word(5)}, {22, Word(200)}, {1, Word(5)}}},
                    SCommandCase{"PulseThreeWayValve",
                                 [] { return NManualCommands::PulseThreeWayValve(); },
                                 {{0, Word(7)}, {1, Word(7)}}},
                    SCommandCase{"LPServoOff", [] { return NManualCommands::LPServoOff(); }, {{2, Word(0)}}},
                    SCommandCase{"LPServoSetRaising",
                                 [] { return NManualCommands::LPServoSet(12.5, true); },
                                 {{2, Word(0)}, {5, Double(12.5)}, {3, {}}, {2, Word(1)}}},
                    SCommandCase{"LPServoSetLowering",
                                 [] { return NManualCommands::LPServoSet(0.25, false); },
                                 {{2, Word(0)}, {5, Double(0.25)}, {4, {}}, {2, Word(1)}}},
                    SCommandCase{"HPPumpStop", [] { return NManualCommands::HPPumpStop(); }, {{7, {}}}},
                    SCommandCase{"HPPumpToTarget",
                                 [] { return NManualCommands::HPPumpToTarget(30000.0); },
                                 {{7, {}}, {8, Double(30000.0)}}},
                    SCommandCase{"HPPumpToZeroRunsDown",
                                 [] { return NManualCommands::HPPumpToTarget(0.0); },
                                 {{7, {}}, {10, {}}}},
                    SCommandCase{"HPPumpFixedPower",
                                 [] { return NManualCommands::HPPumpFixedPower(40, 1); },
                                 {{7, {}}, {12, TwoWords(40, 1)}}}),
    [](const testing::TestParamInfo<SCommandCase>& info) { return info.param.name; });

TEST(ManualCommand, PulseIsFortyEightBytesWithTheValveAndWaitAtTheirPlaces) {
    const CManualCommand pulse = NManualCommands::PulseIsolationValve(2);
    const Bytes b = BytesOf(pulse);
    ASSERT_EQ(b.size(), 48u);
    // Records are 16 bytes each here, so the types lie at 0, 16 and 32 and the values at 8, 24 and
    // 40. The offsets are written out, independent of the Script helper the table test relies on.
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(&b[0]), 0);
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(&b[8]), 2);
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(&b[16]), 22);
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(&b[24]), 200);
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(&b[32]), 1);
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(&b[40]), 2);
}

TEST(ManualCommand, RecordThatDoesNotFitIsNotWrittenAndMarksOverflow) {
    CManualCommand command(24);
    EXPECT_TRUE(command.AddValveOpen(1));
    EXPECT_FALSE(command.HasOverflow());
    EXPECT_FALSE(command.AddValveClose(1));
    EXPECT_TRUE(command.HasOverflow());
    // The refused record wrote nothing, not even its header, so the length stays at 16 and 8 bytes
    // remain.
    EXPECT_EQ(command.GetLength(), 16u);
    // A record without payload still fits the 8 bytes left.
    EXPECT_TRUE(command.AddHPPumpStop());
    EXPECT_EQ(command.GetLength(), 24u);
}

TEST(ManualCommand, HandedOverBytesLeaveTheCommandEmpty) {
    CManualCommand command = NManualCommands::OpenValve(6);
    const Bytes before = BytesOf(command);
    const std::vector<BYTE> taken = command.TakeBuffer();
    EXPECT_EQ(taken, before);
    EXPECT_FALSE(command.OwnsBuffer());
    EXPECT_EQ(command.GetLength(), 0u);
    // A command whose buffer is gone refuses further records rather than starting a new buffer.
    EXPECT_FALSE(command.AddValveOpen(1));
    EXPECT_TRUE(command.TakeBuffer().empty());
}

TEST(ManualCommand, DefaultCapacityHoldsSixtyFourValveRecords) {
    CManualCommand command;
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(command.AddValveOpen(1));
    // 64 records of 16 bytes make 1024, the whole capacity, so even the 8-byte stop record is
    // refused.
    EXPECT_EQ(command.GetLength(), CManualCommand::kDefaultCapacity);
    EXPECT_FALSE(command.AddHPPumpStop());
}

Bytes RecordWith(UINT offset, std::int32_t value) {
    Bytes r(NManualStatus::kSize, 0);
    Put<std::int32_t>(r, offset, value);
    return r;
}

struct SValveCase {
    std::int32_t word;
    bool open;
};

class ManualStatusValve : public testing::TestWithParam<SValveCase> {};

TEST_P(ManualStatusValve, AnyNonZeroWordIsOpen) {
    for (int valve = 1; valve <= 9; ++valve) {
        CManualStatus status;
        // Valves count from 1 with four bytes each, so valve 3 is read at kValveStates + 8.
        const Bytes record = RecordWith(NManualStatus::kValveStates + 4 * (valve - 1), GetParam().word);
        status.SetRecord(record.data());
        EXPECT_EQ(status.IsValveOpen(valve), GetParam().open) << valve;
        // A word read at the wrong place or too wide would open a neighbour, so the other eight
        // valves are checked as well.
        for (int other = 1; other <= 9; ++other) {
            if (other != valve) {
                EXPECT_FALSE(status.IsValveOpen(other));
            }
        }
    }
}

// 0x100 has a zero low byte and 0x40000000 three of them, so both would read as closed if only the
// low byte were tested. -1 would read as closed under a test for greater than zero.
INSTANTIATE_TEST_SUITE_P(Words, ManualStatusValve,
                         testing::Values(SValveCase{0, false}, SValveCase{1, true}, SValveCase{-1, true},
                                         SValveCase{0x100, true}, SValveCase{0x40000000, true}));

TEST(ManualStatus, ValveNumbersOutsideTheRecordAreClosed) {
    // Every byte is set, so a word read from the record would be non-zero, and a float with all
    // bits set is NaN. The zeros expected below therefore come from range checks and not from the
    // data.
    Bytes record(NManualStatus::kSize, 0xFF);
    CManualStatus status;
    status.SetRecord(record.data());
    EXPECT_FALSE(status.IsValveOpen(0));
    EXPECT_FALSE(status.IsValveOpen(10));
    EXPECT_EQ(status.GetLPPortState(5), 0);
    EXPECT_EQ(status.GetHardwareReading(24), 0.0f);
    // An int here would run two bytes past the end of the record, so the reader has to check the
    // whole word and not just its first byte.
    EXPECT_EQ(status.GetInt(NManualStatus::kSize - 2), 0);
}

struct SRateCase {
    float rate;
    double minutesPerDecade;
};

class ManualStatusPumpRate : public testing::TestWithParam<SRateCase> {};

// ln(10) / rate is the time for a tenfold change in seconds, and dividing by 60 gives minutes: a
// rate of 0.25 gives 9.21 s, or about 0.1535 minutes. Zero, negative and NaN rates show 0 instead.
TEST_P(ManualStatusPumpRate, ShowsMinutesPerDecadeOnlyForAPositiveRate) {
    Bytes record(NManualStatus::kSize, 0);
    Put<float>(record, NManualStatus::kHPPumpRate, GetParam().rate);
    CManualStatus status;
    status.SetRecord(record.data());
    EXPECT_NEAR(status.GetHPPumpMinutesPerDecade(), GetParam().minutesPerDecade, 1e-9);
}

// NaN compares false with everything, so a check written as rate <= 0 would let it through to the
// division.
INSTANTIATE_TEST_SUITE_P(Rates, ManualStatusPumpRate,
                         testing::Values(SRateCase{0.0f, 0.0}, SRateCase{-0.5f, 0.0},
                                         SRateCase{std::numeric_limits<float>::quiet_NaN(), 0.0},
                                         SRateCase{0.25f, std::numbers::ln10 / 0.25 / 60.0}));

struct SLimitCase {
    std::int32_t upper, lower;
    int frame;
};

class ManualStatusLimit : public testing::TestWithParam<SLimitCase> {};

// The upper limit wins: with both words set the frame is 2, the same as for upper alone. Lower
// alone gives 0 and neither gives 1.
TEST_P(ManualStatusLimit, FrameFollowsTheLimitWords) {
    Bytes record(NManualStatus::kSize, 0);
    Put<std::int32_t>(record, NManualStatus::kHPAtUpperLimit, GetParam().upper);
    Put<std::int32_t>(record, NManualStatus::kHPAtLowerLimit, GetParam().lower);
    CManualStatus status;
    status.SetRecord(record.data());
    EXPECT_EQ(status.GetHPLimitFrame(), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Words, ManualStatusLimit,
                         testing::Values(SLimitCase{1, 1, 2}, SLimitCase{1, 0, 2}, SLimitCase{0, 1, 0},
                                         SLimitCase{0, 0, 1}));

TEST(ManualStatus, PartsTogetherGiveTheRecordAndItsNamedReadings) {
    Bytes record(NManualStatus::kSize, 0);
    Put<float>(record, NManualStatus::kLPPressure, 14.7f);
    Put<float>(record, NManualStatus::kVacuumGauge, 760000.0f);
    Put<float>(record, NManualStatus::kHPPressure, 33000.0f);
    // Port states count from 1 with four bytes each, so offset 8 is port 3, read back below by
    // GetLPPortState(3).
    Put<std::int32_t>(record, NManualStatus::kLPPortStates + 8, 2);
    Put<std::int32_t>(record, NManualStatus::kHPCycleCounter, 123);
    Put<float>(record, NManualStatus::kReadingLPPressure, 1.25f);
    Put<float>(record, NManualStatus::kMercuryTemperature, 22.5f);

    CManualStatus status;
    // Set in three parts, as a sink gets them. The comparison of the whole record fails if a part
    // lands in the wrong place or leaves a gap.
    status.SetPart1(record.data() + NManualStatus::kPart1Offset);
    status.SetPart2(record.data() + NManualStatus::kPart2Offset);
    status.SetPart3(record.data() + NManualStatus::kPart3Offset);
    EXPECT_EQ(Bytes(status.GetBytes(), status.GetBytes() + NManualStatus::kSize), record);
    EXPECT_EQ(status.GetFloat(NManualStatus::kLPPressure), 14.7f);
    EXPECT_EQ(status.GetFloat(NManualStatus::kVacuumGauge), 760000.0f);
    EXPECT_EQ(status.GetFloat(NManualStatus::kHPPressure), 33000.0f);
    EXPECT_EQ(status.GetLPPortState(3), 2);
    EXPECT_EQ(status.GetInt(NManualStatus::kHPCycleCounter), 123);
    // The readings can also be reached by index: 5 is the same word as kReadingLPPressure and 10
    // the same as kMercuryTemperature.
    EXPECT_EQ(status.GetHardwareReading(5), 1.25f);
    EXPECT_EQ(status.GetHardwareReading(10), 22.5f);
    EXPECT_EQ(NManualStatus::kPart1Size + NManualStatus::kPart2Size + NManualStatus::kPart3Size,
              NManualStatus::kSize);
}

} // namespace
