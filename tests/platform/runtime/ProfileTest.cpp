/*
 * Checks reading and writing of settings files in the INI form. The cases set up a file as raw
 * bytes, call the profile functions on it, and then look at the value read, at the bytes stored,
 * or at both. The reads cover defaults, cutting to a buffer size, number parsing and encodings.
 * The writes must change no more than the one key, refuse names that would not read back, and
 * leave the file alone when the value is already there. The last cases mix several contents and
 * files, so that a read cannot answer with older text or another file's.
 */
#include "platform/runtime/Profile.h"

#include "platform/runtime/FileSystem.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// WriteRaw and ReadRaw go past the profile functions, Get and GetInt go through them. A case can
// so tell a wrong byte in the file from a wrong reading of it.
class ProfileTest : public testing::Test {
protected:
    std::string Ini() const { return m_home.Path() + "/hgporo.INI"; }

    // Replaces the whole file, without changing line ends. The stream closes on return, so the
    // bytes are there for the next read.
    void WriteRaw(const std::string& bytes) const {
        std::ofstream out(Ini(), std::ios::binary);
        out << bytes;
    }

    std::string ReadRaw() const {
        std::ifstream in(Ini(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The size counts the closing null, as in the Windows call of this name: 80 leaves room for 79
    // units. The fallback "none" shows that the key was not found.
    std::u16string Get(std::u16string_view section, std::u16string_view key, std::uint32_t size = 80,
                       std::u16string_view fallback = u"none") const {
        std::u16string out;
        NPlatform::GetPrivateProfileString(section, key, fallback, out, size, Ini());
        return out;
    }

    // Reads from the section "private". No number in the cases' files is 77, so that result means
    // the fallback was used.
    int GetInt(std::u16string_view key, int fallback = 77) const {
        return NPlatform::GetPrivateProfileInt(u"private", key, fallback, Ini());
    }

    CTempHome m_home;
};

} // namespace

TEST_F(ProfileTest, MissingFileGivesTheDefaults) {
    EXPECT_EQ(Get(u"private", u"Key"), u"none");
    EXPECT_EQ(GetInt(u"Key"), 77);
}

TEST_F(ProfileTest, SectionsAndKeysMatchWithoutCase) {
    WriteRaw("[Private]\nUnitName = Alpha \n");
    EXPECT_EQ(Get(u"PRIVATE", u"unitname"), u"Alpha");
    EXPECT_EQ(Get(u"private", u"other"), u"none");
    EXPECT_EQ(Get(u"public", u"UnitName"), u"none");
}

TEST_F(ProfileTest, IntegerReadsStopAtTheFirstNonDigit) {
    WriteRaw("[private]\na=1x\nb=abc\nc=-5\nd=\ne= 42 \nf=+7\ng=99999999999\nh=-99999999999\n");
    // A value without leading digits gives 0, while an empty or missing one gives the fallback.
    // Numbers too large for an int stop at its limits instead of wrapping round.
    struct {
        std::u16string_view key;
        int expected;
    } const cases[] = {
        {u"a", 1}, {u"b", 0},         {u"c", -5},        {u"d", 77},       {u"e", 42},
        {u"f", 7}, {u"g", INT32_MAX}, {u"h", INT32_MIN}, {u"missing", 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetInt(c.key), c.expected) << std::string(c.key.begin(), c.key.end());
}

TEST_F(ProfileTest, StringReadsAreCutToTheBufferLessOne) {
    const std::string longValue(200, 'v');
    WriteRaw("[private]\nlong=" + longValue + "\n");
    // Of 200 characters 79 fit. Sizes 1 and 0 leave room for none, and the default is cut by the
    // same rule: size 3 leaves "de".
    EXPECT_EQ(Get(u"private", u"long", 80).size(), 79u);
    EXPECT_EQ(Get(u"private", u"long", 1), u"");
    EXPECT_EQ(Get(u"private", u"long", 0), u"");
    EXPECT_EQ(Get(u"private", u"missing", 3, u"default"), u"de");
}

TEST_F(ProfileTest, CutNeverLeavesHalfACharacter) {
    WriteRaw("[private]\nk=ab\xF0\x9F\x98\x80z\n");
    // The emoji takes two UTF-16 units. Size 4 has room for three, which would be a, b and half of
    // the emoji, so the half is dropped; size 5 has room for both halves.
    EXPECT_EQ(Get(u"private", u"k", 4), u"ab");
    EXPECT_EQ(Get(u"private", u"k", 5), u"ab\xD83D\xDE00");
}

TEST_F(ProfileTest, DefaultLosesTrailingBlanksAndValueLosesQuotes) {
    WriteRaw("[private]\nq=\"  spaced  \"\n");
    // The quotes protect the blanks within them and are then taken off.
    EXPECT_EQ(Get(u"private", u"q"), u"  spaced  ");
    EXPECT_EQ(Get(u"private", u"none", 80, u"dflt  "), u"dflt");
}

TEST_F(ProfileTest, CommentsAndKeysOutsideTheSectionAreNotRead) {
    // The key stands here four times: in two comments, in another section and once where it
    // counts. A search that ignored sections or comments would find one of the others first.
    WriteRaw("; k=comment\n[other]\nk=wrong\n[private]\n;k=commented\nk=right\n");
    EXPECT_EQ(Get(u"private", u"k"), u"right");
}

TEST_F(ProfileTest, WriteCreatesTheFileAndReadsBack) {
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"Key", u"Value", Ini()));
    // A new file starts without a byte order mark or a blank line and uses \n as its line end.
    EXPECT_EQ(ReadRaw(), "[private]\nKey=Value\n");
    EXPECT_EQ(Get(u"private", u"key"), u"Value");
}

TEST_F(ProfileTest, WriteKeepsOtherSectionsKeysAndComments) {
    WriteRaw("; settings\r\n[public]\r\nA=1\r\n\r\n[Private]\r\n; keep me\r\nB = 2\r\nC=3\r\n\r\n[unit "
             "1]\r\nD=4\r\n");
    // Three kinds of write in turn. "b" finds "B = 2" and the line becomes "B=20", with the file's
    // spelling of the key. "E" is new and goes below the last key of its section, before the blank
    // line. "new" is a new section and goes to the end after a blank line. The file's \r\n is used
    // throughout.
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"b", u"20", Ini()));
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"PRIVATE", u"E", u"5", Ini()));
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"new", u"F", u"6", Ini()));
    EXPECT_EQ(ReadRaw(),
              "; settings\r\n[public]\r\nA=1\r\n\r\n[Private]\r\n; keep me\r\nB=20\r\nC=3\r\nE=5\r\n\r\n"
              "[unit 1]\r\nD=4\r\n\r\n[new]\r\nF=6\r\n");
}

