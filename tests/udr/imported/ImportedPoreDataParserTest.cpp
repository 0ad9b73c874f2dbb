// The text of imported pore data: header forms, units, kinds and orders as a table of texts with
// the status each gives and the set it makes; several sets in one text, the set and pair limits,
// long lines, Windows-1252 text, and the report an import gives.
#include "udr/imported/ImportedPoreDataParser.h"
#include "udr/imported/ImportedPoreDataSetList.h"
#include "udr/imported/ImportedStrings.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Parser = CImportedPoreDataParser;

// Gives texts to the parser in two ways: a single read, whose status tells how the set ended, and
// a whole import, which returns the number of sets added and a report. Both helpers first convert
// the text to UTF-8, so the cases can contain raw single bytes. Whatever the units in the text, a
// set holds diameters in ångströms from the largest down and volumes in cm³/g. The first volume is
// kept apart as the start, so n pairs make n bounds and n - 1 increments.
std::vector<double> Values(const CNumArray& array) {
    return std::vector<double>(array.begin(), array.end());
}

// The list belongs to the result, so a case can check that a failed read left it empty.
struct SRead {
    WORD status = 0;
    CImportedPoreDataSetList list;
};

// Reads one set with a new parser, so nothing carries over from one case to the next.
SRead ReadOne(const std::string& text) {
    SRead result;
    std::istringstream is(ImportedTextToUtf8(text), std::ios::binary);
    result.status = Parser().ReadDataSet(is, result.list);
    return result;
}

// An import without anything to explain leaves the message empty; the number added is separate
// from the size of the list, which may have held sets before.
struct SImport {
    int added = 0;
    CStr message;
    CImportedPoreDataSetList list;
};

// The starting list is copied into the result, so the caller's own stays as it was and can be
// compared or used again. The last argument is the source name, which the report repeats.
SImport Import(const std::string& text, CImportedPoreDataSetList start = {}) {
    SImport result;
    result.list = start;
    std::istringstream is(ImportedTextToUtf8(text), std::ios::binary);
    result.added = Parser().ImportDataSets(is, result.list, result.message, CStr(u"the test"));
    return result;
}

bool Contains(const CStr& text, const CStr& part) {
    return text.Find(part) >= 0;
}

// The text of a string resource up to its first placeholder.
CStr Stem(UINT id) {
    // Text without a placeholder is returned whole, because substr takes the failed search as "up
    // to the end".
    std::u16string text = CStr(id).Value();
    return CStr(text.substr(0, text.find(u'%')));
}

