/*
 * Pins the byte layout of script records and the rules of the fixed-size buffer that holds them.
 * Tests add records to a script, then compare the raw bytes or the parsed types and payloads. A
 * record is an eight-byte header and a payload filled up with zeros to a multiple of eight. A
 * record that cannot be taken sets the overflow flag and leaves the used size as it was; later
 * records may still be added, but the script can no longer be downloaded.
 */
#include "ScriptTestSupport.h"
#include "scripts/record/ScrScriptT410.h"

#include <gtest/gtest.h>

using namespace NScriptTest;

namespace {

using B = std::vector<BYTE>;

// Frame of a record: type and length, little-endian.
B Frame(int type, int length) {
    // BYTE() keeps the low eight bits, so type 0x7FF1 with length 8 gives F1 7F 00 00 08 00 00 00.
    // Only the low two bytes of each four-byte field are filled, which is enough for values up to
    // 65535.
    return {BYTE(type), BYTE(type >> 8), 0, 0, BYTE(length), BYTE(length >> 8), 0, 0};
}

// Takes the first part by value and appends to that copy, so the caller's bytes stay unchanged.
B Cat(B a, const B& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The add member is a plain function pointer, so a case can only use a lambda that captures
// nothing.
struct ControlCase {
    const char* name;
    void (*add)(CScrScriptT410&);
    B expected;
};

TEST(ScrScriptBase, ControlRecordsHaveExactBytes) {
    // These arrays are static so that the lambdas below can use them without a capture; with a
    // capture they would no longer convert to the function pointer.
    static const WORD three[] = {0x0102, 0x0304, 0x0506};
    static const WORD four[] = {1, 2, 3, 4};
    static const BYTE cond[] = {9, 8, 7, 6, 5, 4, 3, 2};
    static const BYTE odd[] = {0xAA, 0xBB, 0xCC};
    // Lengths include the zero fill. Three words take 6 bytes and get two zeros, four fill their 8
    // bytes exactly, and none leaves just the first 8 bytes of the payload. In the 7FFA case
    // 0x00010203 comes first as 03 02 01 00, followed by the words 1 and 3, then the list, where
    // 0x0102 becomes 02 01.
    const ControlCase cases[] = {
        {"start", [](CScrScriptT410& s) { s.AddScriptStart(); }, Frame(0x7FF0, 0)},
        {"phase", [](CScrScriptT410& s) { s.AddPhaseMarker(3); },
         Cat(Frame(0x7FF1, 8), {3, 0, 0, 0, 0, 0, 0, 0})},
        {"repeat", [](CScrScriptT410& s) { s.AddRepeatStart(0x0203); },
         Cat(Frame(0x7FF2, 8), {3, 2, 0, 0, 0, 0, 0, 0})},
        {"repeat end", [](CScrScriptT410& s) { s.AddRepeatEnd(); }, Frame(0x7FF3, 0)},
        {"7FF4", [](CScrScriptT410& s) { s.AddControl7FF4(); }, Frame(0x7FF4, 0)},
        {"7FF5", [](CScrScriptT410& s) { s.AddBytes7FF5(5, 6, cond, 8); },
         Cat(Frame(0x7FF5, 16), {5, 0, 6, 0, 0, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2})},
        {"7FF5 odd", [](CScrScriptT410& s) { s.AddBytes7FF5(1, 0, odd, 3); },
         Cat(Frame(0x7FF5, 16), {1, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0, 0, 0, 0, 0})},
        {"7FF6", [](CScrScriptT410& s) { s.AddBytes7FF6(7, cond, 8); },
         Cat(Frame(0x7FF6, 16), {7, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2})},
        {"do-if end", [](CScrScriptT410& s) { s.AddDoIfEnd(); }, Frame(0x7FF7, 0)},
        {"7FF8", [](CScrScriptT410& s) { s.AddControl7FF8(128); },
         Cat(Frame(0x7FF8, 8), {128, 0, 0, 0, 0, 0, 0, 0})},
        {"7FF9", [](CScrScriptT410& s) { s.AddControl7FF9(2, 5); },
         Cat(Frame(0x7FF9, 8), {2, 0, 5, 0, 0, 0, 0, 0})},
        {"7FFA 3 words", [](CScrScriptT410& s) { s.AddWordList7FFA(1, 0x00010203, 3, three); },
         Cat(Frame(0x7FFA, 16), {3, 2, 1, 0, 1, 0, 3, 0, 2, 1, 4, 3, 6, 5, 0, 0})},
        {"record end", [](CScrScriptT410& s) { s.AddRecordEnd(); }, Frame(0x7FFB, 0)},
        {"7FFC 3 words", [](CScrScriptT410& s) { s.AddWordList7FFC(2, 3, three); },
         Cat(Frame(0x7FFC, 16), {2, 0, 3, 0, 0, 0, 0, 0, 2, 1, 4, 3, 6, 5, 0, 0})},
        {"7FFC 4 words", [](CScrScriptT410& s) { s.AddWordList7FFC(0, 4, four); },
         Cat(Frame(0x7FFC, 16), {0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0})},
        {"7FFC 0 words", [](CScrScriptT410& s) { s.AddWordList7FFC(9, 0, nullptr); },
         Cat(Frame(0x7FFC, 8), {9, 0, 0, 0, 0, 0, 0, 0})},
        {"step marker", [](CScrScriptT410& s) { s.AddStepMarker(0x1234); },
         Cat(Frame(0x7FFD, 8), {0x34, 0x12, 0, 0, 0, 0, 0, 0})},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case, so its bytes are that one record and nothing before it.
        CScrScriptT410 s(256);
        c.add(s);
        EXPECT_EQ(Bytes(s), c.expected);
        EXPECT_FALSE(s.HasOverflow());
    }
}

TEST(ScrScriptT410, ModelRecordsHaveExactBytes) {
    SScrEvacBlock evac;
    evac.rate = 1.5f;
    evac.gaugeIs2 = 1;
    // The two gauge fields get opposite values so that exchanging them in the record would show.
    evac.gaugeIs1 = 0;
    evac.mediumCrossover = 2.0f;
    evac.fastCrossover = 3.0f;
    evac.targetPressure = 0.25f;
    evac.timeMs = 300000;
    evac.fromAnalysis = 1;
    SScrWaitBlock wait;
    wait.value = 2.5;
    wait.timeoutMs = 120000;
    wait.timeoutApplies = 1;
    wait.reading = 2;
    wait.direction = 1;

    // The two tables with their headers alone take 8 + 20080 + 8 + 60080 = 80176 bytes, so the
    // script needs the run capacity.
    CScrScriptT410 s(CScrScriptBase::kRunScriptSize);
    s.AddValveOpen(7);
    s.AddValveClose(10);
    s.AddLPServoEnable(true);
    s.AddRecord03();
    s.AddRecord04();
    s.AddLPServoTarget(14.7);
    s.AddLPServoTargetCounts(16384);
    s.AddHPPumpStop();
    s.AddHPPumpTarget(30000.0);
    s.AddHPPumpRate(-12.5);
    s.AddRecord10();
    s.AddHPPumpFixedPower(40, 1);
    s.AddRecord13(10.0);
    s.AddRecord14(20.0);
    s.AddRecord15(evac);
    s.AddRecord16(0.5);
    s.AddRecord17();
    s.AddRecord18();
    s.AddRecord19();
    s.AddWaitTime(10000);
    s.AddWaitPrompt(4);
    s.AddWaitCondition(3);
    s.AddWaitSlope25(wait);
    s.AddWaitSlope26(wait);
    s.AddRecord27(7);
    s.AddRecord28(2);
    s.AddLPPressureTable(std::vector<BYTE>(CScrT410Types::kLPTableSize, 0x11));
    s.AddRecord30(14.5f, 1);
    s.AddHPPressureTable(std::vector<BYTE>(CScrT410Types::kHPTableSize, 0x22));
    s.AddRecord32();
    ASSERT_FALSE(s.HasOverflow());

    const auto r = Records(s);
    // Types 11, 20 and 21 do not occur, so from index 11 on a record's index is no longer its
    // type: r[11] is type 12 and r[19] is type 22. The checks below use the index.
    const std::vector<int> types = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15,
                                    16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    EXPECT_EQ(Types(s), types);
    const std::vector<int> lengths = {8, 8, 8, 0, 0, 8, 8, 0,  8,  8, 0, 8,     8, 8,     32,
                                      8, 0, 0, 0, 8, 8, 8, 24, 24, 8, 8, 20080, 8, 60080, 0};
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].payload.size(), static_cast<std::size_t>(lengths[i])) << "record " << r[i].type;