TEST_F(ProfileTest, WriteRefusesLineBreaksThatWouldPlantKeys) {
    WriteRaw("[private]\nA=1\n");
    // Written as it stands, this value would end its line and open a section of its own.
    EXPECT_FALSE(NPlatform::WritePrivateProfileString(u"private", u"A", u"2\n[public]\nAdmin=1", Ini()));
    // The line "A=B=2" would be read back as key A with the value "B=2".
    EXPECT_FALSE(NPlatform::WritePrivateProfileString(u"private", u"A=B", u"2", Ini()));
    EXPECT_FALSE(NPlatform::WritePrivateProfileString(u"priv]ate", u"A", u"2", Ini()));
    EXPECT_FALSE(NPlatform::WritePrivateProfileString(u"private", u"", u"2", Ini()));
    // Read back, these would be a section header and a comment.
    EXPECT_FALSE(NPlatform::WritePrivateProfileString(u"private", u"[public]", u"2", Ini()));
    // The blank in front does not help, as blanks around a key are dropped and the line would then
    // begin with the semicolon.
    EXPECT_FALSE(NPlatform::WritePrivateProfileString(u"private", u" ;note", u"2", Ini()));
    // One comparison after all the refusals is enough: had any of them written, the text would
    // differ.
    EXPECT_EQ(ReadRaw(), "[private]\nA=1\n");
}

// The folder is not created on the way; the write reports the failure.
TEST_F(ProfileTest, WriteIntoAMissingFolderFails) {
    EXPECT_FALSE(NPlatform::WritePrivateProfileString(u"private", u"A", u"1", m_home.Path() + "/none/x.INI"));
}

TEST_F(ProfileTest, WriteKeepsPermissionsAndLeavesNoTemporaryFile) {
    WriteRaw("[private]\nA=1\n");
    namespace fs = std::filesystem;
    // Read and write for the owner, read for the group (0640). A file put in place of the old one
    // has to be given these rights, as it would not have them by itself.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(Ini(), mode);
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"A", u"2", Ini()));
    EXPECT_EQ(fs::status(Ini()).permissions(), mode);
    std::error_code ec;
    // The one entry is the settings file, so nothing used during the write is left beside it.
    EXPECT_EQ(NPlatform::ListFolder(m_home.Path(), ec).size(), 1u);
}

