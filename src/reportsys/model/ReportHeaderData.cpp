/*
 * Assembles a page header from an image, a title, four small tables, a note and a table of
 * prepared columns, all made in the constructor. The tables hold no text themselves: their cells
 * live in one column list owned by the header, and the setters find a column there by its fixed id
 * and write strings into it. Moving, sizing and spreadsheet export go through GetParts. Read fills
 * a second header first, merges the stored columns with the constructed ones, then takes over the
 * result and binds the tables again.
 */
#include "reportsys/model/ReportHeaderData.h"

#include "core/data/ByteStream.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include <boost/format.hpp>

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>
#include <unordered_map>

namespace {

struct SHeaderColumn {
    int id;
    const WCHAR* name;
    DWORD width;
    DWORD alignment;
};

constexpr DWORD kLeft = 0;
constexpr DWORD kRight = TABLE_COLUMN_RIGHT;

// Table by table: its columns with their names, widths and alignment.
const std::vector<std::vector<SHeaderColumn>>& HeaderTables() {
    // The setters below address these columns by id, so a changed id must change there too.
    // AddTable3Pair even computes its ids, and needs 0xFF0007 to 0xFF000A to stay consecutive as
    // label, value, label, value. Entry 0 is the table GetTable(1) returns.
    static const std::vector<std::vector<SHeaderColumn>> tables = {
        {{0xFF0001, u"", 250, kLeft},
         {0xFF0002, u"", 250, kLeft},
         {0xFF0003, u"", 100, kRight},
         {0xFF0004, u"", 100, kRight}},
        {{0xFF0005, u"Table2Col1", 175, kRight}, {0xFF0006, u"Table2Col2", 525, kLeft}},
        {{0xFF0007, u"Table3Col1", 135, kRight},
         {0xFF0008, u"Table3Col2", 200, kLeft},
         {0xFF0009, u"Table3Col3", 135, kRight},
         {0xFF000A, u"Table3Col4", 200, kLeft}},
        {{0xFF000B, u"Table4Col1", 700, kLeft}},
    };
    return tables;
}

// With its anchors cleared a part is placed by its rectangle alone, and with kFlagMouse off the
// item windows do not handle mouse input on it.
void MakePart(CReportDataItemBase& part, const RECT& rect) {
    part.SetFlags(static_cast<BYTE>((part.GetFlags() | CReportDataItemBase::kFlag4) &
                                    ~CReportDataItemBase::kFlagMouse));
    part.ClearAnchors();
    part.SetRect(rect, false);
}

void PlainTable(CReportTableData& table) {
    table.SetBodyFace(u"Microsoft Sans Serif", 13, 0);
    table.SetShowHeader(false);
    table.SetOptionBit1(false);
    table.SetOptionBit2(false);
    table.SetShowTitle(false);
}

constexpr RECT kPartRect{75, 25, 775, 50};

} // namespace

CReportHeaderData::CReportHeaderData()
    : CReportDataItemBase(REPORT_ITEM_HEADER), CReportVersionCtrl(kRecordMark, kRecordVersion) {
    SetDefaults();
}

CReportHeaderData::~CReportHeaderData() {
    // The parts refer to the columns.
    m_image.reset();
    m_title.reset();
    for (auto& table : m_tables)
        table.reset();
    m_note.reset();
    m_prepared.reset();
    m_columns.clear();
}

void CReportHeaderData::SetDefaults() {
    m_image = std::make_unique<CReportImageData>();
    MakePart(*m_image, RECT{325, 25, 525, 50});
    m_title = std::make_unique<CReportTextData>();
    MakePart(*m_title, kPartRect);
    ReportFontStyle titleFont;
    titleFont.useDefault = 0;
    titleFont.style.size = 14;
    titleFont.style.effects |= REPORT_FONT_BOLD;
    m_title->SetFont(titleFont);
    m_title->SetHeightForLines(1);
    m_title->SetText(u"Quorvane");
    m_title->SetLayoutFlags();
    const auto& layout = HeaderTables();
    for (std::size_t t = 0; t < 4; ++t) {
        m_tables[t] = std::make_unique<CReportTableData>();
        MakePart(*m_tables[t], kPartRect);
        PlainTable(*m_tables[t]);
        for (const SHeaderColumn& spec : layout[t]) {
            CDataSetColumn* column = Column(spec.id);
            column->SetName(CStr(spec.name));
            STableColumnInfo* info = m_tables[t]->AddColumn(-1, CStr(), column);
            info->displayWidth = spec.width;
            // Both alignment bits are cleared before the wanted one is set; left is 0, meaning
            // neither bit.
            info->flags = (info->flags & ~(TABLE_COLUMN_RIGHT | TABLE_COLUMN_CENTRED)) | spec.alignment;
        }
    }
    m_note = std::make_unique<CReportTextData>();
    MakePart(*m_note, kPartRect);
    m_prepared = std::make_unique<CReportTableData>();
    MakePart(*m_prepared, kPartRect);
    PlainTable(*m_prepared);
    SetRect(RECT{75, 25, 775, 25}, false);
    SetFlags(static_cast<BYTE>((GetFlags() & ~kFlagMouse) | kFlag4));
}

