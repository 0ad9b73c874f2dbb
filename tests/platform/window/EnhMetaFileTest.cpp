/*
 * Builds enhanced metafiles as bytes in memory, plays them onto a page context and reads single
 * pixels back. A small writer puts down the header, then the records in the order they are given,
 * and closes the stream with the end record and the total size. The tests use it for a complete
 * picture, for that picture cut off at every length, and for streams with one damaged record. The
 * last test plays a file from a separate generator program instead, and is skipped when that
 * program is not built.
 */
#include "platform/window/EnhMetaFile.h"
#include "platform/window/PageDC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes metafile records as a drawing program does: a header, the records, the end record.
class CEmfWriter {
public:
    // right and bottom are inclusive bounds, so 199 and 99 describe a picture of 200 x 100. The
    // header comes to 22 words, or 88 bytes, the size it states in its second word; adding a field
    // means changing that number and the offsets used further down.
    CEmfWriter(int right, int bottom, std::uint32_t handles = 8) : m_handles(handles) {
        // Type, size, bounds (device units), frame (0.01 mm), signature, version, bytes, records,
        // handles, reserved, description, palette entries, device and millimetre sizes.
        Put(1);
        Put(88);
        for (int v : {0, 0, right, bottom, 0, 0, right * 26, bottom * 26})
            Put(static_cast<std::uint32_t>(v));
        Put(0x464D4520);
        Put(0x10000);
        Put(0); // bytes, filled in at the end
        Put(0); // records
        Put(handles);
        Put(0);
        Put(0);
        Put(0);
        for (int v : {1024, 768, 320, 240})
            Put(static_cast<std::uint32_t>(v));
    }

    // The size covers the 8 bytes of type and size as well as the words: three words give 20.
    // Built this way it is always a multiple of 4.
    void Record(std::uint32_t type, const std::vector<std::int32_t>& words) {
        Put(type);
        Put(static_cast<std::uint32_t>(8 + 4 * words.size()));
        for (std::int32_t word : words)
            Put(static_cast<std::uint32_t>(word));
    }

    // The string's offset counts from the start of the record: 8 + 16 + 12 + 40 = 76. It has to
    // match the 17 fixed words, since 8 + 17 * 4 = 76 too, so a word added to the list moves the
    // offset.
    void Text(int x, int y, const std::u16string& text) {
        // Bounds, graphics mode, scales, then the text record with the string after it.
        const std::uint32_t offset = 8 + 16 + 12 + 40;
        std::vector<std::int32_t> words = {0,
                                           0,
                                           0,
                                           0,
                                           1,
                                           0,
                                           0,
                                           x,
                                           y,
                                           static_cast<std::int32_t>(text.size()),
                                           static_cast<std::int32_t>(offset),
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0};
        // Two UTF-16 units go into each word, the first in the low half. An odd length is padded
        // with a zero unit, which the character count leaves out.
        for (std::size_t i = 0; i < text.size(); i += 2) {
            const std::uint32_t low = text[i];
            const std::uint32_t high = i + 1 < text.size() ? text[i + 1] : 0;
            words.push_back(static_cast<std::int32_t>(low | high << 16));
        }
        Record(84, words);
    }