TEST(ImportedParser, EachTextGivesItsStatusAndSet) {
    // One text with what it should give. Empty bounds mean that no set is expected, and the fields
    // after them are then not looked at.
    struct SCase {
        const char* what;
        std::string text;
        // The exact reason, since several statuses leave the list equally empty.
        WORD status;
        // A radius is doubled: 10 nm radius becomes 200. The word counts only when it is not at
        // the start of the line, so "Radius (nm)" at column 0 gives 100 for the same 10.
        std::vector<double> bounds;     // in ångströms
        // One fewer than the bounds. Cumulative volumes 0.1, 0.3, 0.6 give 0.2 and 0.3, while
        // incremental ones are taken over as they are. A fall among mostly rising volumes stays as
        // a negative increment: 0.3 followed by 0.2 gives -0.1.
        std::vector<double> increments; // in cm³/g
        // The volume at the largest size. For rising sizes 1, 2, 3 with increments 0.1, 0.2, 0.3
        // the pairs are turned round first, so the start is 0.3 and the increments are 0.2 and
        // 0.1.
        double start;
        const char* name;
    };
    // The cases fix several fine points. Sizes that are equal pass when the others fall, as in 10,
    // 10, 5, but not when the others rise, as in 5, 10, 10. Cumulative volumes that are all equal
    // have no direction and are refused. Units ignore case except for the ångström, where "A" is
    // accepted and "a" is not. Lines that don't start with two numbers are passed over, and a
    // number may have letters stuck to its end.
    const SCase cases[] = {
        {"one-line cumulative",
         "Sample B (um, cm3/g, Cumulative)\n1 0.1\n0.1 0.3\n0.01 0.6\n",
         Parser::STATUS_ADDED_LAST,
         {10000, 1000, 100},
         {0.2, 0.3},
         0.1,
         "Sample B"},
        {"incremental keeps the first volume as start",
         "S (nm, ml/g, incremental)\n100 0.1\n10 0.2\n1 0.3\n",
         Parser::STATUS_ADDED_LAST,
         {1000, 100, 10},
         {0.2, 0.3},
         0.1,
         "S"},
        {"( in column 0 is no header",
         "(um, cm3/g, Cumulative)\n1 0.1\n0.1 0.3\n",
         Parser::STATUS_NO_HEADER,
         {},
         {},
         0,
         ""},
        {"one comma and one pair of parentheses is skipped",
         "Sample (um, cm3/g)\n1 0.1\n0.1 0.3\n",
         Parser::STATUS_NO_HEADER,
         {},
         {},
         0,
         ""},
        {"equal sizes are kept in order",
         "S (A, cm3/g, Incremental)\n10 0.1\n10 0.2\n5 0.3\n",
         Parser::STATUS_ADDED_LAST,
         {10, 10, 5},
         {0.2, 0.3},
         0.1,
         "S"},
        {"rising then equal sizes",
         "S (A, cm3/g, Incremental)\n5 0.1\n10 0.2\n10 0.3\n",
         Parser::STATUS_SIZE_ORDER,
         {},
         {},
         0,
         ""},
        {"rising sizes are reversed with their volumes",
         "S (A, cm3/g, Incremental)\n1 0.1\n2 0.2\n3 0.3\n",
         Parser::STATUS_ADDED_LAST,
         {3, 2, 1},
         {0.2, 0.1},
         0.3,
         "S"},
        {"a fall inside rising volumes",
         "S (A, cm3/g, Cumulative)\n70 0\n60 0.1\n50 0.3\n40 0.2\n30 0.5\n20 0.6\n10 0.7\n",
         Parser::STATUS_ADDED_LAST,
         {70, 60, 50, 40, 30, 20, 10},
         {0.1, 0.2, -0.1, 0.3, 0.1, 0.1},
         0,
         "S"},
        {"equal volumes",
         "S (A, cm3/g, Cumulative)\n30 0.2\n20 0.2\n10 0.2\n",
         Parser::STATUS_NO_DIRECTION,
         {},
         {},
         0,
         ""},
        {"A is ångström",
         "S (A, cm3/g, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"Å as UTF-8",
         "S (\xC3\x85, cm3/g, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"Å as one Windows-1252 byte",
         "S (\xC5, cm3/g, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"lower-case a",
         "S (a, cm3/g, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_SIZE_UNIT,
         {},
         {},
         0,
         ""},
        {"ML/G in capitals",
         "S (NM, ML/G, Incremental)\n3 0.1\n2 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"mm3/g is divided by 1000",
         "S (A, mm3/g, Incremental)\n30 100\n20 200\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"cm³/g as UTF-8",
         "S (A, cm\xC2\xB3/g, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"cm³/g in Windows-1252",
         "S (A, cm\xB3/g, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"a volume unit longer than 7 characters",
         "S (A, cm3/gram, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_VOLUME_UNIT,
         {},
         {},
         0,
         ""},
        {"an unknown volume unit",
         "S (A, l/kg, Incremental)\n30 0.1\n20 0.2\n",
         Parser::STATUS_VOLUME_UNIT,
         {},
         {},
         0,
         ""},
        {"an unknown kind",
         "S (A, cm3/g, Differential)\n30 0.1\n20 0.2\n",
         Parser::STATUS_KIND,
         {},
         {},
         0,
         ""},
        {"one pair is too few",
         "S (A, cm3/g, Incremental)\n30 0.1\n",
         Parser::STATUS_TOO_FEW_PAIRS,
         {},
         {},
         0,
         ""},
        {"two-line header with radius",
         "Sample B\nPore Radius (nm) Incremental Intrusion (mL/g)\n10 0.1\n5 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {200, 100},
         {0.2},
         0.1,
         "Sample B"},
        {"radius at column 0 does not count",
         "Sample B\nRadius (nm) Cumulative Intrusion (mL/g)\n10 0.1\n5 0.3\n",
         Parser::STATUS_ADDED_LAST,
         {100, 50},
         {0.2},
         0.1,
         "Sample B"},
        {"two-line header without a name line",
         "Pore Diameter (um) Volume (cm3/g)\n2 0.1\n1 0.3\n",
         Parser::STATUS_ADDED_LAST,
         {20000, 10000},
         {0.2},
         0.1,
         ""},
        {"lines that are no pairs are skipped",
         "S (A, cm3/g, Incremental)\nsize volume\n30 0.1\n\nx 1\n20 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"the leading number of a token",
         "S (A, cm3/g, Incremental)\n1.5e3xyz 0.1\n20 0.2\n",
         Parser::STATUS_ADDED_LAST,
         {1500, 20},
         {0.2},
         0.1,
         "S"},
        {"lines ending in CR LF",
         "S (A, cm3/g, Incremental)\r\n30 0.1\r\n20 0.2\r\n",
         Parser::STATUS_ADDED_LAST,
         {30, 20},
         {0.2},
         0.1,
         "S"},
        {"no header at all", "30 0.1\n20 0.2\n", Parser::STATUS_NO_HEADER, {}, {}, 0, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SRead read = ReadOne(c.text);
        EXPECT_EQ(read.status, c.status);
        // A refused text must add nothing, not even a partly filled set; the comparisons below
        // have nothing to work on then.
        if (c.bounds.empty()) {
            EXPECT_EQ(read.list.GetCount(), 0u);
            continue;
        }
        ASSERT_EQ(read.list.GetCount(), 1u);
        const CImportedPoreDataSet& set = read.list.At(0);
        ASSERT_EQ(set.GetBounds().GetCount(), c.bounds.size());
        // The tolerance grows with the size, because the sizes reach from 5 to 20000 ångströms and
        // pass through a unit factor.
        for (std::size_t i = 0; i < c.bounds.size(); ++i)
            EXPECT_NEAR(set.GetBounds()[static_cast<std::uint32_t>(i)], c.bounds[i], 1e-9 * c.bounds[i]);
        ASSERT_EQ(set.GetIncrements().GetCount(), c.increments.size());
        // Increments can be differences such as 0.3 - 0.1, which are not exact in binary, so they
        // are compared within a fixed small distance.
        for (std::size_t i = 0; i < c.increments.size(); ++i)
            EXPECT_NEAR(set.GetIncrements()[static_cast<std::uint32_t>(i)], c.increments[i], 1e-12);
        EXPECT_NEAR(set.GetStartVolume(), c.start, 1e-12);
        // Widens the expected name character by character, which is correct as long as the names
        // in the table are plain ASCII.
        EXPECT_EQ(set.GetName(),
                  CStr(std::u16string(c.name, c.name + std::char_traits<char>::length(c.name))));
    }
}

TEST(ImportedParser, TwoSetsInOneTextKeepTheSecondHeaderAndNameOutOfTheFirst) {
    const std::string text =
        "Sample A\nPore Diameter (um) Cumulative Intrusion (mL/g)\n10 0.1\n1 0.2\n0.1 0.4\n"
        "\nSample C\nPore Diameter (nm) Incremental Intrusion (mL/g)\n100 0.05\n10 0.15\n";
    std::istringstream is(text, std::ios::binary);
    CImportedPoreDataSetList list;
    // One parser and one stream serve both reads. The first read has to go as far as the second
    // header to know that its own set is over, and the second must still get that header and the
    // name line before it.
    Parser parser;
    // This status says that another set follows; the next read ends with the one for the last set.
    EXPECT_EQ(parser.ReadDataSet(is, list), Parser::STATUS_ADDED_MORE);
    ASSERT_EQ(list.GetCount(), 1u);
    // Three bounds for three pairs: neither the line "Sample C" nor the header after it was taken
    // for data.
    EXPECT_EQ(list.At(0).GetBounds().GetCount(), 3u);
    EXPECT_EQ(parser.ReadDataSet(is, list), Parser::STATUS_ADDED_LAST);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.At(0).GetName(), CStr(u"Sample A"));
    EXPECT_EQ(list.At(1).GetName(), CStr(u"Sample C"));
    EXPECT_EQ(Values(list.At(1).GetBounds()), (std::vector<double>{1000, 100}));
    const SImport all = Import(text);
    EXPECT_EQ(all.added, 2);
    EXPECT_TRUE(all.message.IsEmpty()) << all.message;
}