    EXPECT_EQ(r[0].payload, (B{7, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[1].payload, (B{10, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[2].payload, (B{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(At<double>(r[5].payload, 0), 14.7);
    // 16384 is 0x4000, stored low byte first.
    EXPECT_EQ(r[6].payload, (B{0x00, 0x40, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(At<double>(r[8].payload, 0), 30000.0);
    EXPECT_EQ(At<double>(r[9].payload, 0), -12.5);
    EXPECT_EQ(r[11].payload, (B{40, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(At<double>(r[12].payload, 0), 10.0);
    EXPECT_EQ(At<double>(r[13].payload, 0), 20.0);
    EXPECT_EQ(At<float>(r[14].payload, 0), 1.5f);
    // Offset 4 holds gaugeIs2 and offset 8 gaugeIs1, in that order.
    EXPECT_EQ(At<std::int32_t>(r[14].payload, 4), 1);
    EXPECT_EQ(At<std::int32_t>(r[14].payload, 8), 0);
    EXPECT_EQ(At<float>(r[14].payload, 12), 2.0f);
    EXPECT_EQ(At<float>(r[14].payload, 16), 3.0f);
    EXPECT_EQ(At<float>(r[14].payload, 20), 0.25f);
    EXPECT_EQ(At<std::uint32_t>(r[14].payload, 24), 300000u);
    EXPECT_EQ(At<std::uint32_t>(r[14].payload, 28), 1u);
    EXPECT_EQ(At<double>(r[15].payload, 0), 0.5);
    // 10000 is 0x2710, so the low byte 0x10 comes first.
    EXPECT_EQ(r[19].payload, (B{0x10, 0x27, 0, 0, 0, 0, 0, 0}));
    // The prompt number goes into the second four bytes; the first four stay zero.
    EXPECT_EQ(r[20].payload, (B{0, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(r[21].payload, (B{3, 0, 0, 0, 0, 0, 0, 0}));
    // Indexes 22 and 23 are types 25 and 26, which carry the same block: a double and four 32-bit
    // values, 8 + 4 * 4 = 24 bytes.
    for (int i : {22, 23}) {
        EXPECT_EQ(At<double>(r[i].payload, 0), 2.5);
        EXPECT_EQ(At<std::uint32_t>(r[i].payload, 8), 120000u);
        EXPECT_EQ(At<std::uint32_t>(r[i].payload, 12), 1u);
        EXPECT_EQ(At<std::uint32_t>(r[i].payload, 16), 2u);
        EXPECT_EQ(At<std::uint32_t>(r[i].payload, 20), 1u);
    }
    EXPECT_EQ(r[24].payload, (B{7, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[25].payload, (B{2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[26].payload, B(20080, 0x11));
    // This record holds a float and a 32-bit value, not a double as the other pressure records
    // above do.
    EXPECT_EQ(At<float>(r[27].payload, 0), 14.5f);
    EXPECT_EQ(At<std::uint32_t>(r[27].payload, 4), 1u);
    EXPECT_EQ(r[28].payload, B(60080, 0x22));
}

TEST(ScrScriptT410, RepeatUntilAndDoIfCarryTheirConditionBlocks) {
    CScrScriptT410 s(256);
    s.AddRepeatUntil(12, {2, 0.5f});
    s.AddDoIfStart({1, 2});
    const auto r = Records(s);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].type, 0x7FF5);
    ASSERT_EQ(r[0].payload.size(), 16u);
    // The repeat count takes the first word. The condition block starts at offset 8 in both
    // records, whose first eight bytes are otherwise zero.
    EXPECT_EQ(At<WORD>(r[0].payload, 0), 12);
    EXPECT_EQ(At<WORD>(r[0].payload, 2), 0);
    EXPECT_EQ(At<std::uint32_t>(r[0].payload, 8), 2u);
    EXPECT_EQ(At<float>(r[0].payload, 12), 0.5f);
    EXPECT_EQ(r[1].type, 0x7FF6);
    // A do-if has no count, so the first half stays zero and the condition's 1 and 2 follow as
    // 32-bit values.
    EXPECT_EQ(r[1].payload, (B{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(ScrScriptBase, FreeSpaceEqualToTheRecordIsRefused) {
    // 16 bytes used by a step marker; a phase marker needs 16 more, and 32 is the capacity.
    CScrScriptT410 s(32);
    s.AddStepMarker(0);
    s.AddPhaseMarker(1);
    EXPECT_TRUE(s.HasOverflow());
    EXPECT_FALSE(s.IsDownloadable());
    // The refused record wrote nothing, not even its header.
    EXPECT_EQ(s.GetUsed(), 16);
    // A smaller record still fits after the failed one, the flag stays.
    s.AddScriptStart();
    // 16 + 8 = 24, which leaves room below the capacity of 32.
    EXPECT_EQ(s.GetUsed(), 24);
    EXPECT_TRUE(s.HasOverflow());

    // One byte more makes the difference: 33 - 16 = 17 bytes are free, more than the 16 needed.
    // The free space must exceed the record, not just equal it.
    CScrScriptT410 roomy(33);
    roomy.AddStepMarker(0);
    roomy.AddPhaseMarker(1);
    EXPECT_FALSE(roomy.HasOverflow());
    EXPECT_EQ(roomy.GetUsed(), 32);
}

TEST(ScrScriptT410, SmallScriptsCannotHoldTheAnalysisBlocksButGoOn) {
    // Both capacities are too small for either table. The record added afterwards must be the only
    // one in the script, which shows that a refused table leaves no partial data for the parser to
    // stumble over.
    for (int capacity : {CScrScriptBase::kWizardScriptSize, CScrScriptBase::kWidgetScriptSize}) {
        CScrScriptT410 s(capacity);
        s.AddLPPressureTable(std::vector<BYTE>(CScrT410Types::kLPTableSize));
        s.AddHPPressureTable(std::vector<BYTE>(CScrT410Types::kHPTableSize));
        s.AddRecord18();
        EXPECT_TRUE(s.HasOverflow());
        EXPECT_EQ(Types(s), std::vector<int>{18});
    }
}

TEST(ScrScriptT410, AnalysisBlockOfTheWrongSizeIsRefused) {
    CScrScriptT410 s(CScrScriptBase::kRunScriptSize);
    // 100 bytes would fit easily into this capacity, so it is the wrong size that causes the
    // refusal. It is reported through the same flag as a lack of space.
    s.AddLPPressureTable(std::vector<BYTE>(100));
    EXPECT_TRUE(s.HasOverflow());
    EXPECT_EQ(s.GetUsed(), 0);
}

TEST(ScrScriptBase, BufferIsZeroFilledAndErrorFlagBlocksDownload) {
    CScrScriptT410 s(64);
    // The header takes bytes 0 to 7 and the valve number bytes 8 to 11, so the zeros are expected
    // from 12 on.
    s.AddValveOpen(3);
    // The unwritten second word of the payload and everything after the record stay zero.
    for (int i = 12; i < s.GetCapacity(); ++i)
        ASSERT_EQ(s.GetData()[i], 0) << i;
    // Checked before SetError as well, so the change can only come from the error flag.
    EXPECT_TRUE(s.IsDownloadable());
    s.SetError();
    EXPECT_FALSE(s.IsDownloadable());
}

} // namespace
