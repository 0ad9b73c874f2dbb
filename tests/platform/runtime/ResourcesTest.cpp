// The program's resource tables, compiled from res/hgporo.rc, and the look-ups over them.
#include "platform/runtime/Resources.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

namespace {

// Building a std::u16string from a null pointer is undefined, so null becomes a visible marker.
// This also keeps a missing text apart from one that is present but empty.
std::u16string Text(const char16_t* text) {
    return text == nullptr ? u"<null>" : std::u16string(text);
}

TEST(Resources, StartupMessagesAndProgramNameAreInTheStringTable) {
    for (const UINT id : {1000u, 1001u, 1558u, 1559u, 2365u, 3034u}) {
        const char16_t* text = NRes::FindString(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_FALSE(Text(text).empty()) << id;
    }
    EXPECT_EQ(Text(NRes::FindString(1)), u"hgporo");
}

TEST(Resources, MissingStringsGiveNull) {
    // The table grows with every subsystem, so the missing ids are found rather than guessed:
    // below the first, in a gap, past the last, and beyond 16 bits.
    const NRes::STables& tables = NRes::CompiledTables();
    // With at least two entries, the index of the last one below cannot wrap round.
    ASSERT_GT(tables.stringCount, 1u);
    // Adding 1 to the last id gives an unused one only because the table is sorted by id.
    std::vector<UINT> missing{0u, tables.strings[tables.stringCount - 1].id + 1, 100000u};
    // Looks for the first gap between neighbours: ids 4 and 6, for example, would add 5. If the
    // ids run without a gap, nothing is added and the other three are still tried.
    for (std::size_t i = 1; i < tables.stringCount; ++i) {
        if (tables.strings[i].id > tables.strings[i - 1].id + 1) {
            missing.push_back(tables.strings[i - 1].id + 1);
            break;
        }
    }
    for (const UINT id : missing) {
        EXPECT_EQ(NRes::FindString(id), nullptr) << id;
    }
}

TEST(Resources, StringTableIsSortedForBinarySearch) {
    const NRes::STables& tables = NRes::CompiledTables();
    for (std::size_t i = 1; i < tables.stringCount; ++i) {
        // Strictly less, so a duplicate id fails as well as a wrong order.
        EXPECT_LT(tables.strings[i - 1].id, tables.strings[i].id);
    }
}

TEST(Resources, AboutDialogComesFromTheTemplate) {
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(100);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id, 100u);
    EXPECT_FALSE(Text(dialog->caption).empty());
    // Must stop the test on a mismatch, since the loop below uses controlCount to index the four
    // expected rows.
    ASSERT_EQ(dialog->controlCount, 4u);
    const struct {
        std::u16string keyword;
        std::u16string className;
        int id;
    } expected[] = {
        {u"LTEXT", u"Static", 1000},
        {u"EDITTEXT", u"Edit", 1001},
        {u"DEFPUSHBUTTON", u"Button", 1},
        {u"PUSHBUTTON", u"Button", 2},
    };
    for (std::size_t i = 0; i < dialog->controlCount; ++i) {
        EXPECT_EQ(Text(dialog->controls[i].keyword), expected[i].keyword) << i;
        EXPECT_EQ(Text(dialog->controls[i].className), expected[i].className) << i;
        EXPECT_EQ(dialog->controls[i].id, expected[i].id) << i;
    }
    // WS_CHILD | WS_VISIBLE for every control, and the OK button is the default one.
    EXPECT_EQ(dialog->controls[2].style & 0x5000000Fu, 0x50000001u);
    // Id 1 exists in the string table, yet must not be found as a dialog.
    EXPECT_EQ(NRes::FindDialog(1), nullptr);
}

TEST(Resources, MainMenuHasFileAndHelp) {
    const NRes::SMenu* menu = NRes::FindMenu(100);
    ASSERT_NE(menu, nullptr);
    // The counts are asserted before items and children are indexed, so a shorter menu ends the
    // test instead of reading past its end.
    ASSERT_EQ(menu->itemCount, 2u);
    const NRes::SMenuItem& file = menu->items[0];
    const NRes::SMenuItem& help = menu->items[1];
    EXPECT_EQ(Text(file.text), u"&File");
    EXPECT_EQ(Text(help.text), u"&Help");
    // Only the popup bit is tested, so other flags may be set beside it; the separator below must
    // match its flags exactly.
    EXPECT_EQ(file.flags & NRes::MF_POPUP_ITEM, NRes::MF_POPUP_ITEM);
    ASSERT_EQ(file.childCount, 2u);
    EXPECT_EQ(file.children[0].flags, NRes::MF_SEPARATOR_ITEM);
    EXPECT_EQ(file.children[1].id, 57665u); // ID_APP_EXIT
    ASSERT_EQ(help.childCount, 1u);
    EXPECT_EQ(help.children[0].id, 57664u); // ID_APP_ABOUT
    EXPECT_EQ(NRes::FindMenu(1), nullptr);
}

TEST(Resources, KindsOfResourcesHaveSeparateIdentifiers) {
    // Dialog 100 and menu 100 both exist; string 100 does not, and string 1 is no dialog or menu.
    EXPECT_NE(NRes::FindDialog(100), nullptr);
    EXPECT_NE(NRes::FindMenu(100), nullptr);
    EXPECT_EQ(NRes::FindString(100), nullptr);
    EXPECT_NE(NRes::FindString(1), nullptr);
    // A file resource is looked up by id and type together, so the dialog and menu numbered 100 do
    // not answer for an icon.
    EXPECT_EQ(NRes::FindFileResource(100, u"ICON"), nullptr);
}

TEST(Resources, VersionInformationIsCompiledIn) {
    const NRes::SVersionInfo& version = NRes::GetVersionInfo();
    // The four numbers, read in order, are the same version that the FileVersion string spells as
    // 0.1.0.0.
    EXPECT_EQ(version.fileVersion[0], 0);
    EXPECT_EQ(version.fileVersion[1], 1);
    EXPECT_EQ(version.fileVersion[2], 0);
    EXPECT_EQ(version.fileVersion[3], 0);
    EXPECT_EQ(Text(NRes::FindVersionString(u"ProductName")), u"hgporo");
    EXPECT_EQ(Text(NRes::FindVersionString(u"FileVersion")), u"0.1.0.0");
    // The lower-case key shows that names are matched without regard to case.
    EXPECT_EQ(Text(NRes::FindVersionString(u"filedescription")), u"Mercury porosimetry");
    // CompanyName is present with an empty value, whereas Comments is absent and gives null;
    // callers can tell the two apart.
    EXPECT_EQ(Text(NRes::FindVersionString(u"CompanyName")), u"");
    EXPECT_EQ(NRes::FindVersionString(u"Comments"), nullptr);
    EXPECT_EQ(NRes::FindVersionString(nullptr), nullptr);
}

// The binary search at the edges of a table: first, last, between and outside the entries.
TEST(Resources, LookupsInAGivenTable) {
    // The entries must be in ascending order for the search to work. The gaps at 3 and 5 and the
    // jump after 6 leave ids to miss between entries, and 65535 is the largest 16-bit id.
    static constexpr NRes::SStringEntry kStrings[] = {
        {2, u"two"}, {4, u"four"}, {6, u"six"}, {65535, u"max"}};
    // Two entries share id 5, so the type has to decide between them; the rows are ordered by id,
    // then by type.
    static constexpr NRes::SFileResource kFiles[] = {
        {5, u"BITMAP", "b.bmp"}, {5, u"ICON", "i.ico"}, {9, u"WAVE", "w.wav"}};
    NRes::STables tables{};
    tables.strings = kStrings;
    tables.stringCount = std::size(kStrings);
    tables.files = kFiles;
    tables.fileCount = std::size(kFiles);

    // Each entry is looked up once, along with ids before the first (0), between two (3 and 7) and
    // past the last (65536).
    const struct {
        UINT id;
        std::u16string text;
    } strings[] = {{0, u"<null>"}, {2, u"two"},    {3, u"<null>"},  {4, u"four"},
                   {6, u"six"},    {7, u"<null>"}, {65535, u"max"}, {65536, u"<null>"}};
    for (const auto& s : strings) {
        EXPECT_EQ(Text(NRes::FindString(tables, s.id)), s.text) << s.id;
    }

    // The type is given in lower case and must still match ICON, not the BITMAP entry with the
    // same id.
    const NRes::SFileResource* icon = NRes::FindFileResource(tables, 5, u"icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->path, "i.ico");
    EXPECT_STREQ(NRes::FindFileResource(tables, 5, u"BITMAP")->path, "b.bmp");
    EXPECT_NE(NRes::FindFileResource(tables, 9, u"WAVE"), nullptr);
    // The misses, in turn: a known id with an unknown type, an id between 5 and 9, an id past the
    // last, and a null type.
    EXPECT_EQ(NRes::FindFileResource(tables, 5, u"CURSOR"), nullptr);
    EXPECT_EQ(NRes::FindFileResource(tables, 7, u"ICON"), nullptr);
    EXPECT_EQ(NRes::FindFileResource(tables, 10, u"WAVE"), nullptr);
    EXPECT_EQ(NRes::FindFileResource(tables, 5, nullptr), nullptr);
}

TEST(Resources, EmptyTablesFindNothing) {
    // With no entries at all, each kind of look-up must answer null without reading a first
    // element.
    const NRes::STables empty{};
    EXPECT_EQ(NRes::FindString(empty, 1), nullptr);
    EXPECT_EQ(NRes::FindDialog(empty, 1), nullptr);
    EXPECT_EQ(NRes::FindMenu(empty, 1), nullptr);
    EXPECT_EQ(NRes::FindFileResource(empty, 1, u"ICON"), nullptr);
    EXPECT_EQ(NRes::FindVersionString(empty, u"FileVersion"), nullptr);
}

} // namespace
