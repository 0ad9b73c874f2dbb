/*
 * Writes workbooks and checks them from outside: olefile must find the stream in the saved
 * container and xlrd must read the cells back. Some tests also cut the raw workbook stream into
 * its records to check limits that a reader would hide. The layout of the container follows from
 * the stream's size alone, so its boundary cases are computed without writing a file. Tests on the
 * fixture are skipped when a reader is not installed; the layout test needs none.
 */
#include "platform/xls/Workbook.h"
#include "platform/xls/CompoundFile.h"

#include "support/TempHome.h"
#include "support/XlsReaders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using NXlsReaders::Value;

class WorkbookTest : public testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, and that includes tests which look only
    // at the stream.
    void SetUp() override {
        if (!NXlsReaders::HaveXlrd() || !NXlsReaders::HaveOlefile())
            GTEST_SKIP() << "python3-xlrd and python3-olefile are needed to read the workbooks back";
    }
    std::string Local(const std::string& name) const { return m_home.Path() + "/" + name; }
    // Reads the bytes unchanged. A file that cannot be opened gives an empty string, so callers
    // compare with known content.
    std::string Get(const std::string& name) const {
        std::ifstream in(Local(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Saves the workbook, has olefile find exactly its one stream and xlrd read every cell.
    NXlsReaders::SWorkbook SaveAndRead(const YExcel::CWorkbook& book, const std::string& name) {
        std::string error;
        int code = 0;
        EXPECT_TRUE(book.Save(Local(name), error, code)) << error;
        std::string oleError;
        const auto streams = NXlsReaders::ListStreams(Local(name), oleError);
        EXPECT_EQ(streams.size(), 1u) << oleError;
        // EXPECT does not stop the function, so the first entry is looked at only when it is known
        // to exist.
        if (streams.size() == 1) {
            EXPECT_EQ(streams[0].name, "Workbook");
            // The directory must record the same length that the workbook reports for its stream,
            // padding included.
            EXPECT_EQ(streams[0].size, book.WorkbookStream().size());
        }
        auto read = NXlsReaders::ReadWithXlrd(Local(name));
        // A failed read is still returned, so callers assert ok before they use the cells.
        EXPECT_TRUE(read.ok) << read.error;
        return read;
    }
    // Comparing bit patterns is stricter than ==, which takes 0.0 and -0.0 as equal. It makes sure
    // that no digit was lost on the way.
    static std::uint64_t Bits(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static void ExpectSameCells(const NXlsReaders::SWorkbook& read, const YExcel::CWorksheet& sheet) {
        // The loop below visits only the sheet's own cells, so the equal count is what rules out
        // extra cells in the file.
        ASSERT_EQ(read.cells.size(), sheet.Cells().size());
        for (const auto& [key, value] : sheet.Cells()) {
            // A key is row * kMaxColumns + column: with 256 columns, key 258 is row 1, column 2.
            const int row = static_cast<int>(key / YExcel::kMaxColumns);
            const int column = static_cast<int>(key % YExcel::kMaxColumns);
            SCOPED_TRACE(testing::Message() << "cell " << row << "," << column);
            const auto it = read.cells.find({row, column});
            ASSERT_NE(it, read.cells.end());
            // The kind of value must survive as well: a number may not come back as text, nor text
            // as a number.
            if (const double* number = std::get_if<double>(&value)) {
                ASSERT_TRUE(std::holds_alternative<double>(it->second));
                EXPECT_EQ(Bits(std::get<double>(it->second)), Bits(*number));
            } else {
                ASSERT_TRUE(std::holds_alternative<std::u16string>(it->second));
                EXPECT_TRUE(std::get<std::u16string>(it->second) == std::get<std::u16string>(value));
            }
        }
    }

    CTempHome m_home;
};

// Widens byte by byte, which is right only for characters below 128.
std::u16string Ascii(const std::string& text) {
    return {text.begin(), text.end()};
}

struct SRecord {
    std::uint16_t type;
    std::string data;
};

// Walks the stream by its record headers: two bytes of type, two of length, then that many bytes
// of data. The loop stops when fewer than four bytes remain, so a header is never read past the
// end.
std::vector<SRecord> Records(const std::string& stream) {
    std::vector<SRecord> records;
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        // The low byte comes first: 00 02 gives type 0x0200. Without the casts a byte above 0x7F
        // could be negative where char is signed and would spoil the upper bits.
        const auto type = static_cast<std::uint16_t>(static_cast<unsigned char>(stream[at]) |
                                                     static_cast<unsigned char>(stream[at + 1]) << 8);
        const std::size_t length =
            static_cast<unsigned char>(stream[at + 2]) | static_cast<unsigned char>(stream[at + 3]) << 8;
        if (type == 0 && length == 0)
            break; // the padding after the last record
        // substr shortens the data if the stream ends early; the step below then goes past the end
        // and the loop finishes.
        records.push_back({type, stream.substr(at + 4, length)});
        at += 4 + length;
    }
    return records;
}

} // namespace

TEST_F(WorkbookTest, CellsReadBackExactlyInAnIndependentReader) {
    struct SCase {
        const char* what;
        std::uint32_t row;
        std::uint32_t column;
        Value value;
        // Set for NaN and the infinities: SetNumber accepts them but the cell stays empty. An
        // empty text is different, as it reads back as a text cell.
        bool empty; // read back as an empty cell
    };
    std::u16string longText(10000, u'x');
    // A different last character shows whether the end of the text arrived in its place.
    longText[9999] = u'!';
    std::u16string wideLong;
    // 9,000 characters of two bytes are 18,000 bytes, more than two records of 8,224 can hold.
    // Alternating two characters makes a lost or swapped byte visible.
    for (int i = 0; i < 9000; ++i)
        wideLong += static_cast<char16_t>(i % 2 ? 0x03A9 : 0x4E2D); // Ω and a CJK character
    const SCase cases[] = {
        {"zero", 0, 0, 0.0, false},
        {"negative", 0, 1, -1.5, false},
        {"tiny", 0, 2, 1e-300, false},
        {"largest", 0, 3, std::numeric_limits<double>::max(), false},
        {"many digits", 0, 4, 12345.678901234567, false},
        {"smallest subnormal", 0, 5, std::numeric_limits<double>::denorm_min(), false},
        {"NaN", 1, 0, std::numeric_limits<double>::quiet_NaN(), true},
        {"infinity", 1, 1, std::numeric_limits<double>::infinity(), true},
        {"minus infinity", 1, 2, -std::numeric_limits<double>::infinity(), true},
        {"empty text", 2, 0, std::u16string(), false},
        {"units", 2, 1, std::u16string(u"µm³/g Å °C"), false},
        {"beyond Latin-1", 2, 2, std::u16string(u"Ω ≤ 5 \u4E2D"), false},
        {"10,000 characters", 2, 3, longText, false},
        {"wide text over two records", 2, 4, wideLong, false},
        {"last row", 65535, 0, 7.0, false},
        {"last column", 3, 255, std::u16string(u"edge"), false},
    };
    YExcel::CWorkbook book;
    for (const auto& c : cases) {
        if (const double* number = std::get_if<double>(&c.value))
            EXPECT_TRUE(book.Sheet().SetNumber(c.row, c.column, *number)) << c.what;
        else
            EXPECT_TRUE(book.Sheet().SetText(c.row, c.column, std::get<std::u16string>(c.value))) << c.what;
    }
    const auto read = SaveAndRead(book, "cells.xls");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.sheets, std::vector<std::string>{"Sheet1"});
    // The cells in row 65535 and column 255 stretch the used area to the full sheet, since both
    // counts are one more than the last index.
    EXPECT_EQ(read.rows, 65536);
    EXPECT_EQ(read.columns, 256);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto it = read.cells.find({static_cast<int>(c.row), static_cast<int>(c.column)});
        if (c.empty) {
            EXPECT_EQ(it, read.cells.end());
            continue;
        }
        ASSERT_NE(it, read.cells.end());
        // Checked before the values because std::get throws when the variant holds the other kind.
        ASSERT_EQ(it->second.index(), c.value.index());
        if (const double* number = std::get_if<double>(&c.value))
            EXPECT_EQ(Bits(std::get<double>(it->second)), Bits(*number));
        else
            EXPECT_TRUE(std::get<std::u16string>(it->second) == std::get<std::u16string>(c.value));
    }
}

