/*
 * Pins down the behaviour of the UTF-16 string CStr: its binary stream form, construction,
 * appending, searching, comparing, editing, formatting, resource lookup and text output. The
 * stream tests turn a string into bytes with Written and bytes into a string with ReadFrom, then
 * look at the string as well as the state of the stream. The other tests work on local strings,
 * often in several steps on one object, so the order of lines within a test matters.
 */
#include "core/text/Str.h"

#include "support/StreamBytes.h"
#include <boost/format.hpp>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Written(const CStr& s) {
    std::ostringstream os;
    EXPECT_TRUE(s.Write(os));
    return os.str();
}

// The stream belongs to the caller so that its state and position can be checked after the read.
// It must be fresh, since str() replaces the contents but clears no error flags. The string starts
// as "junk" so that an empty result shows that Read cleared it.
CStr ReadFrom(const std::string& bytes, std::istringstream& is) {
    is.str(bytes);
    CStr s(u"junk");
    s.Read(is);
    return s;
}

// Typed, because a bare nullptr would not say whether the narrow or the wide overload is meant.
const WCHAR* const kNull = nullptr;

TEST(StrFormatPrintf, FormatsOneOrTwoNumbers) {
    EXPECT_EQ(std::string(FormatPrintf("%.2f", 3.14159).GetNarrow()), "3.14");
    EXPECT_EQ(std::string(FormatPrintf("%.6f (%.4f%%)", 0.5, 50.0).GetNarrow()), "0.500000 (50.0000%)");
}

TEST(StrFormatPrintf, AWideFieldIsNotCutShort) {
    // Widths come from stored settings: a text longer than any fixed buffer is kept whole.
    const CStr text = FormatPrintf("%300.3f", 1.5);
    // "1.500" takes 5 characters, so 295 spaces fill the width of 300.
    EXPECT_EQ(std::string(text.GetNarrow()), std::string(295, ' ') + "1.500");
}

TEST(StrFormatPrintf, AFormatThatYieldsNothingIsEmpty) {
    EXPECT_TRUE(FormatPrintf("", 1.0).IsEmpty());
}

} // namespace