TEST_F(ProfileTest, Utf16FileWithByteOrderMarkIsReadAndWrittenBackSo) {
    const std::u16string text = u"[private]\r\nName=Gr\u00FC\u00DF\r\n";
    std::string bytes = "\xFF\xFE";
    // Low byte first, to match the mark FF FE.
    for (char16_t ch : text) {
        bytes += static_cast<char>(ch & 0xFF);
        bytes += static_cast<char>(ch >> 8);
    }
    WriteRaw(bytes);
    EXPECT_EQ(Get(u"private", u"name"), u"Gr\u00FC\u00DF");
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"Other", u"x", Ini()));
    const std::string raw = ReadRaw();
    // The reads below would also succeed if the file had been turned into UTF-8, so the mark is
    // checked in the bytes.
    EXPECT_EQ(raw.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Get(u"private", u"name"), u"Gr\u00FC\u00DF");
    EXPECT_EQ(Get(u"private", u"other"), u"x");
}

TEST_F(ProfileTest, WindowsCodePageFileKeepsItsOtherTexts) {
    // FC DF is not valid UTF-8, so the bytes are read as Windows-1252, where they are ü and ß.
    // Writing another key must leave them as they are and not turn them into UTF-8.
    WriteRaw("[private]\nName=Gr\xFC\xDF\n");
    EXPECT_EQ(Get(u"private", u"Name"), u"Gr\u00FC\u00DF");
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"Other", u"x", Ini()));
    EXPECT_EQ(ReadRaw(), "[private]\nName=Gr\xFC\xDF\nOther=x\n");
}

TEST_F(ProfileTest, Utf8TextRoundTrips) {
    ASSERT_TRUE(
        NPlatform::WritePrivateProfileString(u"private", u"Name", u"\u00C5ngstr\u00F6m \u03BCm", Ini()));
    EXPECT_EQ(ReadRaw(), "[private]\nName=\xC3\x85ngstr\xC3\xB6m \xCE\xBCm\n");
    EXPECT_EQ(Get(u"private", u"name"), u"\u00C5ngstr\u00F6m \u03BCm");
}

TEST_F(ProfileTest, NamesThatWouldNotReadBackAreRefusedAndTheFileKept) {
    const std::string before = "[private]\r\nA=1\r\n";
    WriteRaw(before);
    struct SCase {
        std::u16string_view section;
        std::u16string_view key;
    };
    // Names must be plain printable ASCII: refused are letters such as ö, control characters, DEL,
    // half a surrogate pair and a name that is just a tab. The length is given for the name with a
    // null inside, as the view would otherwise end before it.
    const SCase cases[] = {
        {u"private", u"Gr\u00F6\u00DFe"},
        {u"Pr\u00FCfung", u"A"},
        {u"private", u"\u0416"},
        {u"private", u"A\tB"},
        {u"private", u"A\x01"},
        {u"priv\x7F", u"A"},
        {u"private", std::u16string_view(u"A\0B", 3)},
        {u"private", u"\xD800"},
        {u"private", u"\t"},
    };
    for (const SCase& c : cases) {
        EXPECT_FALSE(NPlatform::WritePrivateProfileString(c.section, c.key, u"2", Ini()));
        EXPECT_EQ(ReadRaw(), before);
    }
    // Non-ASCII values are stored and read back.
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"A", u"\u0416", Ini()));
    EXPECT_EQ(Get(u"private", u"A"), u"\u0416");
}

// A file keeps its line ends, whichever they are; a second identical write changes nothing.
TEST_F(ProfileTest, EveryKindOfLineEndIsKeptAndASecondWriteChangesNothing) {
    // The elements are plain literals; each is made a std::string so that it can be joined with +
    // below.
    for (const std::string newline : {"\n", "\r\n", "\r"}) {
        WriteRaw("[private]" + newline + "A=1" + newline);
        ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"B", u"2", Ini()));
        const std::string once = ReadRaw();
        EXPECT_EQ(once, "[private]" + newline + "A=1" + newline + "B=2" + newline);
        ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"B", u"2", Ini()));
        EXPECT_EQ(ReadRaw(), once);
        EXPECT_EQ(Get(u"private", u"A"), u"1");
        EXPECT_EQ(Get(u"private", u"B"), u"2");
    }
}

