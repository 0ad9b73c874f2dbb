/*
 * Checks the text conversions between UTF-8, UTF-16, wide strings, code page 1252 and UTF-16
 * little-endian bytes. Valid and invalid UTF-8 are tables of named examples run through
 * parameterized tests, and the other conversions have tests of their own. What cannot be decoded
 * must come out as U+FFFD, or as a question mark where the target is code page 1252, and the text
 * around it must survive. The tests share no state and can run in any order.
 */
#include "platform/runtime/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

using namespace NPlatform;

namespace {

// The string classes carry their own length, so the example with an embedded zero really is three
// units long on both sides.
struct SRoundTrip {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// GoogleTest finds this by argument-dependent lookup and prints the name, not a dump of the
// object's bytes, when an example fails.
void PrintTo(const SRoundTrip& example, std::ostream* os) {
    *os << example.name;
}

class TextCodecRoundTrip : public testing::TestWithParam<SRoundTrip> {};

TEST_P(TextCodecRoundTrip, Utf8AndUtf16AgreeBothWays) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(Utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

// The last argument turns each example's name into the test's suffix, so names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextCodecRoundTrip,
    testing::Values(SRoundTrip{"Empty", "", u""}, SRoundTrip{"Ascii", "abc", u"abc"},
                    SRoundTrip{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    SRoundTrip{"TwoBytes", "\xC3\x84", u"\u00C4"},
                    SRoundTrip{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
                    SRoundTrip{"LastOfBasicPlane", "\xEF\xBF\xBF", u"\uFFFF"},
                    SRoundTrip{"SurrogatePair", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
                    SRoundTrip{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                    SRoundTrip{"Mixed", "x\xC2\xB5y\xF0\x9F\x98\x80z", u"x\u00B5y\U0001F600z"}),
    [](const testing::TestParamInfo<SRoundTrip>& info) { return std::string(info.param.name); });

struct SInvalidUtf8 {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

void PrintTo(const SInvalidUtf8& example, std::ostream* os) {
    *os << example.name;
}

class TextCodecInvalidUtf8 : public testing::TestWithParam<SInvalidUtf8> {};

TEST_P(TextCodecInvalidUtf8, BecomesReplacementWithoutSwallowingText) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().bytes), GetParam().expected);
}

// A cut sequence costs one mark for as many bytes as could still begin a character: E2 82 gives
// one. A byte that cannot follow its lead ends the sequence at once: after E0 the byte 80 is not
// allowed, so E0 80 AF gives three marks. The letters around FF are separate characters because
// "\xFFb" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TextCodecInvalidUtf8,
    testing::Values(SInvalidUtf8{"LoneContinuation", "\x80", u"\uFFFD"},
                    SInvalidUtf8{"BadByteBetweenLetters", std::string{'a', '\xFF', 'b'}, u"a\uFFFDb"},
                    SInvalidUtf8{"OverlongTwoBytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    SInvalidUtf8{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    SInvalidUtf8{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    SInvalidUtf8{"BeyondLastCodePoint", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    SInvalidUtf8{"NoSuchLeadByte", "\xF5", u"\uFFFD"},
                    SInvalidUtf8{"CutAtTheEnd", "ok\xE2\x82", u"ok\uFFFD"},
                    SInvalidUtf8{"CutBeforeALetter", "\xE2\x82x", u"\uFFFDx"},
                    SInvalidUtf8{"CutBeforeAnotherCharacter", "\xF0\x9D\xC3\x84", u"\uFFFD\u00C4"}),
    [](const testing::TestParamInfo<SInvalidUtf8>& info) { return std::string(info.param.name); });

TEST(TextCodec, LoneSurrogatesBecomeReplacementInUtf8) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, 0xD800)), "\xEF\xBF\xBD");
    // The 'b' is appended separately because a hex escape takes every hex digit after it, and b is
    // one.
    EXPECT_EQ(Utf16ToUtf8(u"a" + std::u16string(1, 0xDC00) + u"b"), std::string("a\xEF\xBF\xBD") + 'b');
    // A high surrogate followed by a whole pair: only the first is lost.
    const std::u16string text{0xD800, 0xD800, 0xDC00};
    // The pair D800 DC00 is U+10000, hence F0 90 80 80 after the mark.
    EXPECT_EQ(Utf16ToUtf8(text), "\xEF\xBF\xBD\xF0\x90\x80\x80");
}

// This needs a wchar_t of 32 bits: four UTF-16 units become three elements, and the middle one
// holds 0x1D11E whole.
TEST(TextCodec, WideIsOneElementPerCodePoint) {
    const std::wstring wide = Utf16ToWide(u"a\U0001D11Eb");
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0x1D11E));
    EXPECT_EQ(WideToUtf16(wide), u"a\U0001D11Eb");
}

TEST(TextCodec, WideReplacesWhatIsNoCharacter) {
    EXPECT_EQ(Utf16ToWide(std::u16string(1, 0xDBFF)), L"\uFFFD");
    // A surrogate, the first value past U+10FFFF and a value with all bits set each become a
    // single mark.
    for (const wchar_t bad :
         {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)})
        EXPECT_EQ(WideToUtf16(std::wstring(1, bad)), u"\uFFFD") << static_cast<long>(bad);
}

TEST(TextCodec, Cp1252HighControlsRange) {
    // Entry i belongs to byte 0x80 + i. The bytes 81, 8D, 8F, 90 and 9D have no printable
    // character and map to the control code of the same number.
    const char16_t expected[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        const std::string byte(1, static_cast<char>(0x80 + i));
        EXPECT_EQ(Cp1252ToUtf16(byte), std::u16string(1, expected[i])) << std::hex << 0x80 + i;
        EXPECT_EQ(Utf16ToCp1252(std::u16string(1, expected[i])), byte) << std::hex << 0x80 + i;
    }
}

TEST(TextCodec, Cp1252EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::u16string text = Cp1252ToUtf16(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0xE9], u'\u00E9'); // the Latin-1 half is the code point itself
    EXPECT_EQ(Utf16ToCp1252(text), all);
}

TEST(TextCodec, Cp1252MarksWhatItCannotHold) {
    EXPECT_EQ(Utf16ToCp1252(u"\u03A9"), "?");
    // U+0080 is not the byte 0x80: that byte is the euro sign.
    EXPECT_EQ(Utf16ToCp1252(u"\u0080"), "?");
    // One character outside the basic plane is one mark, not one per surrogate.
    EXPECT_EQ(Utf16ToCp1252(u"a\U0001D11Eb"), "a?b");
    EXPECT_EQ(Utf16ToCp1252(std::u16string(1, 0xD800)), "?");
}

TEST(TextCodec, Utf16LeBytesAreLowByteFirstWithoutAMark) {
    EXPECT_EQ(Utf16ToUtf16LeBytes(u""), "");
    // The explicit length keeps the zero high bytes, at which a plain literal would be cut.
    EXPECT_EQ(Utf16ToUtf16LeBytes(u"A\u00E9"), std::string("A\0\xE9\0", 4));
    // A character outside the basic plane is its two surrogates, each low byte first.
    EXPECT_EQ(Utf16ToUtf16LeBytes(u"\U0001D11E"), std::string("\x34\xD8\x1E\xDD", 4));
}

} // namespace