CDataSetColumn* CReportHeaderData::FindColumn(int id) const {
    for (const auto& column : m_columns) {
        if (column->GetId() == id)
            return column.get();
    }
    return nullptr;
}

// Creates the column on first use, so the setters need no null check. Columns are held by pointer,
// and adding one leaves those already tied to tables in place.
CDataSetColumn* CReportHeaderData::Column(int id) {
    if (CDataSetColumn* found = FindColumn(id))
        return found;
    return m_columns.emplace_back(std::make_unique<CDataSetColumn>(id)).get();
}

CReportTableData* CReportHeaderData::GetTable(int number) const {
    return number >= 1 && number <= 4 ? m_tables[number - 1].get() : nullptr;
}

// This order is the one from top to bottom in the spreadsheet export, with the note between tables
// 3 and 4. The stored record differs: there the note follows table 4.
std::vector<CReportDataItemBase*> CReportHeaderData::GetParts() const {
    return {m_image.get(),     m_title.get(), m_tables[0].get(), m_tables[1].get(),
            m_tables[2].get(), m_note.get(),  m_tables[3].get(), m_prepared.get()};
}

// Stacks the parts: one using 2 rows and 3 columns, then one using 4 rows and 1 column, give 6
// rows and 3 columns.
SXlsExtent CReportHeaderData::WriteXls(IXlsCellSink& sink, int row, int column) const {
    SXlsExtent total;
    for (const CReportDataItemBase* part : GetParts()) {
        const SXlsExtent used = part->WriteXls(sink, row + total.rows, column);
        total.rows += used.rows;
        total.columns = std::max(total.columns, used.columns);
    }
    return total;
}

void CReportHeaderData::MoveTo(int left, int top, bool notify) {
    // The shift has to be taken before the base class changes the rectangle. Moving from (75, 25)
    // to (100, 50) shifts each part by 25 both ways, except the prepared table, which stays where
    // it is.
    const int dx = left - GetRect().left;
    const int dy = top - GetRect().top;
    CReportDataItemBase::MoveTo(left, top, notify);
    for (CReportDataItemBase* part : GetParts()) {
        if (part != m_prepared.get())
            part->MoveTo(part->GetRect().left + dx, part->GetRect().top + dy, notify);
    }
}

void CReportHeaderData::SetSize(int width, int height, bool notify) {
    CReportDataItemBase::SetSize(width, height, notify);
    for (CReportDataItemBase* part : GetParts()) {
        // Edges are inclusive, hence the + 1: a part from 25 to 50 is 26 high and keeps its bottom
        // at 50. Without it each call would take one off the height.
        if (part != m_prepared.get())
            part->SetSize(width, part->GetRect().bottom - part->GetRect().top + 1, notify);
    }
    Raise(REPORT_CHANGE_SIZED);
}

// Overwrites the first row if there is one, so a repeated call replaces the text. A column that is
// empty or not of texts has no string 0 to set, and gets the text appended.
void CReportHeaderData::SetRow0(int columnId, const CStr& text) {
    CDataSetColumn* column = Column(columnId);
    if (column->GetKind() != CDataSetColumn::kTexts || column->GetStrings().empty())
        column->AppendString(text);
    else
        column->SetString(0, text);
}

void CReportHeaderData::SetTitle(const CStr& text) {
    m_title->SetText(text);
}

void CReportHeaderData::SetTable1Column1(const CStr& text) {
    SetRow0(0xFF0001, text);
    Column(0xFF0001)->AppendString(CStr());
}

