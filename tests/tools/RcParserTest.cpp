// What the parser makes of good scripts: rc/good.rc uses every statement once, and small scripts
// check the rules one at a time.
#include "RcParser.h"
#include "ControlNumbers.h"
#include "ScriptDir.h"
#include "platform/runtime/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NRc::SScript;

// Parses good.rc on the first call and hands the same const result to each later caller, so no
// test can change what another sees. If Parse throws, the static stays uninitialised and the next
// call tries again, so a broken good.rc fails each test that uses it. HGRC_TEST_DATA has to be
// defined by the build as the folder that holds good.rc.
const SScript& GoodScript() {
    static const SScript script =
        NRc::CRcParser(std::filesystem::path(HGRC_TEST_DATA) / "good.rc", {}).Parse();
    return script;
}

// Answers a marker for an absent id, so that a comparison fails with a readable value where at()
// would throw. A string that exists but is empty, like 2 in good.rc, gives U"" and stays distinct
// from a missing one.
std::u32string StringOf(const SScript& script, std::uint32_t id) {
    const auto it = script.strings.find(id);
    return it == script.strings.end() ? U"<missing>" : it->second.text;
}

TEST(RcParser, StringsKeepTheirTextWithEscapesResolved) {
    // The text of 10 holds a NUL in its middle. It is joined from a one-character string because a
    // plain literal converted to std::u32string would end at the NUL and lose the rest.
    const struct {
        std::uint32_t id;
        std::u32string text;
    } expected[] = {
        {2, U""},
        {10, U"tab\there\r\nsay \"hi\" \"x\" back\\slash A~ \u20AC \U0001F600 q?? nul" +
                 std::u32string(1, U'\0') + U"end"},
        {11, U"\u00B5m \u00C4 \U0001F600"},
        {12, U"wide"},
        {100, U"string 100"},
        {65535, U"last"},
    };
    for (const auto& entry : expected) {
        EXPECT_EQ(StringOf(GoodScript(), entry.id), entry.text) << "string " << entry.id;
    }
}

TEST(RcParser, PreprocessorTakesTheRightBranches) {
    const SScript& script = GoodScript();
    EXPECT_EQ(StringOf(script, 301), U"branch");
    // The sum is zero only if none of the three ids exists, so strings from branches not taken
    // must leave no entry at all.
    EXPECT_EQ(script.strings.count(302) + script.strings.count(303) + script.strings.count(304), 0u);
    // The six ids listed in the string test above and 301 make seven. A string added to good.rc
    // has to be counted here too.
    EXPECT_EQ(script.strings.size(), 7u);
}

TEST(RcParser, DialogHeaderTakesEveryOption) {
    const NRc::SDialog& dialog = GoodScript().dialogs.at(100);
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.cx, 300);
    EXPECT_EQ(dialog.cy, 200);
    // Made up of WS_POPUP 0x80000000, WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000, DS_MODALFRAME
    // 0x80 and DS_SETFONT 0x40.
    EXPECT_EQ(dialog.style, 0x80C800C0u); // DS_SETFONT|DS_MODALFRAME|WS_POPUP|WS_CAPTION|WS_SYSMENU
    EXPECT_EQ(dialog.exStyle, 0x400u);    // WS_EX_CONTEXTHELP
    EXPECT_EQ(dialog.caption, U"Full");
    EXPECT_EQ(dialog.fontName, U"Segoe UI");
    EXPECT_EQ(dialog.fontSize, 9);
    EXPECT_EQ(dialog.fontWeight, 700);
    EXPECT_EQ(dialog.fontItalic, 1);
    EXPECT_EQ(dialog.menuId, 100u);
    EXPECT_EQ(dialog.className, U"MyDialogClass");
}

