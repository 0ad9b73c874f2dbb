/*
 * Builds stored statistics items byte by byte for successive stream versions, reads them into
 * one-variable and two-variable report items, and checks what arrives in the fields. Each writing
 * helper has a checking helper that derives the same values from the entry index, so a field read
 * at the wrong offset or into the wrong entry shows up as a wrong number or text. The version
 * tests then cut their streams at every length and expect a refusal that leaves the item as a
 * cleared one. Only the current layouts, 8 for one variable and 10 for two, are also compared byte
 * for byte with what the item writes back. The last tests cover clearing and the passage through
 * the report item list, which needs the makers registered first.
 */
#include "StatTestSupport.h"
#include "service/ServiceTests.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using namespace NStatTest;

// A stream written field by field as the stored forms lay them out.
class CFixture {
public:
    CFixture& U8(BYTE v) { return Raw(&v, 1); }
    CFixture& I16(short v) { return Raw(&v, 2); }
    CFixture& U16(WORD v) { return Raw(&v, 2); }
    CFixture& I32(std::int32_t v) { return Raw(&v, 4); }
    CFixture& F64(double v) { return Raw(&v, 8); }
    // The text's stream form: 0xE0, u16 1, u32 bytes with the terminator, UTF-16LE.
    CFixture& Text(const std::u16string& text) {
        // An empty text ends after a zero byte count, with no terminator: 7 bytes in all. "Slope"
        // has the count 2 * 5 + 2 = 12 and takes 1 + 2 + 4 + 12 = 19 bytes.
        U8(0xE0).U16(1);
        if (text.empty())
            return I32(0);
        I32(static_cast<std::int32_t>(2 * text.size() + 2));
        for (char16_t c : text)
            U16(static_cast<WORD>(c));
        return U16(0);
    }
    // A fixed field of narrow characters, zero-padded.
    CFixture& Narrow(const std::string& text, std::size_t bytes) {
        std::string field = text;
        // The resize both pads and cuts: "3" in 2 bytes becomes the digit and a zero, while a text
        // as long as the field would be left without a terminator.
        field.resize(bytes, '\0');
        m_bytes += field;
        return *this;
    }
    // Embeds the object in the form its own Write gives it. The nested layout is therefore taken
    // from the class and not spelled out here; these tests fix only its place within the item.
    CFixture& Object(CDataContainer& object) {
        std::ostringstream os;
        object.Write(os);
        m_bytes += os.str();
        return *this;
    }
    // Calls the writer with the indices 0 to n - 1. The stored forms keep many members as runs
    // over the entries, so one call usually writes a single member for all entries, and several
    // calls in a row give the order of the runs.
    CFixture& Repeat(int n, const std::function<void(CFixture&, int)>& field) {
        for (int i = 0; i < n; ++i)
            field(*this, i);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    // Appends the value's bytes as they lie in memory, so the fixtures are little-endian only on a
    // little-endian machine. Returning the fixture is what lets the fields be chained in stream
    // order.
    CFixture& Raw(const void* p, std::size_t n) {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_bytes;
};

std::string Written(CDataContainer& object) {
    std::ostringstream os;
    object.Write(os);
    return os.str();
}

// Turns the result of Read into a bool. The stream is made anew for each call, so a failed read
// leaves no error state behind for the next one.
bool ReadFrom(CDataContainer& object, const std::string& bytes) {
    std::istringstream is(bytes);
    return object.Read(is) != 0;
}

// Limits of level `level` for n entries: the lower on for even entries, the upper for entries
// divisible by 3; limits are -(i + level) and 10 + i + level.
void WriteLevel(CFixture& f, int n, int level) {
    // Four runs follow one another: lower switches, upper switches, lower limits, upper limits, 20
    // bytes per entry in total. Limits are written for switched-off entries too. Entry 3 at level
    // 1 has its lower limit off, its upper on, and the values -4 and 14.
    f.Repeat(n, [](CFixture& f, int i) { f.I16(i % 2 == 0 ? 1 : 0); });
    f.Repeat(n, [](CFixture& f, int i) { f.I16(i % 3 == 0 ? 1 : 0); });
    f.Repeat(n, [level](CFixture& f, int i) { f.F64(-(i + level)); });
    f.Repeat(n, [level](CFixture& f, int i) { f.F64(10 + i + level); });
}
void ExpectLevel(const SScrStatEntry& e, int i, int level) {
    // The upper limit is reached as lo + 1, which relies on each level's upper index following its
    // lower one in both arrays.
    const int lo = level == 0 ? SScrStatEntry::FIRST_LOWER : SScrStatEntry::SECOND_LOWER;
    EXPECT_EQ(e.on[lo], i % 2 == 0 ? 1 : 0) << i << " level " << level;
    EXPECT_EQ(e.on[lo + 1], i % 3 == 0 ? 1 : 0) << i << " level " << level;
    EXPECT_EQ(e.limit[lo], -(i + level)) << i;
    EXPECT_EQ(e.limit[lo + 1], 10 + i + level) << i;
}
// For a level the stream version does not hold: the limits must be zero as well as switched off,
// so no earlier or stray value stays in the entry.
void ExpectLevelOff(const SScrStatEntry& e, int level) {
    const int lo = level == 0 ? SScrStatEntry::FIRST_LOWER : SScrStatEntry::SECOND_LOWER;
    EXPECT_EQ(e.on[lo], 0);
    EXPECT_EQ(e.on[lo + 1], 0);
    EXPECT_EQ(e.limit[lo], 0.0);
    EXPECT_EQ(e.limit[lo + 1], 0.0);
}
// One digit keeps the texts short, so with fifteen entries the digits repeat: entries 2 and 12
// both get "L2".
std::u16string Nth(const char16_t* stem, int i) {
    return std::u16string(stem) + static_cast<char16_t>(u'0' + i % 10);
}
void WriteTexts(CFixture& f, int n) {
    // Here the two texts alternate, decimals then label for each entry, unlike the narrow form,
    // which stores them as two separate runs. Only entry 1 has a decimals text, so both empty and
    // filled texts are read.
    f.Repeat(n, [](CFixture& f, int i) { f.Text(i == 1 ? u"3" : u"").Text(Nth(u"L", i)); });
}
void WriteNarrowTexts(CFixture& f, int n) {
    // All decimals fields come first, 2 bytes each, then all labels, 16 bytes each. Being of fixed
    // width, empty fields take up their full space.
    f.Repeat(n, [](CFixture& f, int i) { f.Narrow(i == 1 ? "3" : "", 2); });
    f.Repeat(n, [](CFixture& f, int i) { f.Narrow("L" + std::to_string(i % 10), 16); });
}
void WriteMessages(CFixture& f, int n) {
    // The messages are grouped by kind, the first message of all entries before the second of any.
    // The order of the stems must match the message index used in ExpectMessages.
    for (const char16_t* stem : {u"a", u"b", u"c", u"d"})
        f.Repeat(n, [stem](CFixture& f, int i) { f.Text(Nth(stem, i)); });
}
void ExpectTexts(const SScrStatEntry& e, int i) {
    EXPECT_EQ(std::string(e.decimals.GetNarrow()), i == 1 ? "3" : "");
    EXPECT_EQ(std::string(e.label.GetNarrow()), "L" + std::to_string(i % 10));
}
void ExpectMessages(const SScrStatEntry& e, int i) {
    const char* stems[] = {"a", "b", "c", "d"};
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(std::string(e.message[m].GetNarrow()), stems[m] + std::to_string(i % 10)) << i;
}
void ExpectTextsEmpty(const SScrStatEntry& e) {
    EXPECT_TRUE(e.decimals.IsEmpty());
    EXPECT_TRUE(e.label.IsEmpty());
    for (const CStr& m : e.message)
        EXPECT_TRUE(m.IsEmpty());
}

// Every prefix of a stream fails and leaves the item as a cleared one.
template <class TItem> void ExpectEveryTruncationFails(const std::string& bytes, const std::string& what) {
    // The expected state is taken from a newly made item's own output, so the comparison covers
    // whatever the item writes and needs no list of fields.
    TItem cleared(0);
    const std::string clearedBytes = Written(cleared);
    // Starts with the empty stream and stops one byte short of the full one, which is the length
    // that must succeed.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        TItem item(0);
        // Gives the item something to lose: without a title set beforehand, a failed read that
        // left the item untouched would look the same as one that cleared it.
        item.SetTitle(CStr(u"set before"));
        EXPECT_FALSE(ReadFrom(item, bytes.substr(0, n))) << what << " at " << n;
        EXPECT_EQ(Written(item), clearedBytes) << what << " at " << n;
    }
}

class StatStreamTest : public CStatTableTest {};

// The current forms' part after the variable choice: every other entry selected, the title, both
// levels, the texts and the messages of `count` entries.
void WriteCurrentEntries(CFixture& f, int count, const char16_t* title) {
    // The order of these calls is the stored order. The count must be the item's number of
    // entries, 7 for one variable and 15 for two, since nothing in the stream states it.
    f.Repeat(count, [](CFixture& f, int i) { f.I16(i % 2 == 0 ? 1 : 0); });
    f.Text(title);
    WriteLevel(f, count, 0);
    WriteLevel(f, count, 1);
    WriteTexts(f, count);
    WriteMessages(f, count);
}

// ---------------------------------------------------------------------------------------------
// One-variable

// Variable 7 over a 15-minute window in its second unit.
CScr1DComboBoxData TestChoice() {
    CScr1DComboBoxData choice;
    choice.variable = 7;
    choice.windowMinutes = 15;
    choice.unitChoice = 1;
    return choice;
}

CFixture OneVariableV8(CScrShowIfData& rule) {
    CScr1DComboBoxData choice = TestChoice();
    CFixture f;
    // The version byte leads, then the show-if rule, then the choice. Version 7 puts a condition
    // number in the rule's place and version 6 has nothing there.
    f.U8(8).Object(rule).Object(choice);
    WriteCurrentEntries(f, 7, u"Temperature");
    return f;
}

void ExpectOneVariableFull(const CScrRpt1DStat& item, bool texts = true) {
    CStr title;
    EXPECT_EQ(std::string(item.GetTitle(title).GetNarrow()), "Temperature");
    EXPECT_EQ(item.GetChoice().variable, 7);
    EXPECT_EQ(item.GetChoice().windowMinutes, 15);
    EXPECT_EQ(item.GetChoice().unitChoice, 1);
    for (int i = 0; i < 7; ++i) {
        const SScrStatEntry& e = item.GetEntry(i);
        EXPECT_EQ(e.selected, i % 2 == 0 ? 1 : 0);
        ExpectLevel(e, i, 0);
        ExpectLevel(e, i, 1);
        if (texts) {
            ExpectTexts(e, i);
            ExpectMessages(e, i);
        }
    }
}

TEST_F(StatStreamTest, OneVariableVersion8RoundTrips) {
    CScrShowIfData rule(0);
    // Mode 0 and a flag set to not met differ from what the older streams without a rule produce,
    // so the checks below show that the rule was really read.
    rule.SetMode(0);
    rule.GetFlags()[1] = CScrShowIfData::kNotMet;
    const std::string bytes = OneVariableV8(rule).Bytes();
    CScrRpt1DStat item(0);
    ASSERT_TRUE(ReadFrom(item, bytes));
    ExpectOneVariableFull(item);
    EXPECT_EQ(item.GetShowIf().GetMode(), 0);
    EXPECT_EQ(item.GetShowIf().GetFlags()[1], CScrShowIfData::kNotMet);
    // Equal bytes show that the writer uses the same version, order and text form as the fixture;
    // GetSize has to agree with that length.
    EXPECT_EQ(Written(item), bytes);
    EXPECT_EQ(item.GetSize(), bytes.size());
    ExpectEveryTruncationFails<CScrRpt1DStat>(bytes, "v8");
}

TEST_F(StatStreamTest, OneVariableVersion7TakesAConditionNumber) {
    struct SCase {
        std::int32_t k;
        WORD mode;
        int metFlag; // the flag set to met, -1 for none
    };
    // Number 2 becomes mode 0 with the flag at index 1 set to met, so the numbers count from 1.
    // Zero means no condition, and 9 lies beyond the two flags; both give mode 1 with every flag
    // regardless.
    const SCase cases[] = {{0, 1, -1}, {2, 0, 1}, {9, 1, -1}};
    for (const SCase& c : cases) {
        CScr1DComboBoxData choice = TestChoice();
        CFixture f;
        f.U8(7).I32(c.k).Object(choice);
        WriteCurrentEntries(f, 7, u"Temperature");
        CScrRpt1DStat item(0);
        ASSERT_TRUE(ReadFrom(item, f.Bytes())) << c.k;
        ExpectOneVariableFull(item);
        const CScrShowIfData& rule = item.GetShowIf();
        EXPECT_EQ(rule.GetMode(), c.mode) << c.k;
        // Asserted, not just expected, because the loop below indexes both flags.
        ASSERT_EQ(rule.GetFlags().size(), 2u);
        for (int flag = 0; flag < 2; ++flag)
            EXPECT_EQ(rule.GetFlags()[flag],
                      flag == c.metFlag ? CScrShowIfData::kMet : CScrShowIfData::kRegardless)
                << c.k;
        ExpectEveryTruncationFails<CScrRpt1DStat>(f.Bytes(), "v7");
    }
}

TEST_F(StatStreamTest, OneVariableVersions6And5) {
    CScr1DComboBoxData choice = TestChoice();
    CFixture v6;
    v6.U8(6).Object(choice);
    WriteCurrentEntries(v6, 7, u"Temperature");

    CFixture v5;
    // Version 5 has no choice object. Its parts are scattered: the variable comes before the
    // selections, the window after the title, and the unit between the two levels.
    v5.U8(5).U16(7);
    v5.Repeat(7, [](CFixture& f, int i) { f.I16(i % 2 == 0 ? 1 : 0); });
    v5.Text(u"Temperature").U16(15);
    WriteLevel(v5, 7, 0);
    v5.U16(1);
    WriteLevel(v5, 7, 1);
    WriteTexts(v5, 7);
    WriteMessages(v5, 7);

    for (const CFixture* f : {&v6, &v5}) {
        CScrRpt1DStat item(0);
        // Set away from the expected mode 1, so the check below shows that reading a stream
        // without a rule resets the item's rule instead of keeping it.
        item.GetShowIf().SetMode(0);
        ASSERT_TRUE(ReadFrom(item, f->Bytes()));
        ExpectOneVariableFull(item);
        EXPECT_EQ(item.GetShowIf().GetMode(), 1);
        ExpectEveryTruncationFails<CScrRpt1DStat>(f->Bytes(), "v6/v5");
    }
}

TEST_F(StatStreamTest, OneVariableVersion4HasNarrowTexts) {
    CFixture f;
    f.U8(4).U16(7);
    f.Repeat(7, [](CFixture& f, int i) { f.I16(i % 2 == 0 ? 1 : 0); });
    // Same order as version 5, but the title is a 64-byte narrow field and the decimals and labels
    // are narrow too. The messages already have the wide text form.
    f.Narrow("Temperature", 64).U16(15);
    WriteLevel(f, 7, 0);
    f.U16(1);
    WriteLevel(f, 7, 1);
    WriteNarrowTexts(f, 7);
    WriteMessages(f, 7);
    CScrRpt1DStat item(0);
    ASSERT_TRUE(ReadFrom(item, f.Bytes()));
    ExpectOneVariableFull(item);
    ExpectEveryTruncationFails<CScrRpt1DStat>(f.Bytes(), "v4");
}

TEST_F(StatStreamTest, OneVariableVersions1To3) {
    for (BYTE version : {1, 2, 3}) {
        // Version 1 stores five selections, leaving entries 5 and 6 unselected, and has no window.
        // Version 2 has all seven and adds the window; version 3 adds the first level. That makes
        // 77, 83 and 223 bytes.
        const int selected = version == 1 ? 5 : 7;
        CFixture f;
        f.U8(version).U16(7);
        f.Repeat(selected, [](CFixture& f, int) { f.I16(1); });
        f.Narrow("Old", 64);
        if (version >= 2)
            f.U16(15);
        if (version >= 3)
            WriteLevel(f, 7, 0);
        CScrRpt1DStat item(0);
        // Neither value matches what the streams hold, so the test can tell a kept value from a
        // replaced one: the window of 45 survives version 1 only, while the unit choice falls back
        // to 0 in all three.
        item.GetChoice().windowMinutes = 45;
        item.GetChoice().unitChoice = 2;
        ASSERT_TRUE(ReadFrom(item, f.Bytes())) << int(version);
        EXPECT_EQ(item.GetChoice().variable, 7);
        // The oldest form keeps the item's own window.
        EXPECT_EQ(item.GetChoice().windowMinutes, version == 1 ? 45 : 15);
        EXPECT_EQ(item.GetChoice().unitChoice, 0);
        for (int i = 0; i < 7; ++i) {
            const SScrStatEntry& e = item.GetEntry(i);
            EXPECT_EQ(e.selected, i < selected ? 1 : 0) << int(version) << " " << i;
            if (version >= 3)
                ExpectLevel(e, i, 0);
            else
                ExpectLevelOff(e, 0);
            ExpectLevelOff(e, 1);
            ExpectTextsEmpty(e);
        }
        ExpectEveryTruncationFails<CScrRpt1DStat>(f.Bytes(), "v1-3");
    }
}

TEST_F(StatStreamTest, ANewerVersionIsRefused) {
    CScrShowIfData rule(0);
    std::string bytes = OneVariableV8(rule).Bytes();
    // Only the version byte changes, from 8 to 9; the rest stays a readable version 8 body, so the
    // refusal can come only from the version.
    bytes[0] = 9;
    CScrRpt1DStat item(0);
    EXPECT_FALSE(ReadFrom(item, bytes));
}

// ---------------------------------------------------------------------------------------------
// Two-variable

CScr2DComboBoxData TestPair() {
    CScr2DComboBoxData pair;
    pair.xMode = 2;
    pair.xVariable = 1;
    pair.yVariable = 7;
    pair.rangeRestricted = 1;
    // Both range ends are exact in binary, which lets the checks compare doubles for equality.
    pair.rangeMin = -2.5;
    pair.rangeMax = 8.25;
    pair.xUnitChoice = 1;
    pair.yUnitChoice = 2;
    return pair;
}

void WritePairFields(CFixture& f, WORD mode) {
    // The same values as TestPair in the loose layout of versions 1 to 7: mode, x, y, restriction
    // and range, 24 bytes. The unit choices are missing because those versions either store them
    // later, between the levels, or not at all.
    f.U16(mode).U16(1).U16(7).U16(1).F64(-2.5).F64(8.25);
}

// With units false, both unit choices must be 0, as for streams older than version 5.
void ExpectPair(const CScr2DComboBoxData& pair, WORD mode, bool units) {
    EXPECT_EQ(pair.xMode, mode);
    EXPECT_EQ(pair.xVariable, 1);
    EXPECT_EQ(pair.yVariable, 7);
    EXPECT_EQ(pair.rangeRestricted, 1);
    EXPECT_EQ(pair.rangeMin, -2.5);
    EXPECT_EQ(pair.rangeMax, 8.25);
    EXPECT_EQ(pair.xUnitChoice, units ? 1 : 0);
    EXPECT_EQ(pair.yUnitChoice, units ? 2 : 0);
}

void ExpectTwoVariableEntries(const CScrRpt2DStat& item) {
    for (int n = 0; n < 15; ++n) {
        const SScrStatEntry& e = item.GetEntry(n);
        EXPECT_EQ(e.selected, n % 2 == 0 ? 1 : 0) << n;
        ExpectLevel(e, n, 0);
        ExpectLevel(e, n, 1);
        ExpectTexts(e, n);
        ExpectMessages(e, n);
    }
}

// The body after the show-if part of versions 8 to 10.
void WriteTwoVariableBody(CFixture& f) {
    CScr2DComboBoxData pair = TestPair();
    f.Object(pair);
    WriteCurrentEntries(f, 15, u"Slope");
}

TEST_F(StatStreamTest, TwoVariableVersions10To8) {
    CScrShowIfData rule(0);
    rule.SetMode(0);
    rule.GetFlags()[0] = CScrShowIfData::kMet;
    CFixture v10;
    v10.U8(10).Object(rule);
    WriteTwoVariableBody(v10);
    CFixture v9;
    // Condition number 1 must give the same rule as the object in version 10: mode 0 with flag 0
    // met. This lets one set of checks serve both streams.
    v9.U8(9).I32(1);
    WriteTwoVariableBody(v9);
    CFixture v8;
    v8.U8(8);
    WriteTwoVariableBody(v8);
    for (const CFixture* f : {&v10, &v9, &v8}) {
        CScrRpt2DStat item(0);
        ASSERT_TRUE(ReadFrom(item, f->Bytes()));
        CStr title;
        EXPECT_EQ(std::string(item.GetTitle(title).GetNarrow()), "Slope");
        ExpectPair(item.GetPair(), 2, true);
        ExpectTwoVariableEntries(item);
        // Version 8 stores no condition, so its rule must come out as mode 1 with the flag
        // regardless.
        const bool conditioned = f != &v8;
        EXPECT_EQ(item.GetShowIf().GetMode(), conditioned ? 0 : 1);
        EXPECT_EQ(item.GetShowIf().GetFlags()[0],
                  conditioned ? CScrShowIfData::kMet : CScrShowIfData::kRegardless);
        ExpectEveryTruncationFails<CScrRpt2DStat>(f->Bytes(), "v10-v8");
    }
    CScrRpt2DStat item(0);
    ASSERT_TRUE(ReadFrom(item, v10.Bytes()));
    // Only version 10 can be compared this way, since an item read from an older stream is written
    // in the current layout.
    EXPECT_EQ(Written(item), v10.Bytes());
    EXPECT_EQ(item.GetSize(), v10.Bytes().size());
}

TEST_F(StatStreamTest, TwoVariableVersion7HasLoosePairFields) {
    CFixture f;
    f.U8(7);
    WritePairFields(f, 2);
    f.Repeat(15, [](CFixture& f, int n) { f.I16(n % 2 == 0 ? 1 : 0); });
    f.Text(u"Slope");
    WriteLevel(f, 15, 0);
    // The x and y unit choices sit between the two levels, where the one-variable version 5 keeps
    // its single unit.
    f.U16(1).U16(2);
    WriteLevel(f, 15, 1);
    WriteTexts(f, 15);
    WriteMessages(f, 15);
    CScrRpt2DStat item(0);
    ASSERT_TRUE(ReadFrom(item, f.Bytes()));
    ExpectPair(item.GetPair(), 2, true);
    ExpectTwoVariableEntries(item);
    ExpectEveryTruncationFails<CScrRpt2DStat>(f.Bytes(), "v7");
}

TEST_F(StatStreamTest, TwoVariableOlderVersions) {
    struct SCase {
        BYTE version;
        WORD modeWord;
        WORD mode;
        int selected;
    };
    // Columns are version, stored mode word, expected mode and number of selections. Up to version
    // 5 the word works as a switch, 1 giving mode 0 and 0 giving mode 2; in version 6 it is the
    // mode itself, so 1 stays 1. Version 5 appears twice to cover both values.
    const SCase cases[] = {{1, 1, 0, 11}, {2, 0, 2, 14}, {4, 1, 0, 15},
                           {5, 1, 0, 15}, {5, 0, 2, 15}, {6, 1, 1, 15}};
    for (const SCase& c : cases) {
        CFixture f;
        f.U8(c.version);
        WritePairFields(f, c.modeWord);
        // The selections grow from 11 to 14 to 15 over the versions. Entries past the stored
        // number must read as unselected, and a wrong number would shift the title and all that
        // follows.
        f.Repeat(c.selected, [](CFixture& f, int) { f.I16(1); });
        f.Narrow("Old", 64);
        if (c.version >= 4)
            WriteLevel(f, 15, 0);
        if (c.version >= 5) {
            f.U16(1).U16(2);
            WriteLevel(f, 15, 1);
            WriteNarrowTexts(f, 15);
            WriteMessages(f, 15);
        }
        CScrRpt2DStat item(0);
        // The cast makes the message show a number; a BYTE would be printed as a character.
        ASSERT_TRUE(ReadFrom(item, f.Bytes())) << int(c.version);
        ExpectPair(item.GetPair(), c.mode, c.version >= 5);
        for (int n = 0; n < 15; ++n) {
            const SScrStatEntry& e = item.GetEntry(n);
            EXPECT_EQ(e.selected, n < c.selected ? 1 : 0) << int(c.version) << " " << n;
            if (c.version >= 4)
                ExpectLevel(e, n, 0);
            else
                ExpectLevelOff(e, 0);
            if (c.version >= 5) {
                ExpectLevel(e, n, 1);
                ExpectTexts(e, n);
                ExpectMessages(e, n);
            } else {
                ExpectLevelOff(e, 1);
                ExpectTextsEmpty(e);
            }
        }
        ExpectEveryTruncationFails<CScrRpt2DStat>(f.Bytes(), "v" + std::to_string(c.version));
    }
}

TEST_F(StatStreamTest, ClearEmptiesEveryText) {
    CScrShowIfData rule(0);
    CScrRpt1DStat one(0);
    ASSERT_TRUE(ReadFrom(one, OneVariableV8(rule).Bytes()));
    one.Clear();
    for (int i = 0; i < 7; ++i)
        ExpectTextsEmpty(one.GetEntry(i));
    CScrRpt1DStat fresh1(0);
    // Comparing the written bytes extends the check from the texts to the title, choice, limits
    // and rule.
    EXPECT_EQ(Written(one), Written(fresh1));

    CFixture v10;
    v10.U8(10).Object(rule);
    WriteTwoVariableBody(v10);
    CScrRpt2DStat two(0);
    ASSERT_TRUE(ReadFrom(two, v10.Bytes()));
    two.Clear();
    for (int n = 0; n < 15; ++n)
        ExpectTextsEmpty(two.GetEntry(n));
    CScrRpt2DStat fresh2(0);
    EXPECT_EQ(Written(two), Written(fresh2));
    // A cleared pair is not all zeros: its mode and upper range end are both 1.
    EXPECT_EQ(two.GetPair().xMode, 1);
    EXPECT_EQ(two.GetPair().rangeMax, 1.0);
}

TEST_F(StatStreamTest, TheItemsGoThroughTheItemList) {
    // The makers the program registers read the framing's type codes 2 and 3.
    InstallServiceTests();
    CScrRpt1DStat one(0);
    // One selected entry sets the item apart from a new one, so a maker that returned an item
    // without reading its content would fail the comparison below.
    one.GetEntry(0).selected = 1;
    CScrRpt2DStat two(0);
    two.GetEntry(3).selected = 1;
    // The casts give both pointers the base type, which the braced list needs, and send writing,
    // sizing and reading through the base class as the item list does.
    for (CScrRptItem* item : {static_cast<CScrRptItem*>(&one), static_cast<CScrRptItem*>(&two)}) {
        std::ostringstream os;
        ASSERT_TRUE(WriteScriptReportItem(os, item));
        EXPECT_EQ(os.str().size(), GetScriptReportItemStreamSize(*item));
        std::istringstream is(os.str());
        std::unique_ptr<CScrRptItem> back;
        ASSERT_TRUE(ReadScriptReportItem(0, is, back));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetType(), item->GetType());
        EXPECT_EQ(Written(*back), Written(*item));
    }
}

} // namespace
