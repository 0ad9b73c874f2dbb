/*
 * Keeps a sheet's cells in a map ordered by row and column and turns them into a BIFF8 stream of
 * records, each a type, a length and data. The sheet's records are built first, because writing
 * its text cells fills the shared string table, which belongs to the global records ahead of them.
 * The globals hold the sheet's offset, set once their own length is known. Saving builds the whole
 * stream in memory, wraps it in a compound file and commits that.
 */
#include "platform/xls/Workbook.h"

#include "platform/runtime/AtomicOutputFile.h"
#include "platform/xls/CompoundFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace YExcel {
namespace {

// Record types of the BIFF8 records written.
enum ERecord : std::uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabelSst = 0x00FD,
    kWindow2 = 0x023E,
};

// The most data bytes one record carries; the string table goes on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;
// The cell format every cell uses: the first after the 15 style formats.
constexpr std::uint16_t kCellXf = 15;
constexpr std::uint16_t kUtf16CodePage = 1200;

// Builds record data low byte first, whatever the machine's byte order: U16(0x0203) appends 03 02.
// Each call returns the object, so a record's fields can be chained in their order.
class CBytes {
public:
    CBytes& U8(std::uint8_t value) {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    CBytes& U16(std::uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
    CBytes& U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    CBytes& Double(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
    }
    CBytes& Raw(std::string_view bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    const std::string& Str() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};

// The length field has 16 bits and nothing is split here, so the caller keeps data within
// kMaxRecordData. The header takes 4 bytes, which the patching of the sheet's offset relies on.
void Record(std::string& stream, std::uint16_t type, std::string_view data) {
    CBytes header;
    header.U16(type).U16(static_cast<std::uint16_t>(data.size()));
    stream += header.Str();
    stream += data;
}

// One character above 0xFF makes the whole text two bytes a character; an empty text counts as
// one-byte.
bool FitsInOneByte(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

void AppendChars(CBytes& out, std::u16string_view chars, bool compressed) {
    for (const char16_t c : chars) {
        if (compressed)
            out.U8(static_cast<std::uint8_t>(c));
        else
            out.U16(static_cast<std::uint16_t>(c));
    }
}

// A short name (sheet or font): 8-bit length, option byte, characters.
void ShortString(CBytes& out, std::u16string_view text) {
    const bool compressed = FitsInOneByte(text);
    out.U8(static_cast<std::uint8_t>(text.size())).U8(compressed ? 0 : 1);
    AppendChars(out, text, compressed);
}

std::string Bof(std::uint16_t kind) {
    CBytes data;
    data.U16(0x0600).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x00000006);
    return data.Str();
}

std::string Font() {
    CBytes data;
    data.U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0); // 10 pt, regular
    ShortString(data, u"Arial");
    return data.Str();
}

std::string Xf(bool style, std::uint8_t usedAttributes) {
    CBytes data;
    data.U16(0).U16(0);                           // font 0, general number format
    data.U16(style ? 0xFFF5 : 0x0001);            // style: locked, no parent; cell: locked, parent XF 0
    data.U8(0x20).U8(0).U8(0).U8(usedAttributes); // bottom-aligned, no rotation or indent
    data.U32(0).U32(0);                           // no borders, no fill
    data.U16(0x20C0);                             // automatic pattern colours
    return data.Str();
}

std::string Window1() {
    CBytes data;
    data.U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(600);
    return data.Str();
}

std::string Window2() {
    CBytes data;
    // Grid, headers, zeros, default header colour, outline symbols, sheet selected and shown.
    data.U16(0x06B6).U16(0).U16(0).U32(64).U16(0).U16(0).U32(0);
    return data.Str();
}

// The string table: every distinct text once, in the order the cells first use it.
class CStringTable {
public:
    // Returns the text's index in the table. Adding "a", "b", "a" gives 0, 1, 0 and leaves 3
    // references to 2 strings; the table's header carries both counts.
    std::uint32_t Add(const std::u16string& text) {
        ++m_references;
        const auto [it, added] = m_index.try_emplace(text, static_cast<std::uint32_t>(m_strings.size()));
        if (added)
            m_strings.push_back(&it->first);
        return it->second;
    }
    // SST and its CONTINUE records. A string whose header does not fit starts the next record;
    // one cut inside its characters goes on after a repeated option byte.
    void Write(std::string& stream) const {
        CBytes data;
        data.U32(m_references).U32(static_cast<std::uint32_t>(m_strings.size()));
        std::uint16_t type = kSst;
        const auto flush = [&] {
            Record(stream, type, data.Str());
            data.Clear();
            type = kContinue;
        };
        for (const std::u16string* text : m_strings) {
            const bool compressed = FitsInOneByte(*text);
            const std::size_t charSize = compressed ? 1 : 2;
            // The length and option byte take 3 bytes and must share a record with at least the
            // first character. With 8220 bytes used, a one-byte text still fits (8224), while a
            // two-byte one (8225) starts the next record.
            const std::size_t firstPiece = 3 + (text->empty() ? 0 : charSize);
            if (data.Size() + firstPiece > kMaxRecordData)
                flush();
            data.U16(static_cast<std::uint16_t>(text->size())).U8(compressed ? 0 : 1);
            std::u16string_view rest(*text);
            for (;;) {
                // Counting whole characters keeps a two-byte one from being split; an odd byte
                // left over stays unused. As the first text, 10000 one-byte characters put 8224 -
                // 11 = 8213 in the SST record and 1787 in a CONTINUE.
                const std::size_t room = (kMaxRecordData - data.Size()) / charSize;
                const std::size_t count = std::min(room, rest.size());
                AppendChars(data, rest.substr(0, count), compressed);
                rest.remove_prefix(count);
                // Tested before the flush, so a text that ends exactly at the record's limit
                // leaves no stray option byte behind.
                if (rest.empty())
                    break;
                flush();
                data.U8(compressed ? 0 : 1);
            }
        }
        // Runs even when no text was added, so the stream still gets an SST record, with both
        // counts zero.
        flush();
    }

private:
    std::unordered_map<std::u16string, std::uint32_t> m_index;
    // Points at the map's own keys, which stay in place when the map rehashes, so each text is
    // stored once.
    std::vector<const std::u16string*> m_strings;
    std::uint32_t m_references = 0;
};

std::u16string CutToCellLength(std::u16string text) {
    if (text.size() <= kMaxTextLength)
        return text;
    std::size_t length = kMaxTextLength;
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length; // never keep half of a surrogate pair
    text.resize(length);
    return text;
}

// Row 2, column 3 gives 2 * 256 + 3 = 515, and dividing by 256 gives both back. The column must be
// below kMaxColumns or the key would fall in another row, so callers check the range first.
std::uint32_t Key(std::uint32_t row, std::uint32_t column) {
    return row * kMaxColumns + column;
}

std::string SheetStream(const CWorksheet& sheet, CStringTable& strings) {
    std::string stream;
    Record(stream, kBof, Bof(0x0010));
    CBytes dimensions;
    // The row end can be 65536, one more than 16 bits hold, and so takes 32; the column end is at
    // most 256.
    dimensions.U32(0).U32(sheet.RowEnd()).U16(0).U16(static_cast<std::uint16_t>(sheet.ColumnEnd())).U16(0);
    Record(stream, kDimensions, dimensions.Str());
    CBytes cell;
    for (const auto& [key, value] : sheet.Cells()) {
        cell.Clear();
        cell.U16(static_cast<std::uint16_t>(key / kMaxColumns)).U16(key % kMaxColumns).U16(kCellXf);
        if (const double* number = std::get_if<double>(&value)) {
            cell.Double(*number);
            Record(stream, kNumber, cell.Str());
        } else {
            // The cell stores only an index, so the table passed in must be the one later written
            // to the globals.
            cell.U32(strings.Add(std::get<std::u16string>(value)));
            Record(stream, kLabelSst, cell.Str());
        }
    }
    Record(stream, kWindow2, Window2());
    Record(stream, kEof, {});
    return stream;
}

} // namespace

bool CWorksheet::SetNumber(std::uint32_t row, std::uint32_t column, double value) {
    if (row >= kMaxRows || column >= kMaxColumns)
        return false;
    if (!std::isfinite(value)) {
        ClearCell(row, column);
        return true;
    }
    // Assigning replaces whatever the cell held, a text included.
    m_cells[Key(row, column)] = value;
    return true;
}

bool CWorksheet::SetText(std::uint32_t row, std::uint32_t column, std::u16string text) {
    if (row >= kMaxRows || column >= kMaxColumns)
        return false;
    // An empty text is stored too, so the cell still counts for RowEnd and ColumnEnd; only
    // ClearCell or a non-finite number removes one.
    m_cells[Key(row, column)] = CutToCellLength(std::move(text));
    return true;
}

void CWorksheet::ClearCell(std::uint32_t row, std::uint32_t column) {
    if (row < kMaxRows && column < kMaxColumns)
        m_cells.erase(Key(row, column));
}

const CWorksheet::Value* CWorksheet::Cell(std::uint32_t row, std::uint32_t column) const {
    if (row >= kMaxRows || column >= kMaxColumns)
        return nullptr;
    const auto it = m_cells.find(Key(row, column));
    return it == m_cells.end() ? nullptr : &it->second;
}

std::uint32_t CWorksheet::RowEnd() const {
    // The last key lies in the last used row. The column end has no such shortcut, as the widest
    // row can be anywhere: cells at (0, 7) and (3, 2) give a row end of 4 and a column end of 8.
    return m_cells.empty() ? 0 : m_cells.rbegin()->first / kMaxColumns + 1;
}

std::uint32_t CWorksheet::ColumnEnd() const {
    std::uint32_t end = 0;
    for (const auto& entry : m_cells)
        end = std::max(end, entry.first % kMaxColumns + 1);
    return end;
}

std::string CWorkbook::WorkbookStream() const {
    // The sheet first, so that the string table its cells fill is complete for the globals.
    CStringTable strings;
    const std::string sheet = SheetStream(m_sheet, strings);

    std::string globals;
    Record(globals, kBof, Bof(0x0005));
    CBytes codePage;
    Record(globals, kCodePage, codePage.U16(kUtf16CodePage).Str());
    Record(globals, kWindow1, Window1());
    // Five fonts, since the fourth index is never used and references skip it.
    for (int i = 0; i < 5; ++i)
        Record(globals, kFont, Font());
    Record(globals, kXf, Xf(true, 0x00));
    // Formats 1 to 14 follow format 0, which makes the cell format added next number 15, the
    // kCellXf that cells refer to.
    for (int i = 1; i < kCellXf; ++i)
        Record(globals, kXf, Xf(true, 0xF4));
    Record(globals, kXf, Xf(false, 0x00));
    CBytes style;
    Record(globals, kStyle, style.U16(0x8000).U8(0).U8(0xFF).Str()); // built-in "Normal" on XF 0
    // Skips the BOUNDSHEET record's 4-byte header to its first field, the sheet's offset. It must
    // be taken just before that record is appended.
    const std::size_t boundSheetAt = globals.size() + 4;
    CBytes boundSheet;
    boundSheet.U32(0).U8(0).U8(0); // visible worksheet; its offset is set below
    ShortString(boundSheet, u"Sheet1");
    Record(globals, kBoundSheet, boundSheet.Str());
    strings.Write(globals);
    Record(globals, kEof, {});

    // The sheet follows the globals directly, so their final length is its offset in the stream.
    // It depends on the size of the string table and is known only now; a record added to the
    // globals after this would make it wrong.
    const auto sheetAt = static_cast<std::uint32_t>(globals.size());
    for (int i = 0; i < 4; ++i)
        globals[boundSheetAt + i] = static_cast<char>((sheetAt >> (8 * i)) & 0xFF);
    std::string stream = globals + sheet;
    if (stream.size() < kMiniStreamCutoff)
        stream.resize(kMiniStreamCutoff, '\0');
    return stream;
}

bool CWorkbook::Save(const std::string& path, std::string& error, int& errorCode) const {
    NPlatform::CAtomicOutputFile out;
    if (!out.Open(path)) {
        error = out.Error();
        errorCode = out.ErrorCode();
        return false;
    }
    const std::string stream = WorkbookStream();
    // The commit is reached only when each part was written.
    if (!WriteCompoundFile(out, u"Workbook", stream) || !out.Commit()) {
        // When out itself did not fail, a size limit refused the stream. Padding and the short
        // fixed name rule out the other limits, so it must be too long.
        error = out.Failed() ? out.Error() : "The workbook \"" + path + "\" is too large for its format";
        errorCode = out.Failed() ? out.ErrorCode() : EFBIG;
        return false;
    }
    errorCode = 0;
    return true;
}

} // namespace YExcel