// The non-empty pieces are joined by two spaces, so a missing one leaves no gap: with only part2
// "a" and part3 "b" the line is "a  b". With a name, the name takes row 0 and the line is appended
// below; without one the line itself takes row 0.
void CReportHeaderData::SetTable1Column2(const CStr& name, const CStr& part1, const CStr& part2,
                                         const CStr& part3) {
    if (!name.IsEmpty())
        SetRow0(0xFF0002, name);
    CStr line;
    const auto join = [&line](const CStr& piece) {
        if (piece.IsEmpty())
            return;
        if (!line.IsEmpty())
            line += CStr(u"  ");
        line += piece;
    };
    if (!part1.IsEmpty())
        join(CStr(FormatFromResource(kIdsHeaderInstrumentLine) % part1));
    join(part2);
    join(part3);
    if (name.IsEmpty())
        SetRow0(0xFF0002, line);
    else
        Column(0xFF0002)->AppendString(line);
}

// A count of zero or less becomes an empty piece, which the join leaves out.
void CReportHeaderData::SetTable1Column2Counts(const CStr& name, const CStr& part1, int count1, int count2) {
    const CStr part2 = count1 > 0 ? CStr(FormatFromResource(kIdsHeaderCount1) % count1) : CStr();
    const CStr part3 = count2 > 0 ? CStr(FormatFromResource(kIdsHeaderCount2) % count2) : CStr();
    SetTable1Column2(name, part1, part2, part3);
}

void CReportHeaderData::SetTable1Column3Number(int number) {
    SetRow0(0xFF0003, CStr(FormatFromResource(kIdsHeaderPage) % number));
}

void CReportHeaderData::AddTable2Row(const CStr& label, const CStr& value) {
    ++m_table2Rows;
    Column(0xFF0005)->AppendString(label);
    Column(0xFF0006)->AppendString(value);
}

// The value comes first here but second in AddTable2Row; an empty label is replaced by the
// resource text.
void CReportHeaderData::AddTable2ValueRow(const CStr& value, const CStr& label) {
    AddTable2Row(label.IsEmpty() ? CStr(kIdsHeaderValueLabel) : label, value);
}

// Fills a row from left to right, two pairs to a row: the first call writes 0xFF0007 and 0xFF0008,
// the second 0xFF0009 and 0xFF000A, the third starts the next row on the left. Once kTable3MaxRows
// rows are full, further pairs are dropped.
void CReportHeaderData::AddTable3Pair(const CStr& label, const CStr& value) {
    if (m_table3Rows >= kTable3MaxRows || m_table3Pair > 1)
        return;
    Column(0xFF0007 + 2 * m_table3Pair)->AppendString(label);
    Column(0xFF0008 + 2 * m_table3Pair)->AppendString(value);
    if (++m_table3Pair == 2) {
        m_table3Pair = 0;
        ++m_table3Rows;
    }
}

void CReportHeaderData::SetNoteText(const CStr& text) {
    if (text.IsEmpty())
        return;
    m_note->SetText(CStr(CStr(CStr(kIdsHeaderNote), u" "), text));
}

bool CReportHeaderData::SetImageFile(const CStr& path) {
    return m_image->LoadFile(path);
}

// Takes inches, height first, and centres the image on 425, midway between 75 and 775. A height of
// 0.25 and a width of 2 give half = 100 and the rectangle 325, 25, 525, 50, the same as the
// default.
void CReportHeaderData::SetImageSize(double height, double width) {
    const int half = static_cast<int>(50 * width);
    m_image->SetRect(RECT{425 - half, 25, 425 + half, 25 + static_cast<int>(100 * height)}, true);
}

// Rebuilds the table's columns but reuses data columns that already have the id, so their contents
// survive. Lowering the count leaves the surplus ones in m_columns.
void CReportHeaderData::SetPreparedColumnCount(WORD count) {
    m_preparedCount = count;
    m_prepared->ClearColumns();
    // The count comes from a file (up to 65,535): the columns are looked up in one index, not
    // by a search of the list per column.
    std::unordered_map<int, CDataSetColumn*> byId;
    for (const auto& existing : m_columns)
        byId.emplace(existing->GetId(), existing.get());
    for (WORD i = 0; i < count; ++i) {
        const int id = kPreparedColumnId + i;
        const auto found = byId.find(id);
        CDataSetColumn* column = found != byId.end()
                                     ? found->second
                                     : m_columns.emplace_back(std::make_unique<CDataSetColumn>(id)).get();
        const std::string number = std::to_string(i);
        CStr caption(u"TablePrepCol");
        caption += CStr(std::u16string(number.begin(), number.end()));
        STableColumnInfo* info = m_prepared->AddColumn(-1, caption, column);
        // Whole division: three columns get 233 each, and more than 700 get 0. A count of 0 never
        // reaches this line.
        info->displayWidth = 700u / count;
        info->flags = (info->flags & ~TABLE_COLUMN_RIGHT) | TABLE_COLUMN_CENTRED;
    }
}