// Row and column must be tested before they are joined into a key: row 0, column 256 would
// otherwise give 256, the key of row 1, column 0.
TEST_F(WorkbookTest, CellsOutsideTheSheetAreRefusedAndNothingWraps) {
    YExcel::CWorkbook book;
    YExcel::CWorksheet& sheet = book.Sheet();
    EXPECT_FALSE(sheet.SetNumber(65536, 0, 1.0));
    EXPECT_FALSE(sheet.SetText(0, 256, u"x"));
    EXPECT_FALSE(sheet.SetNumber(0xFFFFFFFF, 0xFFFFFFFF, 1.0));
    EXPECT_EQ(sheet.Cell(65536, 0), nullptr);
    // Shows that the refused values did not land in some other cell either.
    EXPECT_TRUE(sheet.IsEmpty());
    // A non-finite number empties a cell that held something.
    ASSERT_TRUE(sheet.SetNumber(4, 4, 2.0));
    // The call succeeds although it removes the cell.
    ASSERT_TRUE(sheet.SetNumber(4, 4, std::nan("")));
    EXPECT_EQ(sheet.Cell(4, 4), nullptr);
    // A text longer than a cell holds is cut at the cell's limit.
    ASSERT_TRUE(sheet.SetText(0, 0, std::u16string(40000, u'a')));
    // Cutting counts as success too; the caller is not told that the text became shorter.
    EXPECT_EQ(std::get<std::u16string>(*sheet.Cell(0, 0)).size(), YExcel::kMaxTextLength);
    const auto read = SaveAndRead(book, "outside.xls");
    ASSERT_TRUE(read.ok);
    // Only the text in the first cell is left. The emptied cell at 4,4 must not stretch the used
    // area, so one row and one column are reported.
    EXPECT_EQ(read.cells.size(), 1u);
    EXPECT_EQ(read.rows, 1);
    EXPECT_EQ(read.columns, 1);
}