// Sizes fall and volumes rise by 0.001 per line, so the pairs are in order for a cumulative set of
// any length used here. The six decimals of to_string keep neighbouring values apart. With 10000
// pairs from 100000 the last size is 99990.001, still well above zero.
std::string Pairs(int count, double first) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(first - i * 0.001) + " " + std::to_string(0.001 * i) + "\n";
    return text;
}

TEST(ImportedParser, TheTenThousandthPairEndsTheSetEvenAtTheEndOfTheText) {
    const std::string header = "S (A, cm3/g, Cumulative)\n";
    const SRead exact = ReadOne(header + Pairs(10000, 100000));
    // Nothing follows the last pair, yet the status is the limit and not the end of the text. With
    // 9999 pairs the same text ends normally.
    EXPECT_EQ(exact.status, Parser::STATUS_PAIR_LIMIT);
    ASSERT_EQ(exact.list.GetCount(), 1u);
    EXPECT_EQ(exact.list.At(0).GetBounds().GetCount(), 10000u);
    const SRead fewer = ReadOne(header + Pairs(9999, 100000));
    EXPECT_EQ(fewer.status, Parser::STATUS_ADDED_LAST);
    // The report tells that the set was cut, and that set is in the list.
    const SImport cut = Import(header + Pairs(10500, 100000));
    // The 500 pairs beyond the limit have no header of their own, so they don't become a second
    // set.
    EXPECT_EQ(cut.added, 1);
    EXPECT_EQ(cut.list.GetCount(), 1u);
    EXPECT_TRUE(Contains(cut.message, CStr(kIdsImportTruncated))) << cut.message;
}

