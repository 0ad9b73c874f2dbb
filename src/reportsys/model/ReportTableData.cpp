/*
 * Describes a report table: an ordered row of column descriptions, each of which may be bound to a
 * data-set column that holds the values. The columns come from AddColumn, BuildColumnsFromList or
 * a file; after reading, ResolveColumns has to bind them before there are values to show. Changes
 * are announced with Raise, and several methods also queue the affected columns by kind of change
 * in m_pending. The queue holds plain pointers, so it is emptied whenever the columns are deleted.
 * WriteXls walks the visible columns and puts title, captions and values into a sheet.
 */
#include "reportsys/model/ReportTableData.h"

#include "core/data/ByteStream.h"
#include "reportsys/model/DataSetColumn.h"

#include <istream>
#include <ostream>

#include <algorithm>
#include <cmath>

namespace {

void MarkDefault(ReportFontStyle& style, WORD index) {
    style.useDefault = 1;
    style.styleIndex = index;
}

} // namespace

CReportTableData::CReportTableData()
    : CReportDataItemBase(REPORT_ITEM_TABLE), CReportVersionCtrl(kRecordMark, kRecordVersion) {
    // Clears one flag and sets another, leaving the remaining flags of the base item as they were.
    SetFlags(static_cast<BYTE>((GetFlags() & ~kFlag1) | kFlag4));
    MarkDefault(m_bodyStyle, kBodyStyleIndex);
    MarkDefault(m_headerStyle, kHeaderStyleIndex);
    MarkDefault(m_titleStyle, kTitleStyleIndex);
    // Bold is added after the style was marked as default, on top of whatever effects it already
    // has.
    m_titleStyle.style.effects |= REPORT_FONT_BOLD;
}

CReportTableData::~CReportTableData() = default;

// The order of the fields is the file format: ReadBody takes them in the same order, so a change
// here needs a new version and a matching branch there.
bool CReportTableData::Write(std::ostream& os) const {
    WriteCommonPart(os);
    NStream::Write(os, GetRecordMark());
    NStream::Write(os, GetRecordVersion());
    NStream::Write(os, m_minimumRows);
    NStream::Write(os, m_options);
    m_bodyStyle.Write(os);
    m_headerStyle.Write(os);
    m_titleStyle.Write(os);
    NStream::Write(os, m_titleSet);
    m_title.Write(os);
    NStream::Write(os, m_width);
    NStream::Write(os, static_cast<DWORD>(m_columns.size()));
    for (const auto& info : m_columns)
        info->Write(os);
    return static_cast<bool>(os);
}

bool CReportTableData::Read(std::istream& is) {
    WORD version = 0;
    if (!ReadCommonPartAndVersion(is, version))
        return false;
    return ReadBody(is, version);
}