TEST_F(WorkbookTest, AnEmptyWorkbookOpensWithOneEmptySheet) {
    const YExcel::CWorkbook book;
    // The records of an empty workbook are padded up to the cutoff. A shorter stream would belong
    // in the container's mini stream instead of ordinary sectors.
    EXPECT_EQ(book.WorkbookStream().size(), YExcel::kMiniStreamCutoff);
    const auto read = SaveAndRead(book, "empty.xls");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.sheets.size(), 1u);
    EXPECT_EQ(read.rows, 0);
    EXPECT_TRUE(read.cells.empty());
}

// 5,000 distinct strings fill the string table past one record; strings of chosen lengths put
// the record boundary before a string's header, inside it, and between its characters.
TEST_F(WorkbookTest, TheStringTableGoesOnInContinueRecords) {
    // The number at the end makes each string different, and the run of 0 to 6 dashes varies the
    // lengths, so record boundaries fall at changing places inside the strings.
    YExcel::CWorkbook book;
    for (std::uint32_t i = 0; i < 5000; ++i)
        ASSERT_TRUE(book.Sheet().SetText(i, 0,
                                         u"sample " + std::u16string(i % 7, u'-') +
                                             std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                             std::u16string(u"#") + Ascii(std::to_string(i))));
    // Repeated strings are stored once and referenced by every cell.
    ASSERT_TRUE(book.Sheet().SetText(0, 1, u"repeated"));
    ASSERT_TRUE(book.Sheet().SetText(1, 1, u"repeated"));
    const auto records = Records(book.WorkbookStream());
    int continues = 0;
    for (const auto& record : records) {
        // 8,224 bytes is the most data one record may carry in this format.
        EXPECT_LE(record.data.size(), 8224u);
        continues += record.type == 0x003C;
    }
    // Each string takes at least 10 characters and a 3-byte header, so 5,000 of them need 65,000
    // bytes or more, well past the two continuations asked for.
    EXPECT_GE(continues, 2);
    const auto read = SaveAndRead(book, "strings.xls");
    ASSERT_TRUE(read.ok);
    ExpectSameCells(read, book.Sheet());

    // The first record holds 8 bytes of counts and 8,216 of strings: a first string that leaves
    // 0 to 5 bytes puts the next string's header or first character across the boundary.
    for (std::size_t left = 0; left <= 5; ++left) {
        SCOPED_TRACE(left);
        YExcel::CWorkbook cut;
        // The length is the record less 8 bytes of counts, this string's 3-byte header and the
        // bytes to leave. With 0 left, 8,213 characters fill the record exactly; with 3 left the
        // next header just fits and its characters start in the following record.
        ASSERT_TRUE(cut.Sheet().SetText(0, 0, std::u16string(8224 - 8 - 3 - left, u'f')));
        ASSERT_TRUE(cut.Sheet().SetText(1, 0, u"straddle"));
        // The Greek letters force two bytes per character, so a wide string follows the narrow
        // ones in the same table.
        ASSERT_TRUE(cut.Sheet().SetText(2, 0, u"wide \u03A9\u03A9\u03A9"));
        const auto cutRead = SaveAndRead(cut, "cut" + std::to_string(left) + ".xls");
        ASSERT_TRUE(cutRead.ok);
        ExpectSameCells(cutRead, cut.Sheet());
    }
}