TEST_F(ProfileTest, SecondIdenticalWriteLeavesTheFileAsItWas) {
    WriteRaw("[private]\nA=1\n");
    // Blanks around the section and key are dropped before the search, so " B" adds the line "B=2"
    // and "B " finds it again. Six writes therefore add two lines, B and C.
    for (std::u16string_view key : {u" B", u"B ", u"C"}) {
        ASSERT_TRUE(NPlatform::WritePrivateProfileString(u" private ", key, u"2", Ini()));
        const std::string once = ReadRaw();
        ASSERT_TRUE(NPlatform::WritePrivateProfileString(u" private ", key, u"2", Ini()));
        EXPECT_EQ(ReadRaw(), once);
        EXPECT_EQ(Get(u"private", key), u"2");
    }
    EXPECT_EQ(ReadRaw(), "[private]\nA=1\nB=2\nC=2\n");
}

// Settings read and written back unchanged at every start of a record must not rewrite (and sync)
// the whole file each time: the file stays the very same file until a value really changes.
TEST_F(ProfileTest, AValueStoredAlreadyDoesNotReplaceTheFile) {
    WriteRaw("[unit]\r\nResetTime=1700000000\r\n; kept\r\n");
    // The inode number tells whether this is still the same file on disk; the text would look
    // alike after a rewrite with equal content.
    const auto inodeOf = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(Ini().c_str(), &info), 0);
        return info.st_ino;
    };
    const auto before = inodeOf();
    // Another case or blanks around the key still name the stored entry, so these count as
    // unchanged too.
    for (std::u16string_view key : {u"ResetTime", u"resettime", u" ResetTime "}) {
        ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"unit", key, u"1700000000", Ini()));
        EXPECT_EQ(inodeOf(), before) << "rewritten for an unchanged value";
    }
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"unit", u"ResetTime", u"1700000001", Ini()));
    // Holds as long as a real change puts a new file in place of the old one; writing into the old
    // file would keep its inode and fail here.
    EXPECT_NE(inodeOf(), before);
    EXPECT_EQ(ReadRaw(), "[unit]\r\nResetTime=1700000001\r\n; kept\r\n");
}

TEST_F(ProfileTest, EveryReadSeesTheFileAsItIsNow) {
    // Rewritten in place by another writer between two reads, at once and often to the same size.
    const struct {
        const char* bytes;
        std::u16string_view value;
    } steps[] = {
        {"[private]\nKey=one\n", u"one"},
        {"[private]\nKey=two\n", u"two"},
        {"[private]\nKey=\xE9t\xE9\n", u"\u00E9t\u00E9"},
        {"[private]\nKey=\xC3\xA9t\n", u"\u00E9t"},
        {"", u"none"},
        {"[private]\nKey=one\n", u"one"},
    };
    // "one", "two" and the two accented values are three bytes each, so the file size does not
    // show the change, and the time of change may not either. The encoding differs as well: E9 t
    // E9 is Windows-1252, C3 A9 t is UTF-8, so it has to be found anew for each content. An empty
    // file gives the fallback.
    for (const auto& step : steps) {
        WriteRaw(step.bytes);
        EXPECT_EQ(Get(u"private", u"Key"), step.value) << step.bytes;
    }
    // A removed file must not be answered from an earlier read, and the write after it has to
    // create the file again.
    std::filesystem::remove(Ini());
    EXPECT_EQ(Get(u"private", u"Key"), u"none");
    ASSERT_TRUE(NPlatform::WritePrivateProfileString(u"private", u"Key", u"three", Ini()));
    EXPECT_EQ(Get(u"private", u"Key"), u"three");
}

TEST_F(ProfileTest, ReadsOfManyFilesInTurnEachGiveTheirOwnValues) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(m_home.Path() + "/unit" + std::to_string(i) + ".INI");
        // The stream is a temporary and closes at the end of the statement, so each file is
        // complete before the reads start.
        std::ofstream(files.back(), std::ios::binary) << "[private]\nSerial=" << i << "\n";
    }
    // In the second round each file is read again after eleven others, so text kept from an
    // earlier read must be matched to its own path. The fallback -1 is no file's number.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(NPlatform::GetPrivateProfileInt(u"private", u"Serial", -1, files[i]),
                      static_cast<int>(i));
    }
}
