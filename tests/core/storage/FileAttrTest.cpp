#include "core/storage/FAttrGroup.h"

#include "support/StreamBytes.h"
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T> std::string Written(T& object) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(object.Write(os), 0);
    return os.str();
}

void PutWord(std::string& bytes, std::size_t offset, int value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::vector<WORD> Ids(const CFAttrGroup& group) {
    std::vector<WORD> ids;
    for (WORD i = 0; i < group.GetCount(); ++i)
        ids.push_back(group.GetIdAt(i));
    return ids;
}

// The 204-byte narrow record: entries {id, length, offset}, texts placed one after another.
struct SNarrowEntry {
    int id;
    std::string text;
    int length = -1; // -1: the text's length
};

std::string NarrowRecord(const std::vector<SNarrowEntry>& entries, int count) {
    std::string record(CFAttrGroup::kLegacyNarrowSize, '\0');
    std::size_t offset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SNarrowEntry& e = entries[i];
        const int length = e.length < 0 ? static_cast<int>(e.text.size()) : e.length;
        PutWord(record, 6 * i, e.id);
        PutWord(record, 6 * i + 2, length);
        PutWord(record, 6 * i + 4, static_cast<int>(offset));
        record.replace(72 + offset, e.text.size(), e.text);
        offset += e.text.size() + 1;
    }
    PutWord(record, 202, count);
    return record;
}

struct SWideEntry {
    int id;
    std::u16string text;
};

std::string WideRecord(const std::vector<SWideEntry>& entries) {
    std::string record(CFAttrGroup::kLegacyWideSize, '\0');
    std::size_t offset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SWideEntry& e = entries[i];
        PutWord(record, 6 * i, e.id);
        PutWord(record, 6 * i + 2, static_cast<int>(e.text.size()));
        PutWord(record, 6 * i + 4, static_cast<int>(offset));
        for (std::size_t u = 0; u < e.text.size(); ++u)
            PutWord(record, 72 + 2 * (offset + u), e.text[u]);
        offset += e.text.size();
    }
    return record;
}

CFAttrGroup GroupOf(std::initializer_list<std::pair<int, const char16_t*>> attributes) {
    CFAttrGroup group;
    for (const auto& [id, text] : attributes)
        group.SetAttribute(static_cast<WORD>(id), CStr(text));
    return group;
}

} // namespace