// Reads into local values first and touches the table's own fields once all columns are in, so a
// body that breaks off leaves them alone. The version comes from the caller, which has already
// read it.
bool CReportTableData::ReadBody(std::istream& is, WORD version) {
    // The smallest column record: two empty texts and the fixed fields.
    constexpr std::uint64_t kMinColumnRecord = 2 * 7 + 4 + 1 + 4 + 4 + 4 + 4;
    if (version > kRecordVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    DWORD minimumRows = 0;
    BYTE options = 0;
    ReportFontStyle styles[3];
    BYTE titleSet = 0;
    CStr title;
    std::int32_t width = 0;
    DWORD count = 0;
    NStream::Read(is, minimumRows);
    NStream::Read(is, options);
    for (ReportFontStyle& style : styles)
        style.Read(is);
    // Bodies before version 17 have no title fields; titleSet then stays 0 and the title empty,
    // which leads to the fallback below.
    if (version >= 17) {
        NStream::Read(is, titleSet);
        title.Read(is);
    }
    NStream::Read(is, width);
    NStream::Read(is, count);
    // A column record takes at least 14 + 4 + 1 + 16 = 35 bytes, so a count of 3 needs 105 bytes
    // left in the stream. A damaged count thus fails before the loop starts making columns. The
    // product is 64 bits wide and cannot wrap even for the largest count.
    if (!is || !NStream::CanRead(is, kMinColumnRecord * count))
        return false;
    std::vector<std::unique_ptr<STableColumnInfo>> columns;
    for (DWORD i = 0; i < count; ++i) {
        auto info = std::make_unique<STableColumnInfo>();
        if (!info->Read(is))
            return false;
        columns.push_back(std::move(info));
    }
    // Older tables kept their title in the item's name.
    if (version < 18 && title.IsEmpty()) {
        // The name was read just before as part of the common part. This also covers a version 17
        // table whose stored title is empty.
        title = GetName();
        titleSet = 1;
    }
    SetReadVersion(version);
    m_minimumRows = minimumRows;
    m_options = options;
    m_bodyStyle = styles[0];
    m_headerStyle = styles[1];
    m_titleStyle = styles[2];
    m_titleSet = titleSet;
    m_title = title;
    m_width = width;
    // The table belongs to no column list until ResolveColumns is called with one.
    m_columnList = nullptr;
    BeginUpdate();
    // Comes before the new columns are added and queued, since it empties both the queue and the
    // list.
    DeleteColumns();
    for (auto& info : columns) {
        m_columns.push_back(std::move(info));
        QueueUpdate(m_columns.back().get(), REPORT_CHANGE_STRUCTURE);
    }
    Renumber();
    EndUpdate();
    Raise(REPORT_CHANGE_STRUCTURE);
    return true;
}

// Keeps one list per kind of change and enters a column at most once in each, however often it
// changes.
void CReportTableData::QueueUpdate(STableColumnInfo* info, DWORD flag) {
    std::vector<STableColumnInfo*>& list = m_pending[flag];
    if (std::find(list.begin(), list.end(), info) == list.end())
        list.push_back(info);
}

// Restores the rule that a column's position equals its index, which insertions and moves break.
void CReportTableData::Renumber() {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->position = static_cast<DWORD>(i);
}

void CReportTableData::DeleteColumns() {
    // Pending updates point at the columns: they go together.
    m_pending.clear();
    m_columns.clear();
}

// A position outside the present columns appends: with three columns, 1 inserts before the second,
// while -1 and 3 both add a fourth. Without a data-set column the new one stays unbound. The table
// owns the result; the pointer stays good when columns are moved, until the columns are deleted.
STableColumnInfo* CReportTableData::AddColumn(int position, const CStr& caption, CDataSetColumn* column) {
    auto made = std::make_unique<STableColumnInfo>();
    // Kept because the owning pointer is moved into the list below.
    STableColumnInfo* info = made.get();
    info->caption = caption;
    if (column)
        info->Bind(column);
    // An appended column takes the next position, so only an insertion renumbers: a table
    // rebuilt column by column (a header's prepared columns from a file) stays linear.
    if (position >= 0 && position < GetColumnCount()) {
        m_columns.insert(m_columns.begin() + position, std::move(made));
        Renumber();
    } else {
        info->position = static_cast<DWORD>(m_columns.size());
        m_columns.push_back(std::move(made));
    }
    // A new column cannot be queued yet.
    m_pending[REPORT_CHANGE_STRUCTURE].push_back(info);
    Raise(REPORT_CHANGE_STRUCTURE);
    return info;
}

// Returns the first match in table order, as several table columns may show the same data-set
// column.
STableColumnInfo* CReportTableData::FindColumn(int columnId) const {
    for (const auto& info : m_columns) {
        if (info->columnId == columnId)
            return info.get();
    }
    return nullptr;
}

STableColumnInfo* CReportTableData::GetColumn(int position) const {
    if (position < 0 || position >= GetColumnCount())
        return nullptr;
    return m_columns[static_cast<std::size_t>(position)].get();
}

// Copies a number format into the column's own fields. It raises no event and queues nothing, so
// announcing the change is up to the caller.
void CReportTableData::ApplyColumnFormat(STableColumnInfo* info, const SNumberFormat& format) {
    if (!info)
        return;
    // Set for any mode; a mode the switch does not list changes the width alone and keeps the
    // former kind and precision.
    info->textWidth = static_cast<DWORD>(format.width);
    switch (format.mode) {
    case NUMBER_FIXED:
        info->formatKind = TABLE_FORMAT_FIXED;
        info->precision = static_cast<DWORD>(format.precision);
        break;
    case NUMBER_EXPONENT:
        info->formatKind = TABLE_FORMAT_EXPONENT;
        info->precision = static_cast<DWORD>(format.precision);
        break;
    case NUMBER_SIGNIFICANT:
        info->formatKind = TABLE_FORMAT_GENERAL;
        info->precision = static_cast<DWORD>(format.precision);
        break;
    // The automatic mode alone also carries the two limits and a separate precision for exponents.
    case NUMBER_AUTOMATIC:
        info->formatKind = TABLE_FORMAT_AUTOMATIC;
        info->precision = static_cast<DWORD>(format.precision);
        info->upperLimit = format.upperBound;
        info->lowerLimit = format.lowerBound;
        info->exponentPrecision = static_cast<DWORD>(format.exponentPrecision);
        break;
    default:
        break;
    }
}

void CReportTableData::MoveColumn(int from, int to) {
    const int count = GetColumnCount();
    if (from < 0 || from >= count || from == to || to < 0)
        return;
    // A target past the end means the last place. With A B C D, moving 0 to 2 gives B C A D,
    // moving 3 to 1 gives A D B C, and moving 0 to 9 gives B C D A.
    const int target = std::min(to, count - 1);
    std::unique_ptr<STableColumnInfo> moving = std::move(m_columns[static_cast<std::size_t>(from)]);
    // Removes the slot the move left empty; the target index then counts in the shortened list.
    m_columns.erase(m_columns.begin() + from);
    // After the column at `to` when moving right (it slid one place left), before it otherwise.
    m_columns.insert(m_columns.begin() + target, std::move(moving));
    Renumber();
}

void CReportTableData::ClearColumns() {
    m_columnList = nullptr;
    DeleteColumns();
    Raise(REPORT_CHANGE_CONTENT);
}

// Replaces the columns with one visible column per list entry, in list order and captioned with
// its name. The table keeps the address of the list and pointers to its columns, so both must live
// as long as the table uses them.
void CReportTableData::BuildColumnsFromList(const ColumnList& columns) {
    m_columnList = &columns;
    DeleteColumns();
    for (const auto& column : columns) {
        auto info = std::make_unique<STableColumnInfo>();
        info->caption = column->GetName();
        info->flags |= TABLE_COLUMN_VISIBLE;
        info->Bind(column.get());
        m_columns.push_back(std::move(info));
        QueueUpdate(m_columns.back().get(), REPORT_CHANGE_STRUCTURE);
    }
    Renumber();
    Raise(REPORT_CHANGE_STRUCTURE);
}

// Binds the existing columns to the given list again, for instance after a file was read. The
// address of the list is kept, so it must not be a temporary.
void CReportTableData::ResolveColumns(const ColumnList& columns) {
    BeginUpdate();
    m_columnList = &columns;
    for (const auto& info : m_columns) {
        // Cleared first, so that a column without a match ends up unbound instead of pointing into
        // an earlier list. It stays in the table and its cells remain empty.
        info->column = nullptr;
        for (const auto& column : columns) {
            if (column->GetId() != info->columnId)
                continue;
            // An id alone is not enough when a name was recorded: a column stored as id 5 with one
            // name does not bind to a column 5 carrying another. Without a recorded name the id
            // decides.
            if (!info->columnName.IsEmpty() && column->GetName() != info->columnName)
                continue;
            info->Bind(column.get());
            break;
        }
        QueueUpdate(info.get(), REPORT_CHANGE_REREAD);
    }
    EndUpdate();
    Raise(REPORT_CHANGE_REREAD);
}

void CReportTableData::SetColumnWidth(int position, DWORD width) {
    STableColumnInfo* info = GetColumn(position);
    // A width is taken just for columns marked sizable; for others, and for a position out of
    // range, nothing changes and no event goes out.
    if (!info || (info->flags & TABLE_COLUMN_SIZABLE) == 0)
        return;
    info->displayWidth = width;
    QueueUpdate(info, REPORT_CHANGE_COLUMN);
    Raise(REPORT_CHANGE_COLUMN);
}

void CReportTableData::SetWidth(std::int32_t width) {
    m_width = width;
    Raise(REPORT_CHANGE_WIDTH);
}

void CReportTableData::SetTitle(const CStr& title) {
    m_titleSet = 1;
    m_title = title;
}

void CReportTableData::SetBodyStyle(const ReportFontStyle& style) {
    m_bodyStyle = style;
    Raise(REPORT_CHANGE_STYLE);
}

void CReportTableData::SetHeaderStyle(const ReportFontStyle& style) {
    m_headerStyle = style;
    Raise(REPORT_CHANGE_STYLE);
}

void CReportTableData::SetTitleStyle(const ReportFontStyle& style) {
    m_titleStyle = style;
    Raise(REPORT_CHANGE_STYLE);
}

void CReportTableData::SetBodyFace(const CStr& face, std::int32_t size, std::int32_t reserved) {
    m_bodyStyle.SetFace(face, size, reserved);
    // Choosing a face ends the default marking set in the constructor.
    m_bodyStyle.useDefault = 0;
    Raise(REPORT_CHANGE_STYLE);
}

void CReportTableData::SetOption(BYTE bit, bool set) {
    // Returns without an event when the option already has the wanted state. The test expects a
    // single bit, as a mask of several would count as set when any one of them is.
    if (((m_options & bit) != 0) == set)
        return;
    // With options 5, clearing bit 4 gives 1 and setting bit 2 gives 7; the cast brings the int
    // result back to a byte.
    m_options = static_cast<BYTE>(set ? (m_options | bit) : (m_options & ~bit));
    Raise(REPORT_CHANGE_STYLE);
}

// True for a table without a header row and with exactly two columns, both visible and bound to
// texts. The test for a bound column comes before its kind is asked for.
bool CReportTableData::IsOptionTable() const {
    if ((m_options & TABLE_SHOW_HEADER) != 0 || m_columns.size() != 2)
        return false;
    return std::all_of(m_columns.begin(), m_columns.end(), [](const std::unique_ptr<STableColumnInfo>& info) {
        return info->IsVisible() && info->column && info->column->GetKind() == CDataSetColumn::kTexts;
    });
}

namespace {

// Writes value `index` of the column when it has one; a NaN has a value but leaves the cell empty.
bool WriteCell(IXlsCellSink& sink, int row, int column, const CDataSetColumn* values, std::size_t index) {
    // An unbound column must answer false: the row loop in WriteXls ends at the first row where no
    // column has a value.
    if (!values)
        return false;
    if (values->GetKind() == CDataSetColumn::kTexts) {
        if (index >= values->GetStrings().size())
            return false;
        sink.WriteText(row, column, values->GetStrings()[index]);
        return true;
    }
    // Kinds other than texts and numbers have no cells here and likewise count as having no value.
    if (values->GetKind() != CDataSetColumn::kNumbers || index >= values->GetNumbers().size())
        return false;
    const double value = values->GetNumbers()[index];
    if (!std::isnan(value))
        sink.WriteColumnNumber(row, column, value, values->IsSinglePrecision());
    return true;
}

} // namespace

// With title, header and three values, starting at row 10, the title stands in row 10, the
// captions in row 12 and the values in rows 13 to 15. Six rows are used and eight returned, which
// leaves two empty rows before whatever follows at row 18.
SXlsExtent CReportTableData::WriteXls(IXlsCellSink& sink, int row, int column) const {
    int used = 0;
    if ((m_options & TABLE_SHOW_TITLE) != 0) {
        sink.WriteText(row, column, m_title);
        // One row for the title and an empty one below it.
        used += 2;
    }
    // Cells are placed by index in this list, so a hidden column leaves no gap in the sheet.
    std::vector<const STableColumnInfo*> visible;
    for (const auto& info : m_columns) {
        if (info->IsVisible())
            visible.push_back(info.get());
    }
    if ((m_options & TABLE_SHOW_HEADER) != 0) {
        for (std::size_t k = 0; k < visible.size(); ++k) {
            CStr caption = visible[k]->caption;
            // Character 8 is a control character; it becomes a space in a copy, and the stored
            // caption keeps it.
            caption.ReplaceAll(WCHAR(8), WCHAR(' '));
            sink.WriteText(row + used, column + static_cast<int>(k), caption);
        }
        ++used;
    }
    // The number of rows is not known beforehand: the loop runs until no column has a value at
    // index i, so the longest column decides and shorter ones leave empty cells. With no visible
    // column it stops at once.
    for (std::size_t i = 0;; ++i) {
        bool any = false;
        // The |= calls WriteCell for every column of the row; a short-circuiting || would skip the
        // remaining cells after the first value.
        for (std::size_t k = 0; k < visible.size(); ++k)
            any |= WriteCell(sink, row + used, column + static_cast<int>(k), visible[k]->column, i);
        if (!any)
            break;
        // A row of nothing but NaN counts as well, so the rows below it keep their places.
        ++used;
    }
    return {used + 2, static_cast<int>(visible.size())};
}
