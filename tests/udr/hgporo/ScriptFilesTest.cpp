// Reading script files as a table of cases, each a file the test writes: encodings by their
// marks, line ends, and the one verdict of a batch whatever the order of its files.
#include "udr/hgporo/ScriptFiles.h"
#include "platform/runtime/TextCodec.h"
#include "tests/support/TempHome.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

CStr W(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}

// Writes each unit with its low byte first, so U+00B5 becomes B5 00. No byte order mark is added;
// the cases that need one put FF FE in front.
std::string U16LE(const std::u16string& text) {
    std::string bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// One row of the table: the bytes on disk, the verdict code expected, whether the file ends up in
// the batch, and the text it should then hold. A code other than 0 does not by itself mean that
// the file is left out: code 2 comes with a file that is added.
struct SFileCase {
    const char* name;
    std::string bytes;
    int code;
    bool added;
    std::u16string text;
};

class ScriptFiles : public testing::TestWithParam<SFileCase> {
protected:
    CStr Write(const std::string& name, const std::string& bytes) {
        // The file is opened in binary so that the line ends under test reach the disk unchanged.
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is read.
        const std::string path = m_home.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return W(path);
    }
    CTempHome m_home;
};

TEST_P(ScriptFiles, AreReadByTheirMark) {
    const SFileCase& c = GetParam();
    const CStr path = Write(std::string(c.name) + ".py", c.bytes);
    const SScriptFileBatch batch = ReadScriptFiles({path}, 10);
    EXPECT_EQ(batch.code, c.code);
    // A file that is refused for its contents is not counted as unreadable; the two outcomes are
    // reported separately.
    EXPECT_TRUE(batch.unreadable.empty());
    ASSERT_EQ(batch.files.size(), c.added ? 1u : 0u);
    // A refused file leaves the list empty, so there is no first entry to compare.
    if (!c.added)
        return;
    // The entry is named after the file without its folder and without the ".py" ending.
    EXPECT_EQ(batch.files[0].name, W(c.name));
    EXPECT_EQ(batch.files[0].text.Value(), c.text);
}

// Code 2 marks text outside ASCII in a file with a byte order mark; without a mark the same micro
// sign gives 0. A mark with nothing or malformed UTF-8 behind it gives 1, big-endian text 3. A
// line feed followed by a return counts as two line ends, while a return that ends the file stays
// bare. Unmarked bytes that are not valid UTF-8 are read as Windows-1252, as with B5. Strings
// holding zero bytes need an explicit length, or they would be cut at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFiles,
    testing::Values(SFileCase{"utf8_ascii", "\xEF\xBB\xBFprint(1)\r\n", 0, true, u"print(1)\r\n"},
                    SFileCase{"utf8_micro", "\xEF\xBB\xBFx = '\xC2\xB5'\n", 2, true, u"x = 'µ'\r\n"},
                    SFileCase{"line_feeds", "a\nb\n", 0, true, u"a\r\nb\r\n"},
                    SFileCase{"bare_returns", "a\rb\r", 0, true, u"a\r\nb\r"},
                    SFileCase{"mixed_ends", "a\r\nb\n\rc", 0, true, u"a\r\nb\r\n\r\nc"},
                    SFileCase{"utf16le", "\xFF\xFE" + U16LE(u"a = 1\nb"), 0, true, u"a = 1\r\nb"},
                    SFileCase{"utf16le_micro", "\xFF\xFE" + U16LE(u"µ\r"), 2, true, u"µ\r"},
                    SFileCase{"utf16be", std::string("\xFE\xFF\0a", 4), 3, false, u""},
                    SFileCase{"utf32be", std::string("\0\0\xFE\xFF\0\0\0a", 8), 3, false, u""},
                    SFileCase{"mark_only", "\xEF\xBB\xBF", 1, false, u""},
                    SFileCase{"bad_utf8_marked", "\xEF\xBB\xBF\xC3(", 1, false, u""},
                    SFileCase{"empty", "", 0, true, u""},
                    SFileCase{"cp1252_micro", "x = '\xB5'", 0, true, u"x = 'µ'"},
                    SFileCase{"utf8_unmarked", "x = '\xC2\xB5'", 0, true, u"x = 'µ'"},
                    SFileCase{"short_ff", "\xFF", 0, true, u"ÿ"}),
    [](const testing::TestParamInfo<SFileCase>& info) { return std::string(info.param.name); });

// A suite of its own for the tests that take no row of the table. They share the helpers of the
// base but must not call GetParam, which has no value here.
class ScriptFileBatch : public ScriptFiles {};