void CReportHeaderData::BindTables() {
    for (auto& table : m_tables)
        table->ResolveColumns(m_columns);
    m_prepared->ResolveColumns(m_columns);
}

bool CReportHeaderData::Write(std::ostream& os) const {
    WriteCommonPart(os);
    NStream::Write(os, GetRecordMark());
    NStream::Write(os, GetRecordVersion());
    NStream::Write(os, static_cast<WORD>(m_titleShown ? 1 : 0));
    NStream::Write(os, static_cast<WORD>(m_imageShown ? 1 : 0));
    NStream::Write(os, m_preparedCount);
    NStream::Write(os, static_cast<DWORD>(m_columns.size()));
    for (const auto& column : m_columns)
        column->Write(os);
    m_image->Write(os);
    m_title->Write(os);
    for (int t = 0; t < 4; ++t)
        m_tables[t]->Write(os);
    m_note->Write(os);
    m_prepared->Write(os);
    return static_cast<bool>(os);
}

bool CReportHeaderData::Read(std::istream& is) {
    // The smallest column record: words, id, empty name, kind and count.
    constexpr std::uint64_t kMinColumn = 4 + 4 + 7 + 8;
    WORD version = 0;
    if (!ReadCommonPartAndKnownVersion(is, version, kRecordVersion, kOldestVersion))
        return false;
    WORD titleShown = 0;
    WORD imageShown = 0;
    WORD prepared = 0;
    DWORD count = 0;
    NStream::Read(is, titleShown);
    NStream::Read(is, imageShown);
    if (version >= 19)
        NStream::Read(is, prepared);
    // The reads above are not checked one by one; testing the stream here catches a failure in any
    // of them.
    if (!is || !NStream::Read(is, count) || !NStream::CanRead(is, kMinColumn * count))
        return false;
    // Read into a header of its own, so that a short record changes nothing here.
    CReportHeaderData read;
    if (version >= 19)
        read.SetPreparedColumnCount(prepared);
    ColumnList columns;
    for (DWORD i = 0; i < count; ++i) {
        auto column = std::make_unique<CDataSetColumn>(0);
        if (!column->Read(is))
            return false;
        columns.push_back(std::move(column));
    }
    if (!read.m_image->Read(is) || !read.m_title->Read(is))
        return false;
    for (int t = 0; t < 3; ++t) {
        if (!read.m_tables[t]->Read(is))
            return false;
    }
    // Table 4 is stored from version 17 on, the note from 18 and the prepared table from 19. In an
    // older record the missing parts keep the state the constructor of read gave them.
    if (version >= 17 && !read.m_tables[3]->Read(is))
        return false;
    if (version >= 18 && !read.m_note->Read(is))
        return false;
    if (version >= 19 && !read.m_prepared->Read(is))
        return false;
    // Stored columns take the place of the constructed ones of the same id (of two stored with
    // one id, the later); others are kept. One pass, since a file can hold thousands of each.
    std::unordered_map<int, const CDataSetColumn*> lastStored;
    for (const auto& column : columns)
        lastStored[column->GetId()] = column.get();
    read.m_columns.remove_if([&lastStored](const auto& c) { return lastStored.count(c->GetId()) != 0; });
    // Comparing pointers, not ids, picks one column per id: of three stored with ids 5, 5 and 7,
    // the second and third are kept.
    for (auto& column : columns) {
        if (lastStored[column->GetId()] == column.get())
            read.m_columns.push_back(std::move(column));
    }
    SetReadVersion(version);
    m_titleShown = titleShown == 1;
    m_imageShown = imageShown == 1;
    m_preparedCount = read.m_preparedCount;
    m_image = std::move(read.m_image);
    m_title = std::move(read.m_title);
    for (int t = 0; t < 4; ++t)
        m_tables[t] = std::move(read.m_tables[t]);
    m_note = std::move(read.m_note);
    m_prepared = std::move(read.m_prepared);
    // The old columns are destroyed here, after the old tables that referred to them have been
    // replaced above. Keep this order, as in the destructor.
    m_columns = std::move(read.m_columns);
    m_table2Rows = 0;
    m_table3Rows = 0;
    m_table3Pair = 0;
    // Binding comes before the notice, so that whoever is told of the change finds the tables tied
    // to the new columns.
    BindTables();
    Raise(REPORT_CHANGE_CONTENT);
    return true;
}
