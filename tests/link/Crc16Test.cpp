/*
 * Pins the CRC to known values, then checks that it can be built up over pieces and that altering
 * one byte changes it. The start value is 0, so empty input and a run of zeros both give 0.
 */
#include "link/Crc16.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct SCrcCase {
    std::vector<BYTE> data;
    WORD crc;
};

std::vector<BYTE> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(Crc16Test, MatchesTheXmodemValues) {
    const SCrcCase cases[] = {
        {Text("123456789"), 0x31C3}, // the standard check value
        {{}, 0x0000},
        {Text("A"), 0x58E5},
        {{0xE0, 0x03}, 0x20D1}, // a reset request's header bytes
        {{0xFE, 0x03}, 0x00AD}, // a poll's
        {std::vector<BYTE>(16, 0), 0x0000},
    };
    for (const SCrcCase& c : cases) {
        SCOPED_TRACE(c.crc);
        EXPECT_EQ(NCrc16::Compute(c.data.data(), c.data.size()), c.crc);
    }
}

TEST(Crc16Test, PiecesGiveTheSameCrcAsTheWhole) {
    const std::vector<BYTE> whole = Text("123456789");
    for (size_t split = 0; split <= whole.size(); ++split) {
        // Splits 0 and 9 leave one piece empty, which must pass the running value through
        // unchanged.
        const WORD first = NCrc16::Update(0, whole.data(), split);
        EXPECT_EQ(NCrc16::Update(first, whole.data() + split, whole.size() - split), 0x31C3) << split;
    }
}

TEST(Crc16Test, CatchesEveryDamagedByte) {
    std::vector<BYTE> frame = Text("a frame of some length, with a header and a payload");
    const WORD good = NCrc16::Compute(frame.data(), frame.size());
    for (size_t at = 0; at < frame.size(); ++at) {
        // Tries the 15 masks 1, 18, 35 up to 239. None is zero, so the byte really changes, and
        // the second XOR restores it for the next round.
        for (int flip = 1; flip < 256; flip += 17) {
            frame[at] ^= static_cast<BYTE>(flip);
            EXPECT_NE(NCrc16::Compute(frame.data(), frame.size()), good);
            frame[at] ^= static_cast<BYTE>(flip);
        }
    }
}
