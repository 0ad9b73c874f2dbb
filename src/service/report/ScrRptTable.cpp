// The table item of a service test's report.

#include "service/report/ScrRptTable.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/data/ByteStream.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "service/ServiceStrings.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/report/ScrReportOptionsTableEditor.h"
#include "service/report/ScrRptTableView.h"

#include <boost/format.hpp>

namespace {

// The header of a column: its name, a backspace, and its units in brackets.
CStr ColumnHeader(const CStr& name, const CStr& units) {
    CStr header = name;
    header += CStr(u"\b (");
    header += units;
    header += CStr(u")");
    return header;
}

const SScrVariableDesc* VariableOf(int variant, WORD id) {
    return GetScriptVariableTable(variant).GetVariable(id);
}

// An id that the family's table does not know gives an empty name.
CStr VariableName(int variant, WORD id) {
    const SScrVariableDesc* variable = VariableOf(variant, id);
    return variable ? CStr(static_cast<UINT>(variable->nameId)) : CStr();
}

} // namespace

CScrRptTable::CScrRptTable(int variant) : CScrRptTitledItem(variant) {
    Clear();
}

void CScrRptTable::Clear() {
    GetShowIf().SetDefaults();
    Title() = CStr(kIdsScrTableTitle);
    GetLimits() = SScrRecordLimits{};
    for (int c = 0; c < kColumns; ++c) {
        // Column 0 shows the elapsed time and column c shows variable c - 1, so column 3 starts
        // with variable 2 and column 7 with variable 6.
        m_kinds[c] = c == 0 ? COLUMN_ELAPSED : COLUMN_VARIABLE;
        m_variables[c] = c == 0 ? kNoScrVariable : static_cast<WORD>(c - 1);
    }
}

// The show-if rule and the title vary in length and are asked for their sizes; the rest is a
// constant. A field added to WriteBody must be counted here as well.
std::size_t CScrRptTable::GetSize() const {
    return 63 + GetShowIf().GetSize() + Title().GetStreamSize();
}

std::unique_ptr<CScrRptItemBase> CScrRptTable::Clone() const {
    return std::make_unique<CScrRptTable>(*this);
}

// Columns that show nothing are left out and the rest close up, so an index into the result is a
// column of the built table, not of the item. With elapsed, variable 5, none and time in columns 0
// to 3 and a recording without variable 5, the result is elapsed at 0 and time at 1. A null
// recording leaves only the time columns.
std::vector<CScrRptTable::SActiveColumn>
CScrRptTable::GetActiveColumns(const CScrRecording* recording) const {
    std::vector<SActiveColumn> columns;
    for (int c = 0; c < kColumns; ++c) {
        SActiveColumn column;
        column.kind = m_kinds[c];
        column.variable = m_variables[c];
        if (column.kind == COLUMN_TIME || column.kind == COLUMN_ELAPSED) {
            columns.push_back(column);
            continue;
        }
        if (column.kind != COLUMN_VARIABLE || !recording)
            continue;
        // A position at or past the number of recorded values means that the recording does not
        // hold the variable. Fill later reads each record at this position, so it must be in
        // range.
        column.position = PositionOf(column.variable, recording);
        if (column.position < recording->GetValues().size())
            columns.push_back(column);
    }
    return columns;
}

// A variable unknown to the family's table still gets a cell, with an empty header, so that the
// builder's column numbers stay in step with the list.
void CScrRptTable::AddHeaders(CColumnTableBuilder& builder, const std::vector<SActiveColumn>& columns) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const SActiveColumn& column = columns[i];
        CStr header;
        if (column.kind == COLUMN_TIME)
            header = ColumnHeader(CStr(kIdsScrColumnTimeName), CStr(kIdsScrColumnTimeUnits));
        else if (column.kind == COLUMN_ELAPSED)
            header = ColumnHeader(CStr(kIdsScrColumnElapsedName), CStr(kIdsScrColumnTimeUnits));
        else if (const SScrVariableDesc* variable = VariableOf(GetVariant(), column.variable))
            header = ColumnHeader(CStr(static_cast<UINT>(variable->nameId)),
                                  CStr(static_cast<UINT>(variable->secondId)));
        if (STableColumnInfo* info = builder.AddCell(static_cast<int>(i), header)) {
            // The centred bit is cleared before the right-aligned one is set, so that the column
            // does not carry both.
            info->flags &= ~static_cast<DWORD>(TABLE_COLUMN_CENTRED);
            info->flags |= TABLE_COLUMN_RIGHT;
            info->formatKind = TABLE_FORMAT_FIXED;
            info->precision = 1;
        }
    }
}

// The columns must be the same list that AddHeaders was given, since both use its indexes as the
// builder's column numbers. The columns are cleared before any early return, so a table without
// chosen records ends up empty rather than showing the rows of the previous fill.
void CScrRptTable::Fill(CColumnTableBuilder& builder, const std::vector<SActiveColumn>& columns,
                        CScrCollTableData& table) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        builder.ClearColumn(static_cast<int>(i));
    // The window runs from start up to but not including end: start 0, end 10 and step 4 take
    // records 0, 4 and 8. The loop below needs a step of at least 1 to finish.
    const SScrRecordWindow window = ChooseRecords(table, GetLimits());
    if (window.end <= window.start)
        return;
    // Elapsed time counts from record 0 of the whole table, not from the first chosen record. If
    // record 0 has time 100 and the window opens at a record with time 160, the first row shows
    // the text for 60.
    const BYTE* first = table.GetRecord(0);
    if (!first)
        return;
    const DWORD t0 = RecordTimeOf(first);
    // The 64-bit counter cannot wrap around when a step goes beyond the DWORD range, which would
    // keep a 32-bit one below the end.
    for (std::uint64_t r = window.start; r < window.end; r += window.step) {
        // A block the file cannot give ends the table there.
        const BYTE* record = table.GetRecord(static_cast<DWORD>(r));
        if (!record)
            break;
        const DWORD time = RecordTimeOf(record);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const SActiveColumn& column = columns[i];
            CStr text;
            if (column.kind == COLUMN_TIME)
                text = FormatRecordTime(time);
            else if (column.kind == COLUMN_ELAPSED)
                text = FormatRecordTime(time - t0);
            else
                text = CScrVariableRef(column.variable)
                           .FormatValue(GetVariant(),
                                        static_cast<double>(RecordValueOf(record, column.position)));
            builder.AddText(static_cast<int>(i), text);
        }
    }
}