// The default classes and styles of the control statements, and how given styles combine with them.
TEST(RcParser, ControlsGetTheirClassesAndStyles) {
    // Rows are matched with the controls of dialog 100 by position, so a control added to good.rc
    // needs its row at the same place. As an example of a default style, EDITTEXT 1001 has
    // 0x50810000: WS_CHILD 0x40000000, WS_VISIBLE 0x10000000, WS_BORDER 0x00800000 and WS_TABSTOP
    // 0x00010000. EDITTEXT 30 loses the 0x00800000 and gains WS_VSCROLL 0x00200000 and
    // ES_MULTILINE 4, which gives 0x50210004.
    const struct {
        const char* keyword;
        std::u32string className;
        std::u32string text;
        int id;
        int x, y, cx, cy;
        std::uint32_t style;
        std::uint32_t exStyle;
    } expected[] = {
        {"LTEXT", U"Static", U"l", -1, 1, 2, 3, 4, 0x50020000, 0},
        {"RTEXT", U"Static", U"r", -1, 1, 2, 3, 4, 0x50020002, 0},
        {"CTEXT", U"Static", U"c", -1, 1, 2, 3, 4, 0x50020001, 0},
        {"PUSHBUTTON", U"Button", U"p", 3, 1, 2, 3, 4, 0x50010000, 0},
        {"DEFPUSHBUTTON", U"Button", U"d", 1, 1, 2, 3, 4, 0x50010001, 0},
        {"CHECKBOX", U"Button", U"cb", 5, 1, 2, 3, 4, 0x50010002, 0},
        {"AUTOCHECKBOX", U"Button", U"acb", 6, 1, 2, 3, 4, 0x50010003, 0},
        {"RADIOBUTTON", U"Button", U"rb", 7, 1, 2, 3, 4, 0x50010004, 0},
        {"AUTORADIOBUTTON", U"Button", U"arb", 8, 1, 2, 3, 4, 0x50010009, 0},
        {"STATE3", U"Button", U"s3", 9, 1, 2, 3, 4, 0x50010005, 0},
        {"AUTO3STATE", U"Button", U"a3", 10, 1, 2, 3, 4, 0x50010006, 0},
        {"GROUPBOX", U"Button", U"g", 11, 1, 2, 3, 4, 0x50000007, 0},
        {"EDITTEXT", U"Edit", U"", 1001, 1, 2, 3, 4, 0x50810000, 0},
        {"COMBOBOX", U"ComboBox", U"", 13, 1, 2, 3, 4, 0x50010001, 0},
        {"LISTBOX", U"ListBox", U"", 14, 1, 2, 3, 4, 0x50800001, 0},
        {"SCROLLBAR", U"ScrollBar", U"", 15, 1, 2, 3, 4, 0x50000000, 0},
        {"ICON", U"Static", U"#1", -1, 5, 6, 0, 0, 0x50000003, 0},
        {"ICON", U"Static", U"name", 20, 5, 6, 7, 8, 0x50000203, 0},
        // ES_MULTILINE | WS_VSCROLL | NOT WS_BORDER: the default border goes.
        {"EDITTEXT", U"Edit", U"", 30, 0, 0, 10, 10, 0x50210004, 0x200},
        {"PUSHBUTTON", U"Button", U"nt", 31, 0, 0, 10, 10, 0x50000000, 0},
        {"CONTROL", U"SysListView32", U"", 40, 0, 0, 100, 50, 0x50810001, 0},
        {"CONTROL", U"Button", U"x", 41, 0, 0, 1, 1, 0x50000003, 0},
        {"CONTROL", U"Edit", U"y", 42, 0, 0, 1, 1, 0x50000000, 0x200},
        {"CONTROL", U"GridCtrl", U"", 43, 0, 0, 1, 1, 0x40010000, 0},
        {"CONTROL", U"Static", U"#1", 44, 0, 0, 1, 1, 0x50000003, 0},
        {"CONTROL", U"msctls_progress32", U"", 45, 3, -5, 8, 16, 0x50000001, 0},
    };
    const auto& controls = GoodScript().dialogs.at(100).controls;
    // Has to end the test on a mismatch, since with more controls than rows the loop would read
    // past the end of expected.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        const auto& e = expected[i];
        // Adds the index and keyword to each failure in this pass. Failures inside
        // ExpectSameControlNumbers would otherwise show only the line of the helper, which is the
        // same for all controls.
        SCOPED_TRACE("control " + std::to_string(i) + " " + e.keyword);
        EXPECT_EQ(c.keyword, e.keyword);
        EXPECT_EQ(c.className, e.className);
        EXPECT_EQ(c.text, e.text);
        ExpectSameControlNumbers(c, e);
    }
}