    // Call this once, after the last record: it appends the end record to the writer's own bytes,
    // so a second call would add another. The total size is known only now and goes into bytes 48
    // to 51 of the returned copy, after the twelve header words before it.
    std::vector<std::uint8_t> Finish() {
        Record(14, {0, 16, 20});
        std::vector<std::uint8_t> bytes = m_bytes;
        const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i)
            bytes[48 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        return bytes;
    }

private:
    // Writes the lowest byte first, whatever the byte order of the machine running the test.
    void Put(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_handles;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A 200 x 100 picture: a blue rectangle left, a red ellipse right, a polygon and some text.
std::vector<std::uint8_t> Picture() {
    CEmfWriter emf(199, 99);
    emf.Record(39, {1, 0, static_cast<std::int32_t>(kBlue), 0}); // brush 1
    emf.Record(37, {1});
    emf.Record(43, {10, 10, 60, 60});
    emf.Record(39, {2, 0, static_cast<std::int32_t>(kRed), 0}); // brush 2
    emf.Record(37, {2});
    emf.Record(42, {120, 10, 180, 70});
    // A 16-bit point takes one word, x in the low half and y in the high half. The three points
    // are (80, 80), (100, 95) and (60, 95).
    emf.Record(86, {0, 0, 0, 0, 3, (80 & 0xFFFF) | (80 << 16), (100 & 0xFFFF) | (95 << 16),
                    (60 & 0xFFFF) | (95 << 16)}); // a 16-bit polygon
    emf.Record(40, {1});
    emf.Text(10, 70, u"Logo");
    return emf.Finish();
}

TEST(EnhMetaFileTest, ShapesDrawWhereThePictureSaysStretchedToTheTarget) {
    const std::vector<std::uint8_t> bytes = Picture();
    ASSERT_TRUE(IsEnhMetaFile(bytes.data(), bytes.size()));
    CPageDC dc(400, 200, 96, 96);
    ASSERT_TRUE(PlayEnhMetaFile(&dc, bytes.data(), bytes.size(), CRect(0, 0, 400, 200)));
    // Twice the picture's size: the rectangle covers 20..120, the ellipse's centre is at 300, 80.
    EXPECT_EQ(dc.PagePixel(70, 70), kBlue);
    // Halved, this is (65, 35) in the picture, in the gap between the rectangle's edge at 60 and
    // the ellipse's at 120.
    EXPECT_EQ(dc.PagePixel(130, 70), kWhite);
    EXPECT_EQ(dc.PagePixel(300, 80), kRed);
    EXPECT_EQ(dc.PagePixel(300, 10), kWhite);
    int dark = 0;
    // The text starts at (10, 70), which doubles to (20, 140). The area stops at column 120, where
    // the polygon's left corner begins, so that only the text is counted.
    for (int y = 140; y < 200; ++y) {
        for (int x = 20; x < 120; ++x)
            dark += dc.PagePixel(x, y) != kWhite ? 1 : 0;
    }
    EXPECT_GT(dark, 10) << "the text";
    dc.SavePng(::testing::TempDir() + "emf_picture.png");
}

TEST(EnhMetaFileTest, WhatIsNoMetafileDrawsNothing) {
    CPageDC dc(50, 50, 96, 96);
    const std::vector<std::uint8_t> bitmap = {'B', 'M', 0, 0, 0, 0};
    EXPECT_FALSE(IsEnhMetaFile(bitmap.data(), bitmap.size()));
    EXPECT_FALSE(PlayEnhMetaFile(&dc, bitmap.data(), bitmap.size(), CRect(0, 0, 50, 50)));
    EXPECT_FALSE(PlayEnhMetaFile(&dc, nullptr, 0, CRect(0, 0, 50, 50)));
    for (int y = 0; y < 50; y += 7)
        EXPECT_EQ(dc.PagePixel(y, y), kWhite);
}

TEST(EnhMetaFileTest, TruncatedAtEveryOffsetNeverCrashes) {
    const std::vector<std::uint8_t> bytes = Picture();
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        CPageDC dc(40, 20, 96, 96);
        // Each cut is a vector of exactly that length, so a read past its end leaves the vector
        // instead of finding the rest of the picture. The result of playing is not checked;
        // getting through every length is the test.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        PlayEnhMetaFile(&dc, cut.data(), cut.size(), CRect(0, 0, 40, 20));
    }
}

TEST(EnhMetaFileTest, BadRecordsEndThePlaybackAfterWhatCameBefore) {
    struct SCase {
        const char* name;
        std::uint32_t type;
        std::vector<std::int32_t> words;
    };
    // Each record has a sound size but contents that do not fit. The writer's table has 8 handles,
    // so 500 and 9000 are outside it; the poly-polygon announces 2 points in total but 50 for its
    // one polygon; the other two name more points, or a farther offset, than the record holds.
    const SCase cases[] = {
        {"point count past the record", 86, {0, 0, 0, 0, 100000, 0}},
        {"object index past the table", 37, {500}},
        {"pen index past the table", 38, {9000, 0, 1, 0, 0}},
        {"poly-polygon counts past the points", 91, {0, 0, 0, 0, 1, 2, 50, 0, 0}},
        {"text offset outside", 84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 5, 100000, 0, 0, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        CEmfWriter emf(99, 99);
        emf.Record(39, {1, 0, static_cast<std::int32_t>(kBlue), 0});
        emf.Record(37, {1});
        emf.Record(43, {0, 0, 50, 50});
        emf.Record(c.type, c.words);
        // This record is valid and would paint (75, 75) blue, so a white pixel there shows that
        // playback stopped and did not just skip the bad record.
        emf.Record(43, {50, 50, 99, 99});
        const std::vector<std::uint8_t> bytes = emf.Finish();
        CPageDC dc(100, 100, 96, 96);
        EXPECT_FALSE(PlayEnhMetaFile(&dc, bytes.data(), bytes.size(), CRect(0, 0, 100, 100))) << c.name;
        EXPECT_EQ(dc.PagePixel(25, 25), kBlue) << c.name << ": drawn before the bad record";
        EXPECT_EQ(dc.PagePixel(75, 75), kWhite) << c.name << ": nothing after it";
    }
    // A record size that is no multiple of 4, or runs past the end.
    for (std::uint32_t size : {10u, 4u, 4000u}) {
        CEmfWriter emf(99, 99);
        emf.Record(43, {0, 0, 50, 50});
        std::vector<std::uint8_t> bytes = emf.Finish();
        // The first record follows the 88-byte header and its size is its second word. The true
        // size is 24; 10 is no multiple of 4, 4 is less than the record's own 8-byte head, and
        // 4000 runs past the end.
        const std::size_t at = 88 + 4;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        CPageDC dc(100, 100, 96, 96);
        EXPECT_FALSE(PlayEnhMetaFile(&dc, bytes.data(), bytes.size(), CRect(0, 0, 100, 100))) << size;
    }
}

} // namespace

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

TEST(EnhMetaFileTest, PicturesOfAnIndependentWriterDrawWhereExpected) {
#ifndef HGPORO_EMFGEN
    GTEST_SKIP() << "the test picture writer (libemf-dev) is not built";
#else
    // The random number in the name keeps test runs at the same time from writing to each other's
    // file.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("libemf_" + std::to_string(std::random_device{}()) + ".emf");
    const std::string command = std::string(HGPORO_EMFGEN) + " '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file);
    ASSERT_TRUE(IsEnhMetaFile(bytes.data(), bytes.size()));
    // Played at the size of its bounds, one pixel per unit, the shapes land where they were drawn.
    const auto i32 = [&bytes](std::size_t at) {
        // The top byte is made unsigned before the shift, because a value of 128 or more moved up
        // by 24 bits does not fit a signed int. Negative bounds therefore come through correctly.
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    const int left = i32(8);
    const int top = i32(12);
    const int right = i32(16);
    const int bottom = i32(20);
    ASSERT_GT(right, left);
    // The writer's bounds need not hold every shape: the page is larger than the target.
    CPageDC dc(400, 300, 96, 96);
    // The bounds include their last pixel, hence the + 1: bounds from 10 to 59 need a target 50
    // wide for a scale of exactly one.
    ASSERT_TRUE(
        PlayEnhMetaFile(&dc, bytes.data(), bytes.size(), CRect(0, 0, right - left + 1, bottom - top + 1)));
    // Takes the writer's coordinates and subtracts the upper left bound, which playback puts at
    // the page's origin.
    const auto at = [&](int x, int y) { return dc.PagePixel(x - left, y - top); };
    EXPECT_EQ(at(35, 35), kBlue);
    EXPECT_EQ(at(150, 40), kRed);
    EXPECT_EQ(at(80, 92), RGB(0, 160, 0));
    EXPECT_EQ(at(90, 30), kWhite);
    int dark = 0;
    for (int y = 72; y < 95; ++y) {
        for (int x = 10; x < 50; ++x)
            dark += at(x, y) != kWhite ? 1 : 0;
    }
    EXPECT_GT(dark, 5) << "the text";
    dc.SavePng(::testing::TempDir() + "libemf_picture.png");
#endif
}

} // namespace