// A refusal refuses the whole batch wherever its file stands, and names that file.
TEST_F(ScriptFileBatch, ARefusedFileRefusesTheBatchInEitherOrder) {
    const CStr bigEndian = Write("be.py", std::string("\xFE\xFF\0a", 4));
    const CStr micro = Write("micro.py", "\xEF\xBB\xBF\xC2\xB5");
    const CStr plain = Write("plain.py", "pass\n");
    // The big-endian file stands first in one order and last in the other. The micro file alone
    // would give the milder verdict about ASCII, so this also shows that a refusal outranks it,
    // even when it is met later.
    for (const auto& order :
         std::vector<std::vector<CStr>>{{bigEndian, micro, plain}, {micro, plain, bigEndian}}) {
        const SScriptFileBatch batch = ReadScriptFiles(order, 10);
        EXPECT_EQ(batch.code, kScriptFileUnsupported);
        EXPECT_EQ(batch.codeFile, bigEndian);
        // The plain file is dropped as well, although nothing is wrong with it: a refused batch
        // adds nothing.
        EXPECT_TRUE(batch.files.empty());
        EXPECT_FALSE(batch.MayAdd());
        const std::string message =
            NPlatform::Utf16ToUtf8(ScriptFileMessage(batch.code, batch.codeFile).Value());
        EXPECT_NE(message.find("be.py"), std::string::npos) << message;
    }
}

TEST_F(ScriptFileBatch, AFileThatCannotBeReadIsNamedAndTheOthersAreAdded) {
    // A folder named like a script file cannot be read, also by root.
    const std::string folder = m_home.Path() + "/folder.py";
    fs::create_directory(folder);
    const CStr plain = Write("plain.py", "pass\n");
    const CStr micro = Write("micro.py", "\xEF\xBB\xBF\xC2\xB5");
    const SScriptFileBatch batch =
        ReadScriptFiles({W(folder), plain, micro, W(m_home.Path() + "/gone.py")}, 10);
    // The folder and the file that was never written are listed in the order they were given. They
    // do not influence the verdict, which comes from the micro file, and the two readable files
    // are still added.
    ASSERT_EQ(batch.unreadable.size(), 2u);
    EXPECT_EQ(batch.unreadable[0], W(folder));
    EXPECT_EQ(batch.code, kScriptFileNotAscii);
    EXPECT_EQ(batch.codeFile, micro);
    ASSERT_EQ(batch.files.size(), 2u);
    EXPECT_EQ(batch.files[0].name, W("plain"));
    EXPECT_EQ(batch.files[1].name, W("micro"));
    const std::string message = NPlatform::Utf16ToUtf8(ScriptFileUnreadableMessage(W(folder)).Value());
    EXPECT_NE(message.find("folder.py"), std::string::npos);
}

// The file selector hands its choices in the stored form, with backslashes.
TEST_F(ScriptFileBatch, PathsInTheStoredFormAreReadAndNamedAsLocalPaths) {
    const CStr plain = Write("plain.py", "pass\n");
    const CStr micro = Write("micro.py", "\xEF\xBB\xBF\xC2\xB5");
    const std::string gone = m_home.Path() + "/gone.py";
    // Turns a local path into the stored form by replacing every slash with a backslash.
    const auto stored = [](const std::string& path) {
        std::string text = path;
        std::replace(text.begin(), text.end(), '/', '\\');
        return W(text);
    };
    const SScriptFileBatch batch =
        ReadScriptFiles({stored(NPlatform::Utf16ToUtf8(plain.Value())),
                         stored(NPlatform::Utf16ToUtf8(micro.Value())), stored(gone)},
                        10);
    ASSERT_EQ(batch.files.size(), 2u);
    EXPECT_EQ(batch.files[0].name, W("plain"));
    EXPECT_EQ(batch.files[0].text, CStr(u"pass\r\n"));
    // The paths handed back have their slashes again, although they were given with backslashes,
    // so they can be compared with local paths and shown in messages.
    EXPECT_EQ(batch.codeFile, micro);
    ASSERT_EQ(batch.unreadable.size(), 1u);
    EXPECT_EQ(batch.unreadable[0], W(gone));
}

TEST_F(ScriptFileBatch, OnlyTheFirstFilesUpToTheRoomLeftAreRead) {
    const CStr a = Write("a.py", "1");
    const CStr b = Write("b.py", "2");
    // This file holds nothing but the big-endian mark, which would refuse the batch if it were
    // read. It stands behind the two files there is room for, so the batch still succeeds.
    const CStr be = Write("be.py", std::string("\xFE\xFF", 2));
    const SScriptFileBatch batch = ReadScriptFiles({a, b, be}, 2);
    EXPECT_EQ(batch.code, kScriptFilesRead) << "the third file is not read at all";
    ASSERT_EQ(batch.files.size(), 2u);
    EXPECT_EQ(batch.files[1].text, CStr(u"2"));
}

} // namespace