// WS_CAPTION is 0x00C00000 and already contains WS_BORDER, 0x00800000, so the default border
// cannot be told apart in the expected style. The test below on replaced styles checks the default
// without a caption.
TEST(RcParser, ClassicDialogGetsTheDefaultStyle) {
    const NRc::SDialog& dialog = GoodScript().dialogs.at(101);
    EXPECT_FALSE(dialog.extended);
    // WS_POPUP|WS_BORDER|WS_SYSMENU by default, WS_CAPTION for CAPTION, DS_SETFONT for FONT.
    EXPECT_EQ(dialog.style, 0x80C80040u);
    EXPECT_EQ(dialog.fontName, U"MS Sans Serif");
    EXPECT_EQ(dialog.fontSize, 8);
    EXPECT_EQ(dialog.fontWeight, 0);
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].id, 2);
}

TEST(RcParser, MenuKeepsItsTreeAndOptions) {
    const auto& items = GoodScript().menus.at(100).items;
    ASSERT_EQ(items.size(), 2u);
    const auto& file = items[0];
    EXPECT_EQ(file.text, U"&File");
    EXPECT_EQ(file.flags, NRes::MF_POPUP_ITEM);
    // The children of File in script order. The separator and the nested popup carry id 0, so
    // their flags are what tells them from commands.
    const struct {
        std::u32string text;
        std::uint32_t id;
        std::uint32_t flags;
    } expected[] = {
        {U"&Open...\tCtrl+O", 0xE101, 0},
        {U"Gray", 2, NRes::MF_GRAYED_ITEM},
        {U"Both", 3, NRes::MF_CHECKED_ITEM | NRes::MF_INACTIVE_ITEM},
        {U"Spaces", 4, NRes::MF_GRAYED_ITEM | NRes::MF_CHECKED_ITEM},
        {U"Break", 5, NRes::MF_MENUBREAK_ITEM},
        {U"", 0, NRes::MF_SEPARATOR_ITEM},
        {U"Sub", 0, NRes::MF_POPUP_ITEM | NRes::MF_GRAYED_ITEM},
    };
    ASSERT_EQ(file.children.size(), std::size(expected));
    for (std::size_t i = 0; i < file.children.size(); ++i) {
        EXPECT_EQ(file.children[i].text, expected[i].text) << i;
        EXPECT_EQ(file.children[i].id, expected[i].id) << i;
        EXPECT_EQ(file.children[i].flags, expected[i].flags) << i;
    }
    // Index 6 is the popup Sub, the last row above; the check on the number of children guarantees
    // that it exists.
    ASSERT_EQ(file.children[6].children.size(), 1u);
    EXPECT_EQ(file.children[6].children[0].flags, NRes::MF_MENUBARBREAK_ITEM);
    EXPECT_EQ(items[1].id, 7u);
    EXPECT_EQ(items[1].flags, NRes::MF_HELP_ITEM);
}

// MENUEX items have separate type and state fields. Both must end up in the one flags value that
// classic menus use, with the same constants, so that readers of the tree need not know which
// statement it came from.
TEST(RcParser, ExtendedMenuMapsTypesAndStates) {
    const auto& items = GoodScript().menus.at(101).items;
    ASSERT_EQ(items.size(), 2u);
    const auto& edit = items[0].children;
    ASSERT_EQ(edit.size(), 5u);
    EXPECT_EQ(edit[0].flags, NRes::MF_GRAYED_ITEM);
    EXPECT_EQ(edit[0].id, 20u);
    EXPECT_EQ(edit[1].flags, NRes::MF_SEPARATOR_ITEM);
    EXPECT_EQ(edit[2].flags, NRes::MF_CHECKED_ITEM);
    EXPECT_EQ(edit[3].flags, NRes::MF_HELP_ITEM);
    EXPECT_EQ(edit[4].flags, NRes::MF_SEPARATOR_ITEM);
    EXPECT_EQ(items[1].id, 23u);
    EXPECT_EQ(items[1].flags, 0u);
}