TEST(ImportedParser, ADataLineOfThousandsOfCharactersGivesItsFirstTwoTokens) {
    std::string longLine = "30 0.1";
    // Makes one line of about 5000 characters. If it were read in pieces of a fixed size, a later
    // piece would look like the pair 7.5 7.5 and add a size to the expected 30, 20, 10.
    while (longLine.size() < 5000)
        longLine += " 7.5";
    const SRead read = ReadOne("S (A, cm3/g, Incremental)\n" + longLine + "\n20 0.2\n10 0.3\n");
    EXPECT_EQ(read.status, Parser::STATUS_ADDED_LAST);
    ASSERT_EQ(read.list.GetCount(), 1u);
    EXPECT_EQ(Values(read.list.At(0).GetBounds()), (std::vector<double>{30, 20, 10}));
    // A long header line is read whole as well.
    std::string longName(3000, 'N');
    const SRead named = ReadOne(longName + " (A, cm3/g, Incremental)\n30 0.1\n20 0.2\n");
    EXPECT_EQ(named.status, Parser::STATUS_ADDED_LAST);
}

// Each set has two pairs, the fewest the parser accepts, and its number in the name shows which
// sets were taken.
std::string ManySets(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Set " + std::to_string(i + 1) + " (A, cm3/g, Incremental)\n30 0.1\n20 0.2\n";
    return text;
}

TEST(ImportedParser, NoSetBeyondTheTwentyFifthIsAddedAndTheLimitIsReported) {
    const SImport exact = Import(ManySets(25));
    EXPECT_EQ(exact.added, 25);
    // Filling the list exactly is no reason for a message; the limit is reported when the text
    // offers more sets.
    EXPECT_TRUE(exact.message.IsEmpty());
    const SImport more = Import(ManySets(27));
    EXPECT_EQ(more.added, 25);
    EXPECT_EQ(more.list.GetCount(), 25u);
    // The sets are taken in the order of the text: the 25th is kept and the last two are left out.
    EXPECT_EQ(more.list.At(24).GetName(), CStr(u"Set 25"));
    // Compares up to the placeholder, because the report contains the text with its value filled
    // in.
    EXPECT_TRUE(Contains(more.message, Stem(kIdsImportSetLimit))) << more.message;
    EXPECT_TRUE(Contains(more.message, CStr(u"the test")));
    // A list with room for two takes two, whatever follows.
    CImportedPoreDataSetList start;
    // 23 sets leave room for two of the four in the next text.
    for (int i = 0; i < 23; ++i)
        start.Append(CImportedPoreDataSet(CNumArray{2, 1}, CNumArray{0.1}, 0, 0, CStr(u"old")));
    const SImport topped = Import(ManySets(4), start);
    EXPECT_EQ(topped.added, 2);
    EXPECT_EQ(topped.list.GetCount(), 25u);
    // Nor does a set cut at its pair limit make the 26th.
    const SImport full = Import("S (A, cm3/g, Cumulative)\n" + Pairs(10000, 100000), topped.list);
    // This text would give a set even though it reaches the pair limit, so the refusal comes from
    // the 25 sets already there.
    EXPECT_EQ(full.added, 0);
    EXPECT_EQ(full.list.GetCount(), 25u);
}