TEST(FAttrDesc, ClearedDescriptorIsNineBytes) {
    CFAttrDesc desc(4, CStr(u"text"));
    desc.Clear();
    EXPECT_EQ(desc.GetId(), 0x7FFF);
    EXPECT_EQ(Written(desc), Bytes({0xFF, 0x7F, 0xE0, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(desc.GetSize(), 9u);
}

TEST(FAttrDesc, RoundTripsAndFailsOnShortStream) {
    CFAttrDesc desc(9, CStr(u"ID-42"));
    const std::string bytes = Written(desc);
    EXPECT_EQ(bytes.size(), desc.GetSize());
    CFAttrDesc back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetId(), 9);
    EXPECT_EQ(back.GetText().Value(), u"ID-42");

    std::istringstream shortStream(bytes.substr(0, bytes.size() - 1), std::ios::binary);
    EXPECT_EQ(back.Read(shortStream), 0);
    EXPECT_EQ(back.GetId(), 0x7FFF);
    EXPECT_TRUE(back.GetText().IsEmpty());
}

TEST(FAttrGroup, EmptyGroupIsSixteenBytes) {
    CFAttrGroup group;
    EXPECT_EQ(Written(group), Bytes({0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0xE0, 0x01, 0x00,
                                     0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(group.GetSize(), 16u);
}

TEST(FAttrGroup, RoundTripsInOrderAndSizeMatches) {
    CFAttrGroup group = GroupOf({{0, u"T410"}, {2, u"Sample"}, {3, u"16"}, {4, u"Description \u00E9"}});
    const std::string bytes = Written(group);
    EXPECT_EQ(bytes.size(), group.GetSize());
    CFAttrGroup back = GroupOf({{7, u"old"}});
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(Ids(back), (std::vector<WORD>{0, 2, 3, 4}));
    EXPECT_EQ(back.GetAttributeText(4).Value(), u"Description \u00E9");
}

TEST(FAttrGroup, DuplicateIdsKeepTheFirst) {
    CFAttrTable table;
    table.Add(CFAttrDesc(2, CStr(u"first")));
    table.Add(CFAttrDesc(4, CStr(u"four")));
    table.Add(CFAttrDesc(2, CStr(u"second")));
    std::string bytes = Bytes({0xFF, 0xFF});
    bytes += Written(table);
    CFAttrGroup group;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(group.Read(is), 0);
    EXPECT_EQ(Ids(group), (std::vector<WORD>{2, 4}));
    EXPECT_EQ(group.GetAttributeText(2).Value(), u"first");
}

TEST(FAttrGroup, CopiesElementByElement) {
    const CFAttrGroup group = GroupOf({{1, u"V01.00"}, {2, u"Method"}});
    CFAttrGroup copy(group);
    EXPECT_EQ(Ids(copy), Ids(group));
    CFAttrGroup assigned = GroupOf({{9, u"x"}});
    assigned = group;
    EXPECT_EQ(Ids(assigned), (std::vector<WORD>{1, 2}));
    EXPECT_EQ(assigned.GetAttributeText(2).Value(), u"Method");
}

TEST(FAttrGroup, LookUpAndUpdate) {
    CFAttrGroup group = GroupOf({{2, u"Sample"}, {3, u"5"}});
    EXPECT_EQ(group.FindIndex(4), 0xFFFF);
    EXPECT_TRUE(group.GetAttributeText(4).IsEmpty());
    EXPECT_EQ(group.GetIdAt(5), 0x7FFF);
    EXPECT_TRUE(group.GetTextAt(5).IsEmpty());

    group.SetAttribute(4, CStr(u"desc"));
    EXPECT_EQ(Ids(group), (std::vector<WORD>{2, 3, 4}));
    group.SetAttribute(CAppNameEntry(2, CStr(u"Method")));
    EXPECT_EQ(Ids(group), (std::vector<WORD>{2, 3, 4}));
    EXPECT_EQ(group.GetTextAt(0).Value(), u"Method");

    const std::vector<CAppNameEntry> records = {{9, CStr(u"nine")}, {3, CStr(u"6")}, {-1, CStr(u"bad")}};
    EXPECT_EQ(group.SetAttributes(records), 3u);
    EXPECT_EQ(Ids(group), (std::vector<WORD>{2, 3, 4, 9}));

    std::vector<CAppNameEntry> out = {{100, CStr(u"kept")}};
    group.ToRecords(out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].id, 100);
    EXPECT_EQ(out[2].id, 3);
    EXPECT_EQ(out[2].text.Value(), u"6");
    EXPECT_EQ(out[4].category, 0);

    group.Clear();
    EXPECT_EQ(group.GetCount(), 0);
}

TEST(FAttrGroup, ParseAttributeInt) {
    struct {
        const char16_t* key;
        const char16_t* value;
        int expected;
    } const cases[] = {
        {u"T2XX", u"16", 256}, {u"T410", u"32", 512}, {u"T410", u"10", 10},  {u"X410", u"16", 16},
        {u"", u"16", 16},      {u"t410", u"16", 16},  {u"T410", u" 16", 16}, {u"T410", u"  -7x", -7},
        {u"T410", u"abc", 0},  {u"", u"", 0},         {u"", u"+12", 12},     {u"", u"99999999999", INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAttributeInt(CStr(c.key), CStr(c.value)), c.expected);
}

TEST(FAttrGroup, Matching) {
    const CFAttrGroup t2 = GroupOf({{0, u"T2XX"}, {3, u"16"}, {7, u""}});
    const CFAttrGroup other = GroupOf({{0, u"Q100"}, {3, u"16"}, {7, u"Dirty"}});
    EXPECT_TRUE(t2.Matches(CAppNameEntry(3, CStr(u"256")), false));
    EXPECT_FALSE(other.Matches(CAppNameEntry(3, CStr(u"256")), false));
    EXPECT_TRUE(other.Matches(CAppNameEntry(3, CStr(u"16")), false));

    const CAppNameEntry anyCleanliness(7, CStr());
    EXPECT_TRUE(t2.Matches(anyCleanliness, false));
    EXPECT_FALSE(GroupOf({{0, u"T2XX"}}).Matches(anyCleanliness, false));
    EXPECT_FALSE(t2.HasValue(anyCleanliness));
    EXPECT_TRUE(other.HasValue(anyCleanliness));

    EXPECT_TRUE(other.Matches(CAppNameEntry(7, CStr(u"Dirty")), false));
    EXPECT_FALSE(other.Matches(CAppNameEntry(7, CStr(u"dirty")), false));
}

TEST(FAttrGroup, NoneMatch) {
    const CFAttrGroup group = GroupOf({{0, u"T410"}, {3, u"16"}, {2, u"Sample"}});
    EXPECT_TRUE(group.NoneMatch({}, false));
    EXPECT_FALSE(group.NoneMatch({{2, CStr(u"Method")}, {2, CStr(u"Sample")}}, false));
    EXPECT_TRUE(group.NoneMatch({{2, CStr(u"Method")}, {8, CStr()}}, false));
    EXPECT_FALSE(group.NoneMatch({{3, CStr(u"256")}}, false));
    EXPECT_TRUE(group.NoneMatch({{3, CStr(u"256")}}, true));
}

TEST(FAttrGroupLegacy, NarrowRecordStopsAtTheFirstEmptyEntry) {
    const std::string record = NarrowRecord({{0, "T410"}, {2, "Sample", 0}, {4, "desc"}}, 3);
    CFAttrGroup group = GroupOf({{9, u"old"}});
    std::istringstream is(record + "next", std::ios::binary);
    ASSERT_NE(group.Read(is), 0);
    EXPECT_EQ(Ids(group), (std::vector<WORD>{0}));
    EXPECT_EQ(group.GetAttributeText(0).Value(), u"T410");
    std::string next(4, '\0');
    is.read(next.data(), 4);
    EXPECT_EQ(next, "next");
}

TEST(FAttrGroupLegacy, NarrowRecordReadsCountEntriesInCodePage) {
    const std::string record =
        NarrowRecord({{0, "T410"}, {4, "Caf\xE9", 10}, {2, "Sample"}, {3, "16"}, {4, "dup"}}, 4);
    CFAttrGroup group;
    std::istringstream is(record, std::ios::binary);
    ASSERT_NE(group.Read(is), 0);
    EXPECT_EQ(Ids(group), (std::vector<WORD>{0, 4, 2, 3}));
    // The length reaches past the text; the zero byte ends it.
    EXPECT_EQ(group.GetAttributeText(4).Value(), u"Caf\u00E9");
}

TEST(FAttrGroupLegacy, BadNarrowRecordsFailCleanly) {
    std::string pastArea = NarrowRecord({{0, "T410"}}, 1);
    PutWord(pastArea, 4, 126); // offset 126 + length 4 runs past the 128-byte area
    std::string countTooHigh = NarrowRecord({{0, "T410"}}, 13);
    std::string hugeLength = NarrowRecord({{0, "T410", 0xFFFF}}, 1);
    const std::string truncated = NarrowRecord({{0, "T410"}}, 1).substr(0, 150);
    for (const std::string& record : {pastArea, countTooHigh, hugeLength, truncated}) {
        CFAttrGroup group = GroupOf({{9, u"old"}});
        std::istringstream is(record, std::ios::binary);
        EXPECT_EQ(group.Read(is), 0);
        EXPECT_EQ(group.GetCount(), 0);
    }
}

TEST(FAttrGroupLegacy, WideRecordStopsAtTheFirstEmptyText) {
    std::string record = WideRecord({{0, u"T410"}, {2, u"Sample"}, {4, u""}, {9, u"x"}});
    // The fourth entry is filled but comes after the empty third one.
    PutWord(record, 18, 9);
    PutWord(record, 20, 1);
    PutWord(record, 22, 20);
    PutWord(record, 72 + 40, u'x');
    CFAttrGroup group;
    std::istringstream is(record, std::ios::binary);
    ASSERT_TRUE(group.ReadLegacyWide(is));
    EXPECT_EQ(Ids(group), (std::vector<WORD>{0, 2}));
    EXPECT_EQ(group.GetAttributeText(2).Value(), u"Sample");
}

TEST(FAttrGroupLegacy, WideRecordDropsDuplicatesAsTheCurrentReaderDoesAndStopsAtZeroUnits) {
    // Kept, the second copy would vanish on the next save and the subset shrink on the one after.
    std::string record = WideRecord({{2, u"ab"}, {3, u"cd"}, {2, u"ef"}});
    PutWord(record, 14, 5); // the third entry claims 5 units; its text ends at the zero after "ef"
    CFAttrGroup group;
    std::istringstream is(record, std::ios::binary);
    ASSERT_TRUE(group.ReadLegacyWide(is));
    EXPECT_EQ(Ids(group), (std::vector<WORD>{2, 3}));
    EXPECT_EQ(group.GetTextAt(0).Value(), u"ab");
    EXPECT_EQ(group.GetTextAt(1).Value(), u"cd");
}

TEST(FAttrGroup, SixtyFiveThousandEntriesLoseTheirDuplicatesInOnePass) {
    // A hostile attribute subset: 65,535 entries, all but a few of them repeats. Pairwise removal
    // took seconds; this must not (the suite's time limit would show it).
    CFAttrTable table;
    for (int i = 0; i < 65535; ++i)
        table.Add(CFAttrDesc(static_cast<WORD>(i % 7), CStr(u"x")));
    std::string bytes = Bytes({0xFF, 0xFF});
    bytes += Written(table);
    CFAttrGroup group;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(group.Read(is), 0);
    EXPECT_EQ(Ids(group), (std::vector<WORD>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(FAttrGroupLegacy, BadWideRecordsFailCleanly) {
    std::string pastArea = WideRecord({{0, u"T410"}});
    PutWord(pastArea, 4, 30); // offset 30 + 4 units runs past the 32-unit area
    std::string tooLong = WideRecord({{0, u"T410"}});
    PutWord(tooLong, 2, 64);
    const std::string truncated = WideRecord({{0, u"T410"}}).substr(0, 100);
    for (const std::string& record : {pastArea, tooLong, truncated}) {
        CFAttrGroup group = GroupOf({{9, u"old"}});
        std::istringstream is(record, std::ios::binary);
        EXPECT_FALSE(group.ReadLegacyWide(is));
        EXPECT_EQ(group.GetCount(), 0);
    }
}

TEST(FAttrGroup, TruncatedCurrentFormFailsAndClears) {
    CFAttrGroup source = GroupOf({{0, u"T410"}, {4, u"description"}});
    const std::string bytes = Written(source);
    for (std::size_t length = 0; length < bytes.size(); length += 3) {
        CFAttrGroup group = GroupOf({{9, u"old"}});
        std::istringstream is(bytes.substr(0, length), std::ios::binary);
        EXPECT_EQ(group.Read(is), 0) << length;
        EXPECT_EQ(group.GetCount(), 0) << length;
    }
    // A count far beyond what follows fails without reserving room for it.
    std::string huge = Bytes({0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0x00, 0x00});
    CFAttrDesc cleared;
    huge += Written(cleared);
    CFAttrGroup group;
    std::istringstream is(huge, std::ios::binary);
    EXPECT_EQ(group.Read(is), 0);
    EXPECT_EQ(group.GetCount(), 0);
}