TEST(RcParser, FileResourcesAreKeyedByIdAndType) {
    const auto& files = GoodScript().files;
    ASSERT_EQ(files.size(), 4u);
    // ICON 1 and BITMAP 1 share an id and must both be found, because the type is part of the key.
    // The first element names std::pair to fix the type of the list; the bare braces after it give
    // the compiler nothing to deduce from.
    for (const auto& [key, type] : {std::pair{1u, "ICON"}, {1u, "BITMAP"}, {2u, "WAVE"}, {3u, "MYDATA"}}) {
        const auto it = files.find({key, type});
        ASSERT_NE(it, files.end()) << type;
        // Backslashes and ".." are gone: the path is the same however the script spelled it.
        EXPECT_EQ(it->second.path, "images/sample.dat") << type;
    }
}

TEST(RcParser, VersionInfoKeepsNumbersAndStrings) {
    const NRc::SVersion& version = GoodScript().version;
    EXPECT_TRUE(version.present);
    EXPECT_EQ(version.fileVersion, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(version.productVersion, (std::array<std::uint16_t, 4>{5, 6, 0, 0}));
    ASSERT_EQ(version.strings.size(), 2u);
    EXPECT_EQ(version.strings[0].first, U"FileVersion");
    EXPECT_EQ(version.strings[0].second, U"1.2.3.4"); // the explicit "\0" is dropped
    EXPECT_EQ(version.strings[1].second, U"Good");
}

// Two values depend on how operators bind. 4 - 2 - 1 groups from the left and gives 1, where
// grouping from the right would give 3. In 2 | 4 & 1 the & goes first, so 2 | 0 gives 2, where the
// other order would give 6 & 1, or 0. The parentheses in (2 | 1) + 1 matter too: 3 + 1 is 4, but 2
// | 1 + 1 would be 2.
TEST(RcParser, ExpressionsFollowCPrecedence) {
    CScriptDir dir;
    dir.Write("x.rc", "1 DIALOG 1 + 2 | 8, 0x10L - 1, ~0 & 0xF, (2 | 1) + 1\nBEGIN\nEND\n"
                      "2 DIALOG -5, -(3), 4 - 2 - 1, 2 | 4 & 1\nBEGIN\nEND\n");
    const SScript script = dir.Parse("x.rc");
    const auto& a = script.dialogs.at(1);
    EXPECT_EQ(a.x, 11);
    EXPECT_EQ(a.y, 15);
    EXPECT_EQ(a.cx, 15);
    EXPECT_EQ(a.cy, 4);
    const auto& b = script.dialogs.at(2);
    EXPECT_EQ(b.x, -5);
    EXPECT_EQ(b.y, -3);
    EXPECT_EQ(b.cx, 1);
    EXPECT_EQ(b.cy, 2);
}

// Dialog 1 has no STYLE and keeps the default 0x80880000, which is WS_POPUP, WS_BORDER and
// WS_SYSMENU. In dialog 2 STYLE leaves WS_CHILD alone, with nothing of that default. In dialog 3
// CAPTION implies WS_CAPTION, but the later NOT takes it away again and only WS_POPUP remains.
TEST(RcParser, DialogStyleReplacesTheDefaultAndNotRemovesImpliedBits) {
    CScriptDir dir;
    dir.Write("x.rc", "1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"
                      "2 DIALOGEX 0, 0, 1, 1\nSTYLE WS_CHILD\nBEGIN\nEND\n"
                      "3 DIALOGEX 0, 0, 1, 1\nCAPTION \"c\"\nSTYLE WS_POPUP | NOT WS_CAPTION\nBEGIN\nEND\n");
    const SScript script = dir.Parse("x.rc");
    EXPECT_EQ(script.dialogs.at(1).style, 0x80880000u);
    EXPECT_EQ(script.dialogs.at(2).style, 0x40000000u);
    EXPECT_EQ(script.dialogs.at(3).style, 0x80000000u);
}

// The low two bits of the style hold one number: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
// CBS_DROPDOWNLIST 3. Or-ing the default 1 into CBS_DROPDOWN would give 3 and turn a drop-down
// into a drop-down list, so a named type must replace the default.
TEST(RcParser, ComboBoxTypeIsAValueNotAFlag) {
    CScriptDir dir;
    dir.Write("x.rc", "1 DIALOGEX 0, 0, 1, 1\nBEGIN\n"
                      "COMBOBOX 10, 0, 0, 1, 1\n"
                      "COMBOBOX 11, 0, 0, 1, 1, CBS_DROPDOWN\n"
                      "COMBOBOX 12, 0, 0, 1, 1, CBS_DROPDOWNLIST | WS_VSCROLL\n"
                      "END\n");
    const SScript script = dir.Parse("x.rc");
    const auto& controls = script.dialogs.at(1).controls;
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].style & 0x3u, 1u); // simple when no type is named
    EXPECT_EQ(controls[1].style & 0x3u, 2u);
    EXPECT_EQ(controls[2].style & 0x3u, 3u);
    // WS_VSCROLL, a true flag, must survive beside the type.
    EXPECT_EQ(controls[2].style & 0x00200000u, 0x00200000u);
}