TEST_F(WorkbookTest, TheDimensionsRecordMatchesTheCells) {
    YExcel::CWorkbook book;
    // The largest column and the largest row come from different cells, so taking both from the
    // last cell written would be noticed.
    ASSERT_TRUE(book.Sheet().SetNumber(3, 7, 1.0));
    ASSERT_TRUE(book.Sheet().SetText(9, 2, u"t"));
    const auto records = Records(book.WorkbookStream());
    const auto dimensions =
        std::find_if(records.begin(), records.end(), [](const SRecord& r) { return r.type == 0x0200; });
    ASSERT_NE(dimensions, records.end());
    // The data is the first row and the row limit in four bytes each, the first column and the
    // column limit in two each, then two reserved bytes.
    ASSERT_EQ(dimensions->data.size(), 14u);
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(dimensions->data[i]); };
    EXPECT_EQ(byteAt(4), 10); // one past the last row
    EXPECT_EQ(byteAt(10), 8); // one past the last column
    // The area is written as starting at row 0 and column 0, not at the first used cell. Bytes are
    // not negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(byteAt(0) + byteAt(8), 0);
}

TEST_F(WorkbookTest, AWorkbookAbove7MegabytesContinuesItsAllocationTableInDifatSectors) {
    YExcel::CWorkbook book;
    // 18 bytes per number cell: 420,000 cells make a stream of about 7.5 MB.
    for (std::uint32_t i = 0; i < 420000; ++i)
        ASSERT_TRUE(book.Sheet().SetNumber(i / 200, i % 200, i * 0.5 + 0.25));
    const std::size_t size = book.WorkbookStream().size();
    // Guards the purpose of the test: a smaller stream would need no DIFAT sector and the checks
    // below would prove nothing.
    ASSERT_GT(size, 7u * 1024 * 1024);
    const auto layout = YExcel::LayOutCompoundFile(size);
    // The file header has room for 109 FAT sector numbers; any further ones need a DIFAT sector.
    EXPECT_GT(layout.fatSectors, 109u);
    EXPECT_GE(layout.difatSectors, 1u);
    const auto read = SaveAndRead(book, "large.xls");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.cells.size(), 420000u);
    // The last cell has i = 419999: 419999 / 200 is row 2099 and the remainder is column 199.
    EXPECT_EQ(std::get<double>(read.cells.at({2099, 199})), 419999 * 0.5 + 0.25);
    // The extra sector is the 512-byte file header, which the layout does not count.
    EXPECT_EQ(std::filesystem::file_size(Local("large.xls")), std::uint64_t{layout.totalSectors + 1} * 512);
}

