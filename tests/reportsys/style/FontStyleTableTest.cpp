/*
 * Checks the table of ten font styles: its built-in values, its font.dta form and when that file
 * is read. FontStyleTable() hands out the shared table itself, so the tests edit entries through
 * the reference and the save, load and font conversions see those edits. Files are either saved
 * from the table or built by FontFile with chosen header values. ResetFontStyleTable brings back
 * the built-in styles and lets the next conversion try the file again.
 */
#include "ReportTestSupport.h"

#include "reportsys/style/FontStyleTable.h"

#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Writes a 16-byte header (2 + 2 + 4 + 8) and then the records of 48 bytes each; a valid file has
// 10 of them, 480 bytes, 496 in all. The count in the header and the number of records written are
// separate, so a test can make them disagree.
std::string FontFile(WORD magic, WORD count, DWORD length, std::size_t records, char reserved = 0) {
    std::ostringstream os;
    NStream::Write(os, magic);
    NStream::Write(os, count);
    NStream::Write(os, length);
    os.write(std::string(8, reserved).data(), 8);
    SReportStyle style;
    style.face = CStr(u"Arial");
    style.size = 20;
    style.red = 1;
    for (std::size_t i = 0; i < records; ++i)
        style.WriteRecord(os);
    return os.str();
}

fs::path FontPath(const CReportHome& home) {
    return fs::path(home.Path()) / "font.dta";
}

TEST(FontStyleTable, BuiltInStyles) {
    CReportHome home;
    const ReportStyleTable& table = FontStyleTable();
    EXPECT_TRUE(table[0].face.IsEmpty());
    EXPECT_EQ(table[0].size, 0);
    // The loop below runs to table.size(), so this list needs one size for each style in the
    // table.
    const std::int32_t sizes[] = {0, 13, 13, 13, 13, 16, 14, 13, 14, 13};
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(table[i].face, CStr(u"Microsoft Sans Serif"));
        }
        EXPECT_EQ(table[i].size, sizes[i]);
        const BYTE bold = (i == 2 || i == 5) ? REPORT_FONT_BOLD : 0;
        EXPECT_EQ(table[i].effects, REPORT_FONT_AUTOCOLOR | bold) << i;
        EXPECT_EQ(table[i].GetColor(), 0u);
    }
}

TEST(FontStyleTable, SavedFileIs496BytesAndReadsBack) {
    CReportHome home;
    SReportStyle& style = FontStyleTable()[3];
    style.face = CStr(u"Liberation Serif");
    style.size = 22;
    style.reserved = -4;
    style.angle = 900;
    style.red = 10;
    style.green = 20;
    style.blue = 30;
    // 0xC0 sets the two top bits as well; they have to survive saving and loading along with the
    // named effects.
    style.effects = REPORT_FONT_ITALIC | REPORT_FONT_UNDERLINE | 0xC0;
    FontStyleTable()[4].face = CStr(u"A face name that is longer than thirty-two characters");
    ASSERT_TRUE(SaveFontStyleTable());
    const std::string bytes = ReadWholeFile(FontPath(home));
    ASSERT_EQ(bytes.size(), 496u);
    // Little-endian header: magic 0x3627, count 0x000A = 10, length 0x01E0 = 480.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x27\x36\x0A\x00\xE0\x01\x00\x00", 8));
    // Style 3's colour bytes and effects sit at record bytes 44 to 47.
    EXPECT_EQ(bytes.substr(16 + 3 * 48 + 44, 4), std::string("\x0A\x14\x1E\xC6", 4));

    ResetFontStyleTable();
    ASSERT_TRUE(LoadFontStyleTable());
    const SReportStyle& read = FontStyleTable()[3];
    EXPECT_EQ(read.face, CStr(u"Liberation Serif"));
    EXPECT_EQ(read.size, 22);
    EXPECT_EQ(read.reserved, -4);
    EXPECT_EQ(read.angle, 900);
    EXPECT_EQ(read.red, 10);
    EXPECT_EQ(read.green, 20);
    EXPECT_EQ(read.blue, 30);
    EXPECT_EQ(read.effects, REPORT_FONT_ITALIC | REPORT_FONT_UNDERLINE | 0xC0);
    // A long face fills its 32 bytes without a terminator.
    EXPECT_EQ(FontStyleTable()[4].face, CStr(u"A face name that is longer than "));
    EXPECT_EQ(FontStyleTable()[1].face, CStr(u"Microsoft Sans Serif"));
}

