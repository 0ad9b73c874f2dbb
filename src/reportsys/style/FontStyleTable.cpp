/*
 * Holds the process's one table of default styles and moves it between memory and its file. The
 * table lives in a function-local static next to a flag that says whether the file has been tried.
 * FontStyleTable hands out the table without loading it, so a reader that needs the stored styles
 * calls EnsureFontStyleTable first, as the conversions of ReportFontStyle do. Loading assigns into
 * the same array, so references to it stay valid but see the new styles.
 */
#include "reportsys/style/FontStyleTable.h"

#include "core/data/ByteStream.h"
#include "reportsys/style/UserDataFile.h"

#include <sstream>
#include <string>

namespace {

constexpr const char* kFileName = "font.dta";
constexpr WORD kMagic = 0x3627;
// Ten records of 48 bytes make 480, and 496 with the header. The count and this length are also
// stored in the header, and a load refuses a file where either differs.
constexpr DWORD kRecordsLength = ReportFontStyle::kStyleCount * SReportStyle::kRecordSize;
constexpr std::size_t kHeaderLength = 16;
constexpr std::size_t kFileLength = kHeaderLength + kRecordsLength;

ReportStyleTable BuiltInStyles() {
    struct SBuiltIn {
        std::int32_t size;
        BYTE effects;
    };
    // Style 0 is the empty style; 2 and 5 are bold.
    constexpr SBuiltIn kBuiltIn[ReportFontStyle::kStyleCount] = {
        {0, 0},  {13, 0}, {13, REPORT_FONT_BOLD}, {13, 0}, {13, 0}, {16, REPORT_FONT_BOLD}, {14, 0}, {13, 0},
        {14, 0}, {13, 0}};
    ReportStyleTable table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0)
            table[i].face = CStr(std::u16string(kReportDefaultFace));
        table[i].size = kBuiltIn[i].size;
        table[i].effects = static_cast<BYTE>(REPORT_FONT_AUTOCOLOR | kBuiltIn[i].effects);
    }
    return table;
}

struct SState {
    ReportStyleTable table = BuiltInStyles();
    bool loaded = false;
};

SState& State() {
    static SState state;
    return state;
}

} // namespace

ReportStyleTable& FontStyleTable() {
    return State().table;
}

bool LoadFontStyleTable() {
    std::string bytes;
    if (!NReportFiles::Load(kFileName, kFileLength, bytes))
        return false;
    std::istringstream is(bytes);
    WORD magic = 0;
    WORD count = 0;
    DWORD length = 0;
    std::uint64_t reserved = 0;
    if (!NStream::Read(is, magic) || !NStream::Read(is, count) || !NStream::Read(is, length) ||
        !NStream::Read(is, reserved))
        return false;
    if (magic != kMagic || count != ReportFontStyle::kStyleCount || length != kRecordsLength)
        return false;
    if (!NStream::CanRead(is, length))
        return false;
    // All ten records go into a separate table first; if the seventh fails, the six already read
    // are discarded and the current styles stay.
    ReportStyleTable read;
    for (SReportStyle& style : read) {
        if (!style.ReadRecord(is))
            return false;
    }
    State().table = std::move(read);
    State().loaded = true;
    return true;
}

bool SaveFontStyleTable() {
    std::ostringstream os;
    NStream::Write(os, kMagic);
    NStream::Write(os, ReportFontStyle::kStyleCount);
    NStream::Write(os, kRecordsLength);
    NStream::Write(os, std::uint64_t{0});
    for (const SReportStyle& style : State().table)
        style.WriteRecord(os);
    // The length check keeps a table that did not serialise to exactly the expected size from
    // replacing the stored file.
    return os && os.str().size() == kFileLength && NReportFiles::Save(kFileName, os.str());
}

void EnsureFontStyleTable() {
    if (State().loaded)
        return;
    LoadFontStyleTable();
    State().loaded = true;
}

void ResetFontStyleTable() {
    State() = SState{};
}