// The FAT has to cover its own sectors and the DIFAT's too, so one more stream sector can add more
// than one sector in all. The cases sit on both sides of the points where that happens.
TEST(CompoundFileLayout, FatAndDifatSectorsCoverEverySector) {
    struct SCase {
        std::uint64_t size;
        std::uint32_t fat;
        std::uint32_t difat;
    };
    // 109 FAT sectors cover 13,952 sectors, the FAT's own and the directory's among them.
    const SCase cases[] = {
        {4096, 1, 0},
        {512 * 126, 1, 0}, // 126 stream sectors + directory + FAT = 128
        {512 * 127, 2, 0},
        {512 * (13952 - 110), 109, 0},
        {512 * (13952 - 109), 110, 1},
        {512 * 100000, 788, 6},
    };
    // In the last case 100,000 stream sectors, the directory, 788 FAT and 6 DIFAT sectors make
    // 100,795, within 788 * 128 = 100,864. Of the 788, 109 are listed in the header and 679
    // remain, which takes 6 DIFAT sectors of 127.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto layout = YExcel::LayOutCompoundFile(c.size);
        EXPECT_EQ(layout.fatSectors, c.fat);
        EXPECT_EQ(layout.difatSectors, c.difat);
        // A 512-byte sector holds 128 entries of four bytes. Widening to 64 bits first keeps the
        // product from overflowing.
        EXPECT_GE(std::uint64_t{layout.fatSectors} * 128, layout.totalSectors);
        // A DIFAT sector lists only 127, as its last entry links to the next one.
        EXPECT_GE(std::uint64_t{layout.difatSectors} * 127 + 109, layout.fatSectors);
    }
}

TEST_F(WorkbookTest, ASaveThatCannotBeWrittenNamesThePathAndKeepsTheEarlierFile) {
    YExcel::CWorkbook book;
    ASSERT_TRUE(book.Sheet().SetNumber(0, 0, 1.0));
    std::string error;
    int code = 0;
    // The folder in the path does not exist, and Save is expected to report that without creating
    // it.
    EXPECT_FALSE(book.Save(Local("missing/book.xls"), error, code));
    EXPECT_NE(error.find(Local("missing/book.xls")), std::string::npos) << error;
    EXPECT_EQ(code, ENOENT);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next save is tried.
    std::ofstream(Local("book.xls"), std::ios::binary) << "earlier";
    std::filesystem::create_directory(Local("folder.xls"));
    // The target name is taken by a directory, which a save may not replace.
    EXPECT_FALSE(book.Save(Local("folder.xls"), error, code));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_EQ(code, EISDIR);
    // Here a regular file stands where the path needs a folder, and that file must keep its
    // content.
    EXPECT_FALSE(book.Save(Local("book.xls/inner.xls"), error, code));
    EXPECT_EQ(code, ENOTDIR);
    EXPECT_EQ(Get("book.xls"), "earlier");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_home.Path()))
        ++entries;
    // Just the file and the folder made above: a temporary file left behind by a failed save would
    // raise the count.
    EXPECT_EQ(entries, 2);
}
