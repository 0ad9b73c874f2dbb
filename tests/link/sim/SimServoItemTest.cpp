// The simulated unit keeps the whole servo item the program sends (manual message 6): both
// counts and both values in slot 10 of its calibration block, as its start-up block and its
// readbacks then report them.
#include "SimTestSupport.h"

using namespace NSimTest;

namespace {

constexpr UINT kInit = 1, kManual = 3;
constexpr std::size_t kSlot10 = 320;

// i32 date, 4 reserved bytes, i32 counts A and B, f64 values A and B.
Bytes ServoItem(std::int32_t date, std::int32_t countsA, std::int32_t countsB, double valueA, double valueB) {
    Bytes item;
    Append<std::int32_t>(item, date);
    Append<std::int32_t>(item, 0);
    Append<std::int32_t>(item, countsA);
    Append<std::int32_t>(item, countsB);
    Append<double>(item, valueA);
    Append<double>(item, valueB);
    return item;
}

class SimServoItemTest : public CSimUnitTest {
protected:
    Bytes UnitBlock() {
        Send(kInit, 1);
        const std::optional<SMessage> block = Last(kInit, 101);
        EXPECT_TRUE(block);
        return block ? block->body : Bytes();
    }
};

} // namespace

TEST_F(SimServoItemTest, BothPointsOfTheServoItemAreKept) {
    Send(kManual, 6, ServoItem(7777, 16384, 54613, 5000.25, 45000.5));
    const Bytes block = UnitBlock();
    EXPECT_EQ(Read<std::int32_t>(block, kSlot10), 7777);
    EXPECT_EQ(Read<std::int32_t>(block, kSlot10 + 8), 16384);
    EXPECT_EQ(Read<std::int32_t>(block, kSlot10 + 12), 54613);
    EXPECT_DOUBLE_EQ(Read<double>(block, kSlot10 + 16), 5000.25);
    EXPECT_DOUBLE_EQ(Read<double>(block, kSlot10 + 24), 45000.5);

    // A calibration point's readback carries the whole item too.
    Bytes body;
    Append<std::int32_t>(body, 1);
    Append<std::int32_t>(body, 0);
    Append<std::int32_t>(body, 2);
    Append<std::int32_t>(body, 55);
    Append<double>(body, 0.5);
    Send(kManual, 3, body);
    const std::optional<SMessage> readback = Last(kManual, 9);
    ASSERT_TRUE(readback);
    EXPECT_EQ(Read<std::int32_t>(readback->body, kSlot10 + 12), 54613);
    EXPECT_DOUBLE_EQ(Read<double>(readback->body, kSlot10 + 24), 45000.5);
}

TEST_F(SimServoItemTest, ASecondItemReplacesTheFirstAndAShortOneChangesNothing) {
    Send(kManual, 6, ServoItem(1, 10, 20, 1.0, 2.0));
    Send(kManual, 6, ServoItem(2, 30, 40, 3.0, 4.0));
    const Bytes replaced = UnitBlock();
    EXPECT_EQ(Read<std::int32_t>(replaced, kSlot10 + 8), 30);
    EXPECT_EQ(Read<std::int32_t>(replaced, kSlot10 + 12), 40);
    EXPECT_DOUBLE_EQ(Read<double>(replaced, kSlot10 + 24), 4.0);

    Bytes cut = ServoItem(3, 50, 60, 5.0, 6.0);
    cut.pop_back();
    Send(kManual, 6, cut);
    EXPECT_EQ(UnitBlock(), replaced);
}