TEST(FontStyleTable, BadFilesLeaveTheTableAsItWas) {
    struct SCase {
        const char* name;
        std::string bytes;
    };
    const std::string good = FontFile(0x3627, 10, 480, 10);
    const std::vector<SCase> cases = {
        {"wrong magic", FontFile(0x3628, 10, 480, 10)},
        {"count 9", FontFile(0x3627, 9, 480, 10)},
        {"count 11", FontFile(0x3627, 11, 480, 11)},
        {"length 432", FontFile(0x3627, 10, 432, 10)},
        {"length 481", FontFile(0x3627, 10, 481, 10)},
        {"495 bytes", good.substr(0, 495)},
        {"header only", good.substr(0, 16)},
        {"empty", std::string()},
    };
    for (const SCase& c : cases) {
        CReportHome home;
        // A marker that is neither the built-in 13 nor the 20 in the files. The 495-byte file
        // holds nine whole records before it ends, so a loader that stored records while still
        // reading would already have overwritten this entry.
        FontStyleTable()[1].size = 77;
        WriteWholeFile(FontPath(home), c.bytes);
        EXPECT_FALSE(LoadFontStyleTable()) << c.name;
        EXPECT_EQ(FontStyleTable()[1].size, 77) << c.name;
        EXPECT_EQ(FontStyleTable()[1].face, CStr(u"Microsoft Sans Serif")) << c.name;
    }
}

TEST(FontStyleTable, ReservedHeaderBytesAreNotChecked) {
    CReportHome home;
    WriteWholeFile(FontPath(home), FontFile(0x3627, 10, 480, 10, '\x55'));
    ASSERT_TRUE(LoadFontStyleTable());
    // Style 9 is the last record, so finding it filled shows that the whole table was read.
    EXPECT_EQ(FontStyleTable()[9].face, CStr(u"Arial"));
    EXPECT_EQ(FontStyleTable()[9].size, 20);
}

TEST(FontStyleTable, ConversionsTryTheFileOnceAndTheUsersCopyFirst) {
    CReportHome home;
    WriteWholeFile(FontPath(home), FontFile(0x3627, 10, 480, 10));
    ReportFontStyle font;
    font.styleIndex = 2;
    LOGFONT logFont;
    font.ToLogFont(100, logFont);
    // At 100 dpi the height equals the size: 100 * 20 / 100 = 20, negative as LOGFONT wants for a
    // character height.
    EXPECT_EQ(logFont.lfHeight, -20);

    // Not read again in the same process.
    std::error_code ec;
    fs::remove(FontPath(home), ec);
    FontStyleTable()[2].size = 40;
    font.ToLogFont(100, logFont);
    // The conversion works from the table in memory, so the edited size gives 100 * 40 / 100 = 40.
    EXPECT_EQ(logFont.lfHeight, -40);

    ResetFontStyleTable();
    std::string user = FontFile(0x3627, 10, 480, 10);
    // The offset is 16 + 96 + 32 = 144: the header, two records and the 32-byte face. Patching the
    // low byte is enough because 20 and 50 both fit in it.
    user[16 + 2 * 48 + 32] = 50; // style 2's size
    WriteWholeFile(fs::path(home.UserFolder()) / "font.dta", user);
    font.ToLogFont(100, logFont);
    EXPECT_EQ(logFont.lfHeight, -50);
}

} // namespace
