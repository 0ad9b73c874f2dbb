/*
 * Checks CCompressor from both ends: the exact bytes of small packed forms, then round trips over
 * random, repetitive and constant data, and last the input that expansion must refuse. Packed data
 * starts with the number of passes, and zero passes means the data follows as it is. The
 * generators have fixed seeds, so a failing case comes back on the next run.
 */
#include "link/Compressor.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Cuts the data in two at split, since the compressor takes two pieces and packs them as one.
// split must not exceed the size, or the second length would wrap around.
Bytes Compress(CCompressor& compressor, const Bytes& data, size_t split) {
    UINT length = 0;
    const BYTE* out = compressor.Compress(data.data(), static_cast<UINT>(split), data.data() + split,
                                          static_cast<UINT>(data.size() - split), length);
    return Bytes(out, out + length);
}

// A fresh compressor does the expanding, so nothing left over from compressing can help it.
// Refusal becomes nullopt, which stays distinct from a valid empty result.
std::optional<Bytes> Expand(const Bytes& packed) {
    CCompressor compressor;
    UINT length = 0;
    const BYTE* out = compressor.Expand(packed.data(), static_cast<UINT>(packed.size()), length);
    if (!out)
        return std::nullopt;
    return Bytes(out, out + length);
}

Bytes Random(std::mt19937& random, size_t size) {
    Bytes data(size);
    for (BYTE& b : data)
        b = static_cast<BYTE>(random());
    return data;
}

// Records as an instrument sends them: fixed fields repeating with small changes.
Bytes Repetitive(std::mt19937& random, size_t size) {
    // Position 20 gives 20 % 16 = 4 and stores 4; position 29 gives 13 and stores a random value
    // from 0 to 3.
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<BYTE>((i % 16 < 12) ? i % 16 : random() % 4);
    return data;
}

} // namespace

TEST(CompressorTest, OnePassWritesFlagsThenTheBytesNotGuessed) {
    // Eight zeros are all guessed by the cleared table; a second pass would lengthen [FF].
    CCompressor compressor;
    EXPECT_EQ(Compress(compressor, Bytes(8, 0), 4), (Bytes{0x01, 0xFF}));

    UINT length = 0;
    BYTE out[32];
    const Bytes in{'a', 'b', 'a', 'b', 0};
    // CompressPass writes no pass count. The lowest flag bit belongs to the first byte, so 0x10
    // marks the fifth as guessed; with four literals that makes five bytes, one more than the last
    // check allows.
    ASSERT_TRUE(CCompressor::CompressPass(in.data(), 5, out, sizeof out, length));
    // 'a','b','a','b' are new under their hashes; the trailing 0 is the cleared table's guess.
    EXPECT_EQ(Bytes(out, out + length), (Bytes{0x10, 'a', 'b', 'a', 'b'}));
    EXPECT_FALSE(CCompressor::CompressPass(in.data(), 5, out, 4, length)) << "does not fit";
}

TEST(CompressorTest, RandomDataIsSentInOnePieceWithZeroPasses) {
    std::mt19937 random(7);
    CCompressor compressor;
    for (size_t size : {1u, 129u, 500u, 1029u}) {
        const Bytes data = Random(random, size);
        const Bytes packed = Compress(compressor, data, size / 3);
        EXPECT_EQ(packed.size(), size + 1);
        EXPECT_EQ(packed[0], 0);
        EXPECT_EQ(Expand(packed), data);
    }
}

TEST(CompressorTest, RepetitiveDataShrinksAndComesBack) {
    std::mt19937 random(11);
    CCompressor compressor;
    for (size_t size : {129u, 300u, 777u, 1029u}) {
        const Bytes data = Repetitive(random, size);
        const Bytes packed = Compress(compressor, data, 5);
        EXPECT_LT(packed.size(), data.size() * 3 / 4) << size;
        EXPECT_GE(packed[0], 1);
        EXPECT_LE(packed[0], CCompressor::kMaxPasses);
        EXPECT_EQ(Expand(packed), data) << size;
    }
}

TEST(CompressorTest, RoundTripsWhateverItIsGiven) {
    std::mt19937 random(3);
    CCompressor compressor;
    for (int round = 0; round < 300; ++round) {
        const size_t size = random() % (CCompressor::kMaxData + 1);
        Bytes data = (round % 2) ? Random(random, size) : Repetitive(random, size);
        // Runs of one value: the case that takes the most passes.
        if (round % 5 == 0)
            std::fill(data.begin(), data.end(), static_cast<BYTE>(round));
        // An empty input gets split 0, as a remainder by zero is undefined.
        const size_t split = size ? random() % size : 0;
        const Bytes packed = Compress(compressor, data, split);
        // The zero-pass form costs one byte, which bounds the growth.
        ASSERT_LE(packed.size(), data.size() + 1);
        ASSERT_EQ(Expand(packed), data) << "round " << round;
    }
}

TEST(CompressorTest, LongRunsStopAtFifteenPasses) {
    CCompressor compressor;
    const Bytes data(CCompressor::kMaxData, 0);
    const Bytes packed = Compress(compressor, data, 0);
    EXPECT_LE(packed[0], CCompressor::kMaxPasses);
    EXPECT_LT(packed.size(), 20u);
    EXPECT_EQ(Expand(packed), data);
}

TEST(CompressorTest, RefusesDamagedOrOverlongInput) {
    EXPECT_FALSE(Expand(Bytes{}));
    EXPECT_FALSE(Expand(Bytes{0x10, 1, 2})) << "high nibble set";
    EXPECT_FALSE(Expand(Bytes{0xF0}));
    // Each pass turns every FF flag into 8 bytes: 15 passes of that would be enormous.
    Bytes bomb{0x0F};
    bomb.insert(bomb.end(), 200, 0xFF);
    EXPECT_FALSE(Expand(bomb));
    // A zero-pass form longer than a frame's data.
    EXPECT_FALSE(Expand(Bytes(CCompressor::kMaxData + 2, 0)));
    EXPECT_EQ(Expand(Bytes{0x00}), Bytes{});
}
