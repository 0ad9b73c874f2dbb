// The generated source: literals that mean the same to any compiler, the file written whole or not
// at all, and the tables generated from rc/good.rc read back through the program's look-ups.
#include "TablesWriter.h"
#include "ControlNumbers.h"
#include "RcParser.h"
#include "ScriptDir.h"
#include "platform/runtime/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Defined by the tables generated from rc/good.rc, compiled under this name (see CMakeLists.txt).
namespace NRes {
const STables& GoodScriptTables();
}

namespace {

using NRc::CTablesWriter;

// Encodes code points as UTF-16, so that the parser's text can be compared with the tables'
// strings. U+1F600 less 0x10000 is 0xF600: its upper bits give 0x3D and its lower ten 0x200, hence
// the pair D83D DE00.
std::u16string ToUtf16(std::u32string_view text) {
    std::u16string out;
    for (const char32_t c : text) {
        if (c > 0xFFFF) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// A null pointer becomes a visible marker, so a missing string fails a comparison with a readable
// message and is not taken for an empty one.
std::u16string Text(const char16_t* text) {
    return text == nullptr ? u"<null>" : std::u16string(text);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The raw strings hold the expected source text character for character: a backslash in them is
// one the writer has to put into the generated file.
TEST(TablesWriter, Utf16LiteralsEscapeEverythingButPrintableAscii) {
    const struct {
        std::u32string text;
        std::string literal;
    } cases[] = {
        {U"", R"(u"")"},
        {U"plain text", R"(u"plain text")"},
        {U"say \"hi\"", R"(u"say \"hi\"")"},
        {U"a\\b", R"(u"a\\b")"},
        {U"?\?=", R"(u"\?\?=")"}, // never a trigraph
        {U"a\nb\tc\rd", R"(u"a\nb\tc\rd")"},
        // Octal escapes always have three digits, so a digit after them stays a digit.
        {std::u32string(U"\x01") + U"2", R"(u"\0012")"},
        {std::u32string(1, U'\0') + U"1", R"(u"\0001")"},
        {U"\x7F", R"(u"\177")"},
        {U"\u00E9t\u00E9", R"(u"\u00E9t\u00E9")"},
        {U"\u0085", R"(u"\u0085")"},
        {U"\U0001F600", R"(u"\U0001F600")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTablesWriter::Utf16Literal(c.text), c.literal);
    }
}

TEST(TablesWriter, NarrowLiteralsKeepUtf8Bytes) {
    EXPECT_EQ(CTablesWriter::NarrowLiteral("images/a.ico"), R"("images/a.ico")");
    EXPECT_EQ(CTablesWriter::NarrowLiteral("\xC3\xA9.dat"), R"("\303\251.dat")");
    EXPECT_EQ(CTablesWriter::NarrowLiteral("a\"b\\c"), R"("a\"b\\c")");
}

TEST(TablesWriter, EmptyScriptHasNoArrays) {
    const std::string source = CTablesWriter::Write({}, "empty.rc");
    EXPECT_NE(source.find("#include \"platform/runtime/Resources.h\""), std::string::npos);
    // C++ has no arrays of zero length, so an empty table has to be written as a null pointer with
    // a count of 0.
    EXPECT_EQ(source.find("[]"), std::string::npos);
    EXPECT_NE(source.find("{{0, 0, 0, 0}, {0, 0, 0, 0}, nullptr, 0}"), std::string::npos);
}

TEST(TablesWriter, OnlyTheResourceHeaderIsIncluded) {
    const std::string source = CTablesWriter::Write(
        NRc::CRcParser(std::filesystem::path(HGRC_TEST_DATA) / "good.rc", {}).Parse(), "good.rc");
    std::size_t includes = 0;
    // The search resumes one character past the last hit, so the loop moves on and ends at npos.
    // It counts the text wherever it stands, in a literal or a comment too.
    for (std::size_t at = source.find("#include"); at != std::string::npos;
         at = source.find("#include", at + 1)) {
        ++includes;
    }
    EXPECT_EQ(includes, 1u);
}

TEST(TablesWriter, FileIsReplacedWholeAndNoTemporaryStays) {
    CScriptDir dir;
    const auto target = dir.Path() / "out.cpp";
    CTablesWriter::WriteFileAtomically(target, "first");
    // The second write meets an existing target, which has to be replaced and neither refused nor
    // appended to.
    CTablesWriter::WriteFileAtomically(target, "second");
    EXPECT_EQ(ReadFile(target), "second");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.cpp.tmp"));
}

TEST(TablesWriter, FailedWriteLeavesNothing) {
    CScriptDir dir;
    // The parent folder does not exist. The writer has to report that by throwing, and must not
    // create the folder on the way.
    const auto target = dir.Path() / "missing-folder" / "out.cpp";
    EXPECT_THROW(CTablesWriter::WriteFileAtomically(target, "text"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing-folder"));
}

// Holds both sides of the comparison: the script parsed anew for each test, and the tables that
// were generated from it when the tests were built. The tests walk the parsed side and look each
// id up in the tables.
class GeneratedTables : public testing::Test {
protected:
    const NRc::SScript script = NRc::CRcParser(std::filesystem::path(HGRC_TEST_DATA) / "good.rc", {}).Parse();
    const NRes::STables& tables = NRes::GoodScriptTables();
};

TEST_F(GeneratedTables, EveryStringIsFoundWithItsText) {
    // The counts are compared first because the loop asks for the script's ids alone; a surplus
    // entry in the tables would go unnoticed.
    ASSERT_EQ(tables.stringCount, script.strings.size());
    for (const auto& [id, entry] : script.strings) {
        // The text ends at the first NUL, as a C string does.
        const std::u16string text = ToUtf16(entry.text);
        // Without a NUL, find gives npos and substr keeps the whole text.
        EXPECT_EQ(Text(NRes::FindString(tables, id)), text.substr(0, text.find(u'\0'))) << id;
    }
    // Id 3 lies in the gap between IDS_FIRST (2) and IDS_ESCAPES (10), so the look-up must not
    // settle for a neighbour.
    EXPECT_EQ(NRes::FindString(tables, 3), nullptr);
}

TEST_F(GeneratedTables, DialogsMatchTheScript) {
    ASSERT_EQ(tables.dialogCount, script.dialogs.size());
    for (const auto& [id, dialog] : script.dialogs) {
        const NRes::SDialogTemplate* found = NRes::FindDialog(tables, id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->style, dialog.style);
        EXPECT_EQ(found->exStyle, dialog.exStyle);
        // Since Text turns null into a marker, an empty caption, font or class name in the script
        // must be an empty string in the tables, not a null pointer.
        EXPECT_EQ(Text(found->caption), ToUtf16(dialog.caption));
        EXPECT_EQ(Text(found->fontName), ToUtf16(dialog.fontName));
        EXPECT_EQ(found->fontSize, dialog.fontSize);
        EXPECT_EQ(found->menuId, dialog.menuId);
        EXPECT_EQ(Text(found->className), ToUtf16(dialog.className));
        // This must stop the test on a mismatch: the loop below indexes the table's controls by
        // the script's count and could read past their end.
        ASSERT_EQ(found->controlCount, dialog.controls.size());
        for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
            const NRes::SDialogControl& c = found->controls[i];
            const NRc::SControl& e = dialog.controls[i];
            SCOPED_TRACE("dialog " + std::to_string(id) + " control " + std::to_string(i));
            // The keyword is widened character by character without decoding, which is right for
            // ASCII keywords.
            EXPECT_EQ(Text(c.keyword), ToUtf16(std::u32string(e.keyword.begin(), e.keyword.end())));
            EXPECT_EQ(Text(c.className), ToUtf16(e.className));
            EXPECT_EQ(Text(c.text), ToUtf16(e.text));
            ExpectSameControlNumbers(c, e);
        }
    }
}

// Compares two menu trees level by level; an item without children ends the recursion with a count
// of 0. A failed ASSERT leaves just the current call, so the callers go on with the remaining
// items.
void ExpectSameItems(const NRes::SMenuItem* items, std::size_t count,
                     const std::vector<NRc::SMenuItem>& expected) {
    ASSERT_EQ(count, expected.size());
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(Text(items[i].text), ToUtf16(expected[i].text));
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].flags, expected[i].flags);
        ExpectSameItems(items[i].children, items[i].childCount, expected[i].children);
    }
}

TEST_F(GeneratedTables, MenusMatchTheScript) {
    ASSERT_EQ(tables.menuCount, script.menus.size());
    for (const auto& [id, menu] : script.menus) {
        const NRes::SMenu* found = NRes::FindMenu(tables, id);
        ASSERT_NE(found, nullptr) << id;
        ExpectSameItems(found->items, found->itemCount, menu.items);
    }
}

TEST_F(GeneratedTables, FileResourcesAreFoundByIdAndType) {
    ASSERT_EQ(tables.fileCount, 4u);
    // Id 1 belongs to both an icon and a bitmap, so the id alone does not identify a file. The
    // lower-case type has to find the entry stored as ICON.
    const NRes::SFileResource* icon = NRes::FindFileResource(tables, 1, u"icon");
    const NRes::SFileResource* bitmap = NRes::FindFileResource(tables, 1, u"BITMAP");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(icon, bitmap);
    EXPECT_EQ(Text(icon->type), u"ICON");
    EXPECT_STREQ(icon->path, "images/sample.dat");
    // The file's bytes are compiled in, so the program needs no files beside it.
    const std::string bytes = ReadFile(std::filesystem::path(HGRC_TEST_DATA) / "images" / "sample.dat");
    // Size and pointer are settled before the bytes are read, as the string below is built from
    // exactly that many bytes.
    ASSERT_EQ(icon->size, bytes.size());
    ASSERT_NE(icon->data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(icon->data), icon->size), bytes);
    EXPECT_NE(NRes::FindFileResource(tables, 3, u"MyData"), nullptr);
    EXPECT_EQ(NRes::FindFileResource(tables, 2, u"ICON"), nullptr);
}

TEST_F(GeneratedTables, VersionMatchesTheScript) {
    const NRes::SVersionInfo& version = tables.version;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(version.fileVersion[i], script.version.fileVersion[i]);
        EXPECT_EQ(version.productVersion[i], script.version.productVersion[i]);
    }
    EXPECT_EQ(Text(NRes::FindVersionString(tables, u"FileVersion")), u"1.2.3.4");
    EXPECT_EQ(Text(NRes::FindVersionString(tables, u"productname")), u"Good");
}

} // namespace
