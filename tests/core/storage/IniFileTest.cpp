/*
 * Runs an INI file reader and writer against a file in a temporary home directory. WriteRaw and
 * ReadRaw go around CIniFile, so a test can set the exact bytes it reads or compare the exact
 * bytes it wrote. Sections are named either by text or by the INI_PRIVATE and INI_PUBLIC indexes,
 * and both ways reach the same entries.
 */
#include "core/storage/IniFile.h"

#include "platform/runtime/TextCodec.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

class IniFileTest : public testing::Test {
protected:
    std::string Local() const { return m_home.Path() + "/hgporo.INI"; }
    CFileSpec Spec() const { return CFileSpec(CStr(NPlatform::Utf8ToUtf16(Local()))); }

    // The temporary stream is destroyed at the end of the statement, so the bytes are in the file
    // before a CIniFile reads it.
    void WriteRaw(const std::string& bytes) const { std::ofstream(Local(), std::ios::binary) << bytes; }
    std::string ReadRaw() const {
        std::ifstream in(Local(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CTempHome m_home;
};

} // namespace

TEST_F(IniFileTest, MissingFileGivesDefaultsAndWritingCreatesIt) {
    CIniFile ini(Spec());
    EXPECT_FALSE(ini.Exists());
    int value = 0;
    ini.GetInt(INI_PRIVATE, CStr(u"Count"), value, 12);
    EXPECT_EQ(value, 12);
    CStr text;
    ini.GetString(CStr(u"unit 1"), CStr(u"Name"), text, 80, CStr(u"fallback"));
    EXPECT_EQ(text.Value(), u"fallback");

    EXPECT_TRUE(ini.WriteString(CStr(u"unit 1"), CStr(u"Name"), CStr(u"Alpha")));
    EXPECT_TRUE(CIniFile(Spec()).Exists());
    // Section and key are found whatever their case.
    ini.GetString(CStr(u"UNIT 1"), CStr(u"name"), text, 80, CStr());
    EXPECT_EQ(text.Value(), u"Alpha");
}

TEST_F(IniFileTest, IntegersReadAsTheProfileRulesSay) {
    WriteRaw("[private]\nA=1x\nB=abc\n[public]\nC=30\n");
    CIniFile ini(Spec());
    EXPECT_TRUE(ini.Exists());
    struct {
        int section;
        const char16_t* key;
        int expected;
    } const cases[] = {
        {INI_PRIVATE, u"A", 1},
        {INI_PRIVATE, u"B", 0},
        {INI_PUBLIC, u"C", 30},
        {INI_PRIVATE, u"C", -1},
        // An index other than the two sections reads nothing.
        {2, u"A", -1},
    };
    for (const auto& c : cases) {
        // 99 is no expected result, so a call that leaves the value untouched fails the check.
        int value = 99;
        ini.GetInt(c.section, CStr(c.key), value, -1);
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(IniFileTest, WriteIntStoresSignedDecimalText) {
    CIniFile ini(Spec());
    ini.WriteInt(INI_PRIVATE, CStr(u"Offset"), -5);
    ini.WriteInt(INI_PUBLIC, CStr(u"Flag"), 1);
    // A section added behind another is set off by an empty line.
    EXPECT_EQ(ReadRaw(), "[private]\nOffset=-5\n\n[public]\nFlag=1\n");
    int value = 0;
    ini.GetInt(INI_PRIVATE, CStr(u"Offset"), value, 0);
    EXPECT_EQ(value, -5);
    ini.GetInt(CStr(u"public"), CStr(u"flag"), value, 0);
    EXPECT_EQ(value, 1);
}

TEST_F(IniFileTest, StringReadsAreCutToSizeLessOne) {
    CIniFile ini(Spec());
    const std::u16string longText(100, u'x');
    ini.WriteString(INI_PRIVATE, CStr(u"Long"), CStr(longText));
    CStr text;
    ini.GetString(INI_PRIVATE, CStr(u"Long"), text, 80, CStr());
    EXPECT_EQ(text.GetLength(), 79);
    ini.GetString(INI_PRIVATE, CStr(u"Long"), text, 512, CStr());
    EXPECT_EQ(text.GetLength(), 100);
    // The default is cut like a stored value: size 4 leaves three characters.
    ini.GetString(INI_PRIVATE, CStr(u"Missing"), text, 4, CStr(u"default"));
    EXPECT_EQ(text.Value(), u"def");
}

TEST_F(IniFileTest, WritesKeepOtherSectionsAndComments) {
    WriteRaw("; lab settings\n[public]\nLanguage=en\n\n[private]\n; units\nPressure=psia\n");
    CIniFile ini(Spec());
    ini.WriteString(INI_PRIVATE, CStr(u"pressure"), CStr(u"MPa"));
    ini.WriteString(INI_PUBLIC, CStr(u"Extra"), CStr(u"1"));
    // The replaced key keeps the spelling it has in the file, and the new key goes behind the last
    // one of its section, before the empty line.
    EXPECT_EQ(ReadRaw(),
              "; lab settings\n[public]\nLanguage=en\nExtra=1\n\n[private]\n; units\nPressure=MPa\n");
}

TEST_F(IniFileTest, DriveLetterPathReadsDefaultsAndCannotBeWritten) {
    CIniFile ini(CFileSpec(u"C:\\Program\\hgporo.INI"));
    EXPECT_FALSE(ini.Exists());
    EXPECT_FALSE(ini.WriteString(CStr(u"private"), CStr(u"A"), CStr(u"1")));
    int value = 0;
    ini.GetInt(INI_PRIVATE, CStr(u"A"), value, 7);
    EXPECT_EQ(value, 7);
}