// Gives back the item it added, either the finished table or the text that stands in for it.
CReportDataItemBase* CScrRptTable::AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                  CReportDataItemBase* after, const CScrRecording* recording,
                                                  CScrCollTableData* table, std::shared_ptr<CSampleLog> log,
                                                  const CStr* /*sectionTitle*/) {
    log.reset();
    const std::vector<SActiveColumn> columns = GetActiveColumns(recording);
    // A builder is made only when there is at least one column and a table to read; otherwise a
    // line of text says why there is none. A recorded table without chosen records does not count
    // as missing: it gives headers with no rows.
    if (columns.empty() || !table) {
        CReportTextData* text = reportType->AddText();
        CStr message(kIdsScrTableNotMade);
        message += CStr(u" : ");
        message += CStr(kIdsScrTableNoColumns);
        text->SetText(message);
        return text;
    }
    CColumnTableBuilder builder(reportType, after, Title(), static_cast<WORD>(columns.size()), 75, 775,
                                model);
    AddHeaders(builder, columns);
    Fill(builder, columns, *table);
    return builder.GetTable();
}

bool CScrRptTable::Edit(CWnd* parent, const CScrRecording* recording, int /*reserved*/) {
    CScrReportOptionsTableEditor editor(parent, *this, recording);
    return editor.Run();
}

// Describes the item's settings, not its data: every column is listed, including those set to
// none, and no recording is needed.
CReportDataItemBase* CScrRptTable::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                  CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrTableListing), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsSectionTitleRow, Title());
    DescribeCondition(table);
    for (int c = 0; c < kColumns; ++c) {
        CStr value;
        switch (m_kinds[c]) {
        case COLUMN_NONE:
            value = CStr(kIdsScrColumnNone);
            break;
        case COLUMN_TIME:
            value = CStr(kIdsScrColumnRecordTime);
            break;
        case COLUMN_VARIABLE:
            value = VariableName(GetVariant(), m_variables[c]);
            break;
        // Takes COLUMN_ELAPSED and also any kind outside the enumeration, which ReadBody would let
        // through unchecked.
        default:
            value = CStr(kIdsScrColumnElapsed);
            break;
        }
        table.AddRow(CStr(FormatFromResource(kIdsScrColumnLabel) % c), value);
    }
    return table.GetTable();
}

// The order must match WriteBody: show-if rule, limits, kinds, variables, title, timeFromFirst. A
// failure returns 0 at once, and the parts read before it have already replaced the item's values.
WORD CScrRptTable::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (!ReadShowIfOfVersion(is, version, 4))
        return 0;
    SScrRecordLimits& l = GetLimits();
    if (!ReadRecordLimits(is, l))
        return 0;
    for (WORD& kind : m_kinds) {
        if (!NStream::Read(is, kind))
            return 0;
    }
    for (WORD& variable : m_variables) {
        if (!NStream::Read(is, variable))
            return 0;
    }
    // Up to version 2 the title is narrow text, read with a length of 64 bytes; later versions
    // store it as the string writes itself.
    if (version <= 2)
        Title().ReadNarrow(is, static_cast<int>(kLegacyTitleBytes));
    else
        Title().Read(is);
    // The title reads give no result that is checked, so the stream's state is tested here, before
    // the next field.
    if (!is)
        return 0;
    // Version 1 has no such field. Setting 0 first keeps an earlier value of this item from
    // surviving the read.
    l.timeFromFirst = 0;
    if (version >= 2 && !NStream::Read(is, l.timeFromFirst))
        return 0;
    return 1;
}

// Writes the newest layout only, so a change of fields or their order here needs a new version
// number and a matching branch in ReadBody.
WORD CScrRptTable::WriteBody(std::ostream& os) {
    if (GetShowIf().Write(os) == 0)
        return 0;
    const SScrRecordLimits& l = GetLimits();
    WriteRecordLimits(os, l);
    for (WORD kind : m_kinds)
        NStream::Write(os, kind);
    for (WORD variable : m_variables)
        NStream::Write(os, variable);
    Title().Write(os);
    NStream::Write(os, l.timeFromFirst);
    // A stream that failed in one of the writes above stays failed, so one test at the end covers
    // them.
    return os ? 1 : 0;
}

std::unique_ptr<CScrRptEntryView> CScrRptTable::CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                           const CScrRecording* recording,
                                                           CScrCollTableData* table,
                                                           std::shared_ptr<CSampleLog> /*log*/) {
    // The view keeps a reference to this item and the pointer to the recorded table, so both must
    // outlive it or the view must be closed first.
    auto view = std::make_unique<CScrRptTableView>(parent, CScrRptEntryView::ToRect(rect), *this, recording,
                                                   table, host);
    view->KeepUntilDeleted();
    return view;
}