// The lower-case stringtable, begin and end are accepted, while IDS_A does not find the macro
// Ids_A and so is an unknown identifier.
TEST(RcParser, KeywordsIgnoreCaseButNamesDoNot) {
    CScriptDir dir;
    dir.Write("x.rc", "#define Ids_A 4\nstringtable begin Ids_A \"a\" end\n");
    EXPECT_EQ(StringOf(dir.Parse("x.rc"), 4), U"a");
    dir.Write("y.rc", "#define Ids_A 4\nSTRINGTABLE BEGIN IDS_A \"a\" END\n");
    EXPECT_THROW(dir.Parse("y.rc"), NRc::CRcError);
}

// An id has to be unique only within its kind, so 5 can name a string, a dialog and a menu at
// once. The script also uses braces in place of BEGIN and END.
TEST(RcParser, SameIdentifierInEachNamespace) {
    CScriptDir dir;
    dir.Write("x.rc", "STRINGTABLE { 5 \"s\" }\n5 DIALOG 0,0,1,1 { }\n5 MENU { }\n");
    const SScript script = dir.Parse("x.rc");
    EXPECT_EQ(script.strings.size(), 1u);
    EXPECT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.menus.size(), 1u);
}

// The layout separates the two lookups: local.h lies beside part.rc but not beside main.rc, and
// shared.h can be reached only through the include folder lib.
TEST(RcParser, IncludesAreFoundBesideTheFileThenInIncludeDirs) {
    CScriptDir dir;
    dir.Write("lib/shared.h", "#define SHARED 7\n");
    dir.Write("sub/part.rc",
              "#include \"local.h\"\n#include <shared.h>\nSTRINGTABLE { LOCAL \"l\" SHARED \"s\" }\n"
              "1 ICON \"pic.dat\"\n");
    dir.Write("sub/local.h", "#define LOCAL 6\n");
    dir.Write("sub/pic.dat", "x");
    dir.Write("main.rc", "#include \"sub/part.rc\"\n");
    // The parser is built directly here in order to pass lib as an include folder.
    const SScript script = NRc::CRcParser(dir.Path() / "main.rc", {dir.Path() / "lib"}).Parse();
    EXPECT_EQ(StringOf(script, 6), U"l");
    EXPECT_EQ(StringOf(script, 7), U"s");
    // Found beside the file that names it, kept relative to the main script.
    EXPECT_EQ(script.files.at({1, "ICON"}).path, "sub/pic.dat");
}

// A script without statements is valid input and not an error. The present flag is what tells a
// missing version block from one whose numbers are all zero.
TEST(RcParser, EmptyScriptGivesEmptyTables) {
    CScriptDir dir;
    dir.Write("x.rc", "// nothing but a comment\n");
    const SScript script = dir.Parse("x.rc");
    EXPECT_TRUE(script.strings.empty());
    EXPECT_TRUE(script.dialogs.empty());
    EXPECT_TRUE(script.menus.empty());
    EXPECT_TRUE(script.files.empty());
    EXPECT_FALSE(script.version.present);
}

// The macro is defined on the very first line, so a byte order mark left in front of #define would
// hide the directive and A would be unknown. The carriage return after 3 must likewise not become
// part of the value.
TEST(RcParser, ByteOrderMarkAndCrLfAreAccepted) {
    CScriptDir dir;
    dir.Write("x.rc", "\xEF\xBB\xBF#define A 3\r\nSTRINGTABLE\r\nBEGIN\r\n  A \"crlf\"\r\nEND\r\n");
    EXPECT_EQ(StringOf(dir.Parse("x.rc"), 3), U"crlf");
}

} // namespace