TEST(StrStream, EmptyStringIsSevenBytes) {
    // Three bytes E0 01 00 come first, then a four-byte count. An empty string has a count of 0
    // and stores no terminator, which makes 7 bytes.
    EXPECT_EQ(Written(CStr()), Bytes({0xE0, 0x01, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CStr().GetStreamSize(), 7u);
    std::istringstream is;
    CStr back = ReadFrom(Written(CStr()), is);
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(is.good());
}

TEST(StrStream, AbWritesItsUtf16WithTerminator) {
    // The count is in bytes, low byte first, and includes the terminator: 2 + 1 units of 2 bytes
    // give 6, and 7 + 6 gives 13.
    EXPECT_EQ(Written(CStr(u"AB")), Bytes({0xE0, 0x01, 0x00, 0x06, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0}));
    EXPECT_EQ(CStr(u"AB").GetStreamSize(), 13u);
}

// The second string shows that the first read stops at its own last byte. The last character of
// the original is a surrogate pair, two UTF-16 units that must both survive.
TEST(StrStream, RoundTripKeepsNonAsciiAndFollowingData) {
    const CStr original(u"Hg \u00e9\u00df \u03bcm \U0001F600");
    std::ostringstream os;
    original.Write(os);
    CStr(u"next").Write(os);
    std::istringstream is(os.str());
    CStr a, b;
    a.Read(is);
    b.Read(is);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(a.Value(), original.Value());
    EXPECT_EQ(b.Value(), u"next");
    EXPECT_EQ(original.GetStreamSize(), os.str().size() - CStr(u"next").GetStreamSize());
}

// Unlike the count of the UTF-16 form, the length here leaves out the terminator, which is stored
// all the same: a length of 3 is followed by four bytes.
TEST(StrStream, LegacyNarrowFormReads) {
    std::istringstream is;
    // 0x05765768, L = 3, "abc" and its terminator.
    CStr s = ReadFrom(Bytes({0x68, 0x57, 0x76, 0x05, 3, 0, 0, 0, 'a', 'b', 'c', 0}), is);
    EXPECT_EQ(s.Value(), u"abc");
    EXPECT_TRUE(is.good());
}

// Byte 0x80 tells the encodings apart: it is the euro sign in Windows-1252, a control character in
// Latin-1, and cannot begin a character in UTF-8.
TEST(StrStream, LegacyNarrowFormIsWindows1252) {
    std::istringstream is;
    CStr s = ReadFrom(Bytes({0x68, 0x57, 0x76, 0x05, 2, 0, 0, 0, 0x80, 0xB5, 0}), is);
    EXPECT_EQ(s.Value(), u"\u20ac\u00b5");
}

// The four bytes read to recognise the form are not put back. An unknown value is no stream error:
// the state stays good and the next read begins at 0x55.
TEST(StrStream, UnknownPrefixGivesEmptyAndConsumesFourBytes) {
    std::istringstream is;
    CStr s = ReadFrom(Bytes({1, 2, 3, 4, 0x55}), is);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(is.good());
    EXPECT_EQ(is.tellg(), 4);
}

// The name becomes the suffix of the generated test, so it must be unique and free of spaces and
// punctuation.
struct BadStream {
    const char* name;
    std::string bytes;
};

class StrBadStream : public testing::TestWithParam<BadStream> {};

// An unknown prefix leaves the stream good, but damaged data must set the fail state, so that a
// caller can tell it from a string that was stored empty.
TEST_P(StrBadStream, FailsTheStreamAndLeavesTheStringEmpty) {
    std::istringstream is;
    CStr s = ReadFrom(GetParam().bytes, is);
    EXPECT_TRUE(is.fail());
    EXPECT_TRUE(s.IsEmpty());
}

// OddCount and NoTerminator carry as many bytes as they announce, so they fail on content and not
// on length: 3 bytes are no whole number of UTF-16 units, and 4 bytes holding "AB" leave no room
// for the zero. In LegacyHugeLength, adding 1 for the terminator in 32 bits would wrap to 0.
// ShortNonMarker ends before the four bytes needed to recognise a form.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrBadStream,
    testing::Values(BadStream{"Nothing", ""}, BadStream{"TruncatedHeader", Bytes({0xE0, 0x01, 0x00, 0x06})},
                    BadStream{"TruncatedText", Bytes({0xE0, 0x01, 0x00, 0x06, 0, 0, 0, 0x41, 0})},
                    // A count of 4 GiB against a 9-byte stream must not allocate anything.
                    BadStream{"HugeCount", Bytes({0xE0, 0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x41, 0, 0})},
                    BadStream{"OddCount", Bytes({0xE0, 0x01, 0x00, 0x03, 0, 0, 0, 0x41, 0, 0})},
                    BadStream{"NoTerminator", Bytes({0xE0, 0x01, 0x00, 0x04, 0, 0, 0, 0x41, 0, 0x42, 0})},
                    BadStream{"LegacyTruncated", Bytes({0x68, 0x57, 0x76, 0x05, 9, 0, 0, 0, 'a', 0})},
                    BadStream{"LegacyHugeLength",
                              Bytes({0x68, 0x57, 0x76, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 'a'})},
                    BadStream{"ShortNonMarker", Bytes({0x01, 0x02})}),
    [](const testing::TestParamInfo<BadStream>& info) { return std::string(info.param.name); });

// Five bytes are taken although the text ends at the NUL after two, so 'z' comes next. A count of
// 0 takes nothing from the stream but still clears the string.
TEST(StrStream, ReadNarrowTakesExactlyNBytesUpToNul) {
    std::istringstream is(Bytes({'a', 'b', 0, 'x', 'y', 'z'}));
    CStr s;
    s.ReadNarrow(is, 5);
    EXPECT_EQ(s.Value(), u"ab");
    EXPECT_EQ(is.tellg(), 5);
    s.ReadNarrow(is, 0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(is.tellg(), 5);
}

TEST(StrBuild, NullTextsGiveEmptyResults) {
    EXPECT_TRUE(CStr(kNull).IsEmpty());
    // A null part empties the whole result instead of counting as empty text: "a" joined with null
    // does not give "a".
    EXPECT_TRUE(CStr(CStr(u"a"), kNull).IsEmpty());
    EXPECT_TRUE(CStr(kNull, CStr(u"b")).IsEmpty());
    EXPECT_EQ(CStr(CStr(u"a"), u"b").Value(), u"ab");
    CStr s(u"x");
    s = kNull;
    EXPECT_TRUE(s.IsEmpty());
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

// Narrow text in memory is UTF-8, while the older stream form uses Windows-1252. The bytes C2 B5
// become one unit and turn back into two in GetNarrow.
TEST(StrBuild, NarrowTextIsUtf8) {
    CStr s;
    s = "\xC2\xB5m";
    EXPECT_EQ(s.Value(), u"\u00b5m");
    EXPECT_STREQ(s.GetNarrow(), "\xC2\xB5m");
    s.Assign("abcdef", 3);
    EXPECT_EQ(s.Value(), u"abc");
}

// The end pointer is exclusive, so text + 3 keeps "abc". With a null end or a count beyond the
// text, the terminator ends the copy: "xy" with 10 adds two characters. Null sources add nothing,
// and a single character is repeated count times.
TEST(StrBuild, AppendStopsAtTerminatorAndLast) {
    const WCHAR text[] = u"abcdef";
    CStr s;
    s.Append(text, text + 3);
    EXPECT_EQ(s.Value(), u"abc");
    s.Append(text + 4, nullptr);
    EXPECT_EQ(s.Value(), u"abcef");
    s.Append(u"xy", 10);
    EXPECT_EQ(s.Value(), u"abcefxy");
    s.Append(kNull, 3);
    s.Append(kNull, kNull);
    s.Append(u'-', 2);
    EXPECT_EQ(s.Value(), u"abcefxy--");
}

// The separator goes only between two non-empty parts: none before "a", and the empty text adds
// neither itself nor a separator.
TEST(StrBuild, AppendWithSeparator) {
    CStr s;
    s.AppendWithSeparator(CStr(u"a"), CStr(u", "));
    s.AppendWithSeparator(CStr(), CStr(u", "));
    s.AppendWithSeparator(CStr(u"b"), CStr(u", "));
    EXPECT_EQ(s.Value(), u"a, b");
}

struct MidCase {
    int start, count;
    const char16_t* expected;
};

class StrMid : public testing::TestWithParam<MidCase> {};

// A start too near the end is moved back until count characters fit: with six characters, start 4
// and count 5 become start 6 - 5 = 1 and give "bcdef", where a plain substring would give "ef". A
// count above the length gives the whole text.
TEST_P(StrMid, KeepsCountCharactersNearTheEnd) {
    EXPECT_EQ(CStr(u"abcdef").Mid(GetParam().start, GetParam().count).Value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrMid,
                         testing::Values(MidCase{4, 5, u"bcdef"}, MidCase{1, 2, u"bc"},
                                         MidCase{0, 6, u"abcdef"}, MidCase{6, 2, u"ef"},
                                         MidCase{10, 3, u"def"}, MidCase{2, 0, u""},
                                         MidCase{0, 10, u"abcdef"}));

TEST(StrQuery, LeftRightGetAtCopyTo) {
    const CStr s(u"abcdef");
    EXPECT_EQ(s.Left(2).Value(), u"ab");
    EXPECT_EQ(s.Left(20).Value(), u"abcdef");
    EXPECT_EQ(s.Right(2).Value(), u"ef");
    EXPECT_EQ(s.Right(-1).Value(), u"");
    EXPECT_EQ(s.GetAt(-1), 0);
    EXPECT_EQ(s.GetAt(6), 0);
    EXPECT_EQ(s.GetAt(1), u'b');
    // A count of 0 copies the whole text, so the buffer must hold its 6 units and a terminator.
    WCHAR buffer[8] = {};
    EXPECT_EQ(s.CopyTo(buffer, 3), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(s.CopyTo(buffer, 0), 6);
    EXPECT_EQ(std::u16string(buffer), u"abcdef");
    EXPECT_EQ(s.CopyTo(nullptr, 3), 0);
}

TEST(StrQuery, FindFamily) {
    const CStr s(u"abcabc");
    EXPECT_EQ(s.Find(u"bc"), 1);
    EXPECT_EQ(s.Find(u"bc", 2), 4);
    EXPECT_EQ(s.Find(u"zz"), -1);
    EXPECT_EQ(s.Find(u"a", 7), -1);
    EXPECT_EQ(s.Find(kNull), -1);
    EXPECT_EQ(s.Find(u'c', 3), 5);
    // For the backward searches too, the start is a lower bound: the last "ab" is at 3, so a
    // search from 4 finds nothing.
    EXPECT_EQ(s.FindLast(u"ab"), 3);
    EXPECT_EQ(s.FindLast(u"ab", 4), -1);
    EXPECT_EQ(s.FindLast(u"ab", 6), -1);
    EXPECT_EQ(s.FindLast(kNull), -1);
    EXPECT_EQ(s.ReverseFind(u'a'), 3);
    EXPECT_EQ(s.ReverseFind(u'a', 4), -1);
    EXPECT_EQ(s.ReverseFind(u'a', 6), -1);
}

// Both operators give false for null, so !(s == p) cannot stand in for s != p.
TEST(StrCompare, NullTextIsNeitherEqualNorUnequal) {
    const CStr s(u"a");
    EXPECT_FALSE(s == kNull);
    EXPECT_FALSE(s != kNull);
    EXPECT_EQ(s.CompareNoCase(kNull), -1);
}

TEST(StrCompare, CollationOfTheLocale) {
    EXPECT_TRUE(CStr(u"abc") == u"abc");
    EXPECT_TRUE(CStr(u"abc") != u"abd");
    EXPECT_EQ(CStr(u"ABC").CompareNoCase(CStr(u"abc")), 0);
    EXPECT_NE(CStr(u"ABC").Compare(CStr(u"abc")), 0);
    // Linguistic order, not code-unit order: 'a' sorts before 'B'.
    EXPECT_TRUE(CStr(u"a") < CStr(u"B"));
    EXPECT_TRUE(CStr(u"b") > CStr(u"a"));
}

TEST(StrEdit, CaseTrimSetAt) {
    CStr s(u"  Hg\u00c9 \t");
    s.Trim();
    EXPECT_EQ(s.Value(), u"Hg\u00c9");
    // The case changes work on copies, because s is still needed in its mixed case below.
    EXPECT_EQ(CStr(s).MakeLower().Value(), u"hg\u00e9");
    EXPECT_EQ(CStr(s).MakeUpper().Value(), u"HG\u00c9");
    s.SetAt(0, u'h');
    // Positions outside the three characters are ignored; the string does not grow.
    s.SetAt(9, u'x');
    s.SetAt(-1, u'x');
    EXPECT_EQ(s.Value(), u"hg\u00c9");
}

// Insert and Delete return the new length. Positions beyond the end append and negative ones go to
// the front, but a null text is refused with -1 and changes nothing.
TEST(StrEdit, InsertAndDelete) {
    CStr s(u"ace");
    EXPECT_EQ(s.Insert(1, u"b"), 4);
    EXPECT_EQ(s.Insert(99, u'f'), 5);
    EXPECT_EQ(s.Insert(-3, u'_'), 6);
    EXPECT_EQ(s.Insert(0, kNull), -1);
    EXPECT_EQ(s.Value(), u"_abcef");
    EXPECT_EQ(s.Delete(0), 5);
    EXPECT_EQ(s.Delete(3, 99), 3);
    EXPECT_EQ(s.Value(), u"abc");
}

TEST(StrEdit, RemoveAndRemoveAll) {
    CStr s(u"aabb");
    // Taking "ab" out of "aabb" joins a new "ab", which is removed as well. The result is 1
    // although two were taken out, so it is not the total.
    EXPECT_EQ(s.RemoveAll(CStr(u"ab")), 1);
    EXPECT_TRUE(s.IsEmpty());
    CStr t(u"xyxy");
    EXPECT_EQ(t.RemoveAll(CStr(u"q")), -1);
    EXPECT_EQ(t.RemoveAll(CStr()), -1);
    // The search starts at 1, so the "xy" at 0 stays and the one at 2 goes. With nothing to
    // remove, Remove returns 0 where RemoveAll returns -1.
    EXPECT_EQ(t.Remove(CStr(u"xy"), 1), 2);
    EXPECT_EQ(t.Value(), u"xy");
    EXPECT_EQ(t.Remove(CStr(u"q")), 0);
    EXPECT_EQ(t.Remove(CStr()), 0);
}

TEST(StrEdit, ReplaceFromStart) {
    CStr s(u"a-b-c-d");
    // The result is the start plus the number of replacements, so it is a plain count only when
    // the start is 0.
    EXPECT_EQ(s.Replace(CStr(u"-"), CStr(u"+"), 2), 2 + 2);
    EXPECT_EQ(s.Value(), u"a-b+c+d");
    CStr t(u"a-b");
    EXPECT_EQ(t.Replace(CStr(u"-"), CStr(u"::")), 1);
    EXPECT_EQ(t.Value(), u"a::b");
    // Occurs only before the start: nothing replaced, the result is the prefix length.
    CStr u(u"a-bc");
    EXPECT_EQ(u.Replace(CStr(u"-"), CStr(u"+"), 3), 3);
    EXPECT_EQ(u.Value(), u"a-bc");
    CStr c(u"a.b.c");
    EXPECT_EQ(c.Replace(u'.', u',', 0), 2);
    EXPECT_EQ(c.Value(), u"a,b,c");
    EXPECT_EQ(c.Replace(u'.', u','), -1);
}

// An empty new text is refused, so deleting is left to Remove and RemoveAll. A text that occurs
// nowhere gives -1, unlike one that occurs only before the start.
TEST(StrEdit, ReplaceRefusesEmptyOperands) {
    CStr s(u"abc");
    EXPECT_EQ(s.Replace(CStr(u"b"), CStr()), -1);
    EXPECT_EQ(s.ReplaceAll(CStr(u"b"), CStr()), -1);
    EXPECT_EQ(s.Replace(CStr(), CStr(u"x")), -1);
    EXPECT_EQ(s.Replace(CStr(u"q"), CStr(u"x")), -1);
    EXPECT_EQ(s.Value(), u"abc");
    EXPECT_EQ(CStr().Replace(CStr(u"a"), CStr(u"b")), -1);
}

TEST(StrEdit, ReplaceAllRepeatsOverJoinedOccurrences) {
    CStr s(u"a    b");
    // Four spaces become two, then one. That takes three replacements, but the result is 2, the
    // number in the first pass.
    EXPECT_EQ(s.ReplaceAll(CStr(u"  "), CStr(u" ")), 2);
    EXPECT_EQ(s.Value(), u"a b");
}

// Each pass over "aa" would find "a" again, so repeating until none is left would never end. One
// pass is made, even when old and new are the same character.
TEST(StrEdit, ReplaceAllEndsWhenNewTextContainsOld) {
    CStr s(u"xax");
    EXPECT_EQ(s.ReplaceAll(CStr(u"a"), CStr(u"aa")), 1);
    EXPECT_EQ(s.Value(), u"xaax");
    CStr c(u"aba");
    EXPECT_EQ(c.ReplaceAll(u'a', u'a'), 2);
    EXPECT_EQ(c.ReplaceAll(u'z', u'y'), -1);
    EXPECT_EQ(c.ReplaceAll(u'a', u'c'), 2);
    EXPECT_EQ(c.Value(), u"cbc");
}

// Boost.Format by default throws on missing or surplus arguments and on malformed formats; here
// the text must come through instead.
TEST(StrFormat, TooFewArgumentsLeaveTheRestEmpty) {
    CStr s(FormatFromText(u"%1% and %2%") % L"x");
    EXPECT_EQ(s.Value(), u"x and ");
}

TEST(StrFormat, SurplusArgumentsAndBadFormatsDoNotThrow) {
    EXPECT_EQ(CStr(FormatFromText(u"%1%") % 1 % 2).Value(), u"1");
    EXPECT_NO_THROW(CStr(FormatFromText(u"%1% %") % 1));
    EXPECT_NO_THROW(CStr(FormatFromText(kNull) % 1));
}

TEST(StrFormat, CStrArgumentsAndAppending) {
    CStr s(u"P=");
    // += keeps "P=" in front of the formatted text, while the assignment below replaces "kept".
    s += FormatFromString(CStr(u"%1% %2%")) % 12.5 % CStr(u"psia");
    EXPECT_EQ(s.Value(), u"P=12.5 psia");
    CStr keep(u"kept");
    keep = FormatFromText(u"%1%") % CStr(u"\u00b5m");
    EXPECT_EQ(keep.Value(), u"\u00b5m");
}

TEST(StrResource, UnknownIdentifierGivesEmptyString) {
    // The cast selects the constructor that takes a resource identifier.
    EXPECT_TRUE(CStr(static_cast<UINT>(65000)).IsEmpty());
    EXPECT_TRUE(CStr(FormatFromResource(65000) % 1).IsEmpty());
}

TEST(StrResource, ProgramNameComesFromTheCompiledTable) {
    EXPECT_EQ(CStr(static_cast<UINT>(1)).Value(), u"hgporo");
}

TEST(StrStreams, WideAndNarrowOutput) {
    std::wostringstream wos;
    wos << CStr(u"\u00b5m");
    EXPECT_EQ(wos.str(), L"\u00b5m");
    std::ostringstream os;
    os << CStr(u"\u00b5m");
    EXPECT_EQ(os.str(), "\xC2\xB5m");
}

// An empty list counts as unmarked and unflagged. A non-zero first number makes a text flagged,
// and a non-zero fourth one makes it marked; GetFlag counts from 0, so 3 reads that fourth number.
TEST(FlaggedText, FlagsAndMarks) {
    CFlaggedTextList list(CStr(u"Title"));
    EXPECT_TRUE(list.AllTextsUnmarked());
    EXPECT_FALSE(list.AnyTextFlagged());
    list.Add(CFlaggedText(CStr(u"a"), 1, 0, 0, 0));
    EXPECT_TRUE(list.AllTextsUnmarked());
    EXPECT_TRUE(list.AnyTextFlagged());
    list.Add(CFlaggedText(CStr(u"b"), 0, 0, 0, 7));
    EXPECT_FALSE(list.AllTextsUnmarked());
    EXPECT_EQ(list.GetItems().size(), 2u);
    EXPECT_EQ(list.GetItems().back().GetFlag(3), 7);
    CStrPair pair(CStr(u"x"), CStr(u"y"));
    EXPECT_EQ(pair.second.Value(), u"y");
}