TEST(ImportedParser, AFailedSetIsReportedWithTheLayoutAndTheSetsBeforeItStay) {
    // The second set has sizes 5, 10, 10, which neither fall nor can be turned round. The third is
    // valid, and its absence from the list shows that a wrong size order ends the import.
    const SImport failed = Import("Good (A, cm3/g, Incremental)\n30 0.1\n20 0.2\n"
                                  "Bad (A, cm3/g, Incremental)\n5 0.1\n10 0.2\n10 0.3\n"
                                  "Never (A, cm3/g, Incremental)\n30 0.1\n20 0.2\n");
    EXPECT_EQ(failed.added, 1);
    ASSERT_EQ(failed.list.GetCount(), 1u);
    EXPECT_EQ(failed.list.At(0).GetName(), CStr(u"Good"));
    const CStr& report = failed.message;
    EXPECT_TRUE(Contains(report, CStr(FormatFromResource(kIdsImportReportHead) % CStr(u"the test"))))
        << report;
    // The report counts the sets in the text from 1, so the good set is 1 and the refused one is
    // 2.
    EXPECT_TRUE(Contains(report, CStr(FormatFromResource(kIdsImportSetAdded) % 1))) << report;
    EXPECT_TRUE(
        Contains(report, CStr(FormatFromResource(kIdsImportSetFailed) % 2 % CStr(kIdsImportSizeOrder))))
        << report;
    // The expected layout is part of the report, and the numbers below look for its lines one by
    // one.
    EXPECT_TRUE(Contains(report, Parser::GetLayoutHelp()));
    for (UINT id : {3119u, 3120u, 3122u, 3123u, 3124u, 3125u, 3126u, 3127u, 3128u, 3129u})
        EXPECT_TRUE(Contains(report, CStr(id))) << id;
    // An empty resource text would make the search above prove nothing, so one of the texts is
    // checked for content.
    EXPECT_FALSE(CStr(3119).IsEmpty());
    // A set with too few pairs is reported and the import goes on.
    const SImport skipped =
        Import("Few (A, cm3/g, Incremental)\n30 0.1\nNext (A, cm3/g, Incremental)\n30 0.1\n20 0.2\n");
    EXPECT_EQ(skipped.added, 1);
    // The set with a single pair ends at the next header and is left out, and the set after it
    // becomes the first in the list.
    EXPECT_EQ(skipped.list.At(0).GetName(), CStr(u"Next"));
    EXPECT_TRUE(Contains(skipped.message, CStr(kIdsImportTooFewPairs)));
    // A text without any header.
    const SImport none = Import("just words\n");
    EXPECT_EQ(none.added, 0);
    EXPECT_TRUE(Contains(none.message, CStr(kIdsImportBadHeader)));
}

// A text that is valid UTF-8 stays as it is; otherwise the whole text is taken as Windows-1252.
// The byte C5 alone is no UTF-8, so it becomes the two bytes C3 85, while C3 85 as input is left
// alone and not converted twice. In the last case C3 starts a sequence that never ends, so it is
// read as the single character Ã and becomes C3 83.
TEST(ImportedParser, EightBitTextIsTakenAsUtf8WhenItIsAndAsWindows1252Otherwise) {
    EXPECT_EQ(ImportedTextToUtf8("plain"), "plain");
    EXPECT_EQ(ImportedTextToUtf8("\xC3\x85"), "\xC3\x85");
    EXPECT_EQ(ImportedTextToUtf8("\xC5"), "\xC3\x85");
    EXPECT_EQ(ImportedTextToUtf8("cm\xB3/g"), "cm\xC2\xB3/g");
    // A UTF-8 sequence cut short is no UTF-8.
    EXPECT_EQ(ImportedTextToUtf8("a\xC3"), "a\xC3\x83");
}

} // namespace
