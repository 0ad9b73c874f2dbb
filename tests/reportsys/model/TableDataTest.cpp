/*
 * Tests the table item: its columns, their binding to data columns of a model, the text made for
 * each cell, and the export to a spreadsheet. A table column refers to its data by pointer, but
 * also keeps the id and name so that ResolveColumns can restore the pointer. Structural and width
 * changes are both sent to the views as codes and recorded in a list of pending updates grouped by
 * code. The tests compare the codes, those records and the cells written to a recording sink.
 */
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"

#include "XlsRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class CTableView : public CLinkView<CReportDataItemBase> {
public:
    void OnLinkChanged(DWORD code) override { codes.push_back(code); }
    std::vector<DWORD> codes;
};

std::string Narrow(const CStr& text) {
    return text.GetNarrow();
}

CDataSetColumn* TextColumn(CReportModel& model, std::vector<const char16_t*> texts) {
    CDataSetColumn* column = model.NewColumn();
    for (const char16_t* text : texts)
        column->AppendString(CStr(text));
    return column;
}

CDataSetColumn* NumberColumn(CReportModel& model, std::vector<double> values) {
    CDataSetColumn* column = model.NewColumn();
    column->SetNumbers(values.data(), static_cast<int>(values.size()));
    return column;
}

// Each call also checks that a column's stored position equals its index, so the tests for adding,
// moving and building columns verify the renumbering as well.
std::vector<std::string> Captions(const CReportTableData& table) {
    std::vector<std::string> captions;
    for (int i = 0; i < table.GetColumnCount(); ++i) {
        captions.push_back(Narrow(table.GetColumn(i)->caption));
        EXPECT_EQ(table.GetColumn(i)->position, static_cast<DWORD>(i));
    }
    return captions;
}

TEST(TableData, NewTableDefaults) {
    CReportTableData table;
    EXPECT_EQ(table.GetRecordMark(), 0x1D04);
    EXPECT_EQ(table.GetRecordVersion(), 18);
    EXPECT_EQ(table.GetWidth(), 700);
    EXPECT_EQ(table.GetMinimumRows(), 2u);
    EXPECT_EQ(table.GetOptions(), 0x0B);
    EXPECT_EQ(table.GetBodyStyle().styleIndex, 4);
    EXPECT_EQ(table.GetHeaderStyle().styleIndex, 3);
    EXPECT_EQ(table.GetTitleStyle().styleIndex, 2);
    EXPECT_EQ(table.GetTitleStyle().style.effects & REPORT_FONT_BOLD, REPORT_FONT_BOLD);
    EXPECT_FALSE(table.IsTitleSet());
}

TEST(TableData, AddColumnInsertsOrAppends) {
    CReportTableData table;
    CTableView view;
    table.AttachView(&view);
    table.AddColumn(0, CStr(u"A"), nullptr);
    table.AddColumn(1, CStr(u"B"), nullptr);
    // Inserting at 1 pushes B from position 1 to 2.
    table.AddColumn(1, CStr(u"new"), nullptr);
    EXPECT_EQ(Captions(table), (std::vector<std::string>{"A", "new", "B"}));
    // A position past the end (the builders pass column ids) appends.
    table.AddColumn(40, CStr(u"end"), nullptr);
    EXPECT_EQ(Captions(table).back(), "end");
    EXPECT_EQ(view.codes, std::vector<DWORD>(4, REPORT_CHANGE_STRUCTURE));
    // The records stay in the list after the views have been told; four additions leave four
    // records under one code.
    EXPECT_EQ(table.GetPendingUpdates().at(REPORT_CHANGE_STRUCTURE).size(), 4u);
    table.DetachView(&view);
}

TEST(TableData, AddColumnBindsAndFindColumn) {
    CReportModel model;
    CDataSetColumn* column = model.NewColumn();
    column->SetName(CStr(u"Pressure"));
    CReportTableData table;
    // The column id is passed as the position, as the builders do. Binding copies the id and the
    // name from the data column.
    STableColumnInfo* info = table.AddColumn(column->GetId(), CStr(u"P"), column);
    EXPECT_EQ(info->column, column);
    EXPECT_EQ(info->columnId, column->GetId());
    EXPECT_EQ(info->columnName, CStr(u"Pressure"));
    EXPECT_EQ(info->flags, 9u);
    EXPECT_EQ(table.FindColumn(column->GetId()), info);
    // An id that no column refers to gives null rather than the nearest column.
    EXPECT_EQ(table.FindColumn(column->GetId() + 1), nullptr);
}

TEST(TableData, ApplyColumnFormatMapping) {
    const struct {
        int mode;
        DWORD kind;
    } cases[] = {{NUMBER_FIXED, TABLE_FORMAT_FIXED},
                 {NUMBER_EXPONENT, TABLE_FORMAT_EXPONENT},
                 {NUMBER_SIGNIFICANT, TABLE_FORMAT_GENERAL},
                 {NUMBER_AUTOMATIC, TABLE_FORMAT_AUTOMATIC}};
    for (const auto& c : cases) {
        STableColumnInfo info;
        // The values in order are width 12, precision 5, the mode, the upper and lower limits, and
        // exponent precision 3.
        SNumberFormat format{12, 5, c.mode, 1000.0, 0.01, 3};
        CReportTableData::ApplyColumnFormat(&info, format);
        EXPECT_EQ(info.textWidth, 12u);
        EXPECT_EQ(info.formatKind, c.kind) << c.mode;
        EXPECT_EQ(info.precision, 5u);
        // The limits and the exponent precision are taken over in automatic mode only; in the
        // three other modes listed they keep their defaults, 0 and 2 here.
        const bool automatic = c.mode == NUMBER_AUTOMATIC;
        EXPECT_EQ(info.upperLimit, automatic ? 1000.0 : 0.0);
        EXPECT_EQ(info.exponentPrecision, automatic ? 3u : 2u);
    }
    // Another mode sets the width only.
    STableColumnInfo info;
    // Mode 17 is unknown, so the width becomes 9 while the precision keeps its default 2 instead
    // of the 7 supplied.
    CReportTableData::ApplyColumnFormat(&info, SNumberFormat{9, 7, 17, 0, 0, 0});
    EXPECT_EQ(info.textWidth, 9u);
    EXPECT_EQ(info.formatKind, TABLE_FORMAT_FIXED);
    EXPECT_EQ(info.precision, 2u);
}

TEST(TableData, CellTexts) {
    CReportModel model;
    // The row values cover the automatic choice: 12345.6 is above the upper limit, 5.5 lies
    // between the limits, zero and NAN are special cases, 0.001 is below the lower limit, and
    // -2000 shows that the magnitude is what counts.
    CDataSetColumn* numbers = NumberColumn(model, {12345.6, 5.5, 0, NAN, 0.001, -2000});
    STableColumnInfo info;
    info.Bind(numbers);
    info.formatKind = TABLE_FORMAT_AUTOMATIC;
    // A width of 1 is narrower than any of the texts, so no padding appears in the expected
    // values.
    info.textWidth = 1;
    info.precision = 2;
    info.exponentPrecision = 3;
    info.upperLimit = 1000;
    info.lowerLimit = 0.01;
    // Exponent form uses the exponent precision, so 1.23456 becomes 1.235; fixed form uses
    // precision 2, so 5.5 becomes 5.50. NAN gives an empty text.
    const char* expected[] = {"1.235e+04", "5.50", "0.00", "", "1.000e-03", "-2.000e+03"};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(Narrow(info.GetCellText(row)), expected[row]) << row;
    EXPECT_TRUE(info.IsExponentForm(0));
    EXPECT_FALSE(info.IsExponentForm(1));
    // Zero is below the lower limit of 0.01 but is still written in fixed form.
    EXPECT_FALSE(info.IsExponentForm(2));
    // Valid rows are 0 to 5; the row after the last gives an empty text.
    EXPECT_EQ(Narrow(info.GetCellText(6)), "");

    // Width pads on the left: 1.23e+04 has 8 characters and gets two spaces at width 10. In
    // general form precision 3 counts significant digits. Kind 7 is unknown and gives six
    // decimals, ignoring the width and precision set.
    const struct {
        DWORD kind;
        DWORD width;
        DWORD precision;
        const char* text;
    } kinds[] = {{TABLE_FORMAT_EXPONENT, 10, 2, "  1.23e+04"},
                 {TABLE_FORMAT_FIXED, 9, 1, "  12345.6"},
                 {TABLE_FORMAT_GENERAL, 1, 3, "1.23e+04"},
                 {7, 1, 1, "12345.600000"}};
    for (const auto& k : kinds) {
        info.formatKind = k.kind;
        info.textWidth = k.width;
        info.precision = k.precision;
        EXPECT_EQ(Narrow(info.GetCellText(0)), k.text) << k.kind;
        // GetCellText also leaves its result in cellText, so that field holds the text of the
        // latest call and not of a fixed row.
        EXPECT_EQ(info.cellText, info.GetCellText(0));
    }
}

TEST(TableData, StoredWidthAndPrecisionAreHeldWithinBounds) {
    // Values read from a damaged file must not build a format that prints past any buffer.
    CReportModel model;
    STableColumnInfo info;
    // In fixed form 1e300 has 301 digits before the point, the longest part of the lengths
    // expected below.
    info.Bind(NumberColumn(model, {1e300}));
    info.formatKind = TABLE_FORMAT_FIXED;
    info.textWidth = 0xFFFFFFFF;
    info.precision = 0xFFFFFFFF;
    const std::string text = Narrow(info.GetCellText(0));
    // The precision is capped at 30: 301 digits, the point and 30 decimals.
    EXPECT_EQ(text.size(), 301u + 1 + 30);
    info.textWidth = 100;
    info.precision = 0;
    // With precision 0 there is no point. The number is longer than the width, so nothing is
    // padded or cut.
    EXPECT_EQ(Narrow(info.GetCellText(0)).size(), 301u);
    info.formatKind = TABLE_FORMAT_EXPONENT;
    info.precision = 2;
    // The short exponent text is padded to 64 characters, which shows the cap on the requested
    // width of 100.
    EXPECT_EQ(Narrow(info.GetCellText(0)).size(), 64u);
}

TEST(TableData, TextCellsAndSetCellText) {
    CReportModel model;
    STableColumnInfo info;
    info.Bind(TextColumn(model, {u"a", u"b"}));
    EXPECT_EQ(Narrow(info.GetCellText(1)), "b");
    info.SetCellText(1, CStr(u"c"));
    EXPECT_EQ(Narrow(info.GetCellText(1)), "c");
    // Row 5 does not exist in a column of two values; the call is ignored and must not extend the
    // column.
    info.SetCellText(5, CStr(u"x"));
    EXPECT_EQ(info.column->GetValueCount(), 2);
    STableColumnInfo unbound;
    EXPECT_EQ(Narrow(unbound.GetCellText(0)), "");
}

TEST(TableData, MoveColumn) {
    // The target is the index after the column has been taken out: moving 0 to 2 takes A from ABCD
    // and puts it behind B and C, giving BCAD. A target past the end, such as 99, means the last
    // place. A source past the end, such as 4, changes nothing.
    const struct {
        int from;
        int to;
        const char* order;
    } cases[] = {{0, 2, "BCAD"}, {3, 1, "ADBC"}, {1, 99, "ACDB"},
                 {2, 2, "ABCD"}, {4, 0, "ABCD"}, {0, 1, "BACD"}};
    for (const auto& c : cases) {
        CReportTableData table;
        // Position 99 is past the end, so the columns are appended in the order A to D.
        for (const char16_t* caption : {u"A", u"B", u"C", u"D"})
            table.AddColumn(99, CStr(caption), nullptr);
        table.MoveColumn(c.from, c.to);
        std::string order;
        for (const std::string& caption : Captions(table))
            order += caption;
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }
}

TEST(TableData, ClearAndBuildColumns) {
    CReportModel model;
    TextColumn(model, {u"x"})->SetName(CStr(u"first"));
    NumberColumn(model, {1})->SetName(CStr(u"second"));
    CReportTableData table;
    CTableView view;
    table.AttachView(&view);
    // This column and its pending record must both be gone after the build.
    table.AddColumn(0, CStr(u"old"), nullptr);
    table.BuildColumnsFromList(model.GetColumns());
    EXPECT_EQ(Captions(table), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(table.GetColumn(1)->column, model.GetColumns().back().get());
    // Two records remain, one for each column built; the one for "old" was dropped when the
    // columns were cleared.
    EXPECT_EQ(table.GetPendingUpdates().at(REPORT_CHANGE_STRUCTURE).size(), 2u);
    table.ClearColumns();
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_TRUE(table.GetPendingUpdates().empty());
    // Clearing empties the pending records, yet the views are still told, with the code for
    // changed content.
    EXPECT_EQ(view.codes.back(), REPORT_CHANGE_CONTENT);
    table.DetachView(&view);
}

TEST(TableData, ResolveColumnsByIdAndByName) {
    CReportModel model;
    CDataSetColumn* byId = model.NewColumn();
    CDataSetColumn* named = model.NewColumn();
    named->SetName(CStr(u"named"));
    CReportTableData table;
    STableColumnInfo* first = table.AddColumn(9, CStr(), nullptr);
    // The id is set without a pointer, so the column is unbound until ResolveColumns looks it up.
    // The empty name lets the id alone decide.
    first->columnId = byId->GetId();
    STableColumnInfo* second = table.AddColumn(9, CStr(), nullptr);
    second->columnId = named->GetId();
    second->columnName = CStr(u"named");
    STableColumnInfo* wrongName = table.AddColumn(9, CStr(), nullptr);
    wrongName->columnId = named->GetId();
    // The id matches a data column but the stored name does not, so the column must stay unbound
    // rather than show other data.
    wrongName->columnName = CStr(u"other");
    CTableView view;
    table.AttachView(&view);
    table.ResolveColumns(model.GetColumns());
    EXPECT_EQ(first->column, byId);
    EXPECT_EQ(second->column, named);
    EXPECT_EQ(wrongName->column, nullptr);
    // Three records are kept, including one for the column that was not resolved, but the views
    // are told just once.
    EXPECT_EQ(table.GetPendingUpdates().at(REPORT_CHANGE_REREAD).size(), 3u);
    EXPECT_EQ(view.codes, std::vector<DWORD>{REPORT_CHANGE_REREAD});
    table.DetachView(&view);
}

TEST(TableData, ColumnWidthOnlyWhereAllowed) {
    CReportTableData table;
    STableColumnInfo* sizable = table.AddColumn(0, CStr(), nullptr);
    STableColumnInfo* fixed = table.AddColumn(1, CStr(), nullptr);
    // New columns start out sizable, so the bit has to be removed for this case.
    fixed->flags &= ~TABLE_COLUMN_SIZABLE;
    // Adding the columns left records of its own; they are dropped so that the check for an empty
    // list concerns the width alone.
    table.ClearPendingUpdates();
    CTableView view;
    table.AttachView(&view);
    table.SetColumnWidth(1, 333);
    EXPECT_EQ(fixed->displayWidth, 100u);
    EXPECT_TRUE(view.codes.empty());
    EXPECT_TRUE(table.GetPendingUpdates().empty());
    table.SetColumnWidth(0, 333);
    EXPECT_EQ(sizable->displayWidth, 333u);
    EXPECT_EQ(view.codes, std::vector<DWORD>{REPORT_CHANGE_COLUMN});
    // No column has index 7, and the call has to cope with that.
    table.SetColumnWidth(7, 1);
    table.DetachView(&view);
}

TEST(TableData, OptionSettersRaiseOnlyOnChange) {
    CReportTableData table;
    CTableView view;
    table.AttachView(&view);
    // Both options are on in a new table, so setting them again is no change and raises nothing.
    table.SetShowHeader(true);
    table.SetShowTitle(true);
    EXPECT_TRUE(view.codes.empty());
    table.SetShowHeader(false);
    table.SetOptionBit1(false);
    table.SetOptionBit2(true);
    // Header and bit 1 were switched off and bit 2 on: three changes, hence three codes, with the
    // title option left as it was.
    EXPECT_EQ(table.GetOptions(), TABLE_SHOW_TITLE | TABLE_OPTION_BIT2);
    EXPECT_EQ(view.codes.size(), 3u);
    table.SetWidth(500);
    EXPECT_EQ(view.codes.back(), REPORT_CHANGE_WIDTH);
    table.SetBodyFace(CStr(u"Arial"), 15, 0);
    // Choosing a face also switches the body style away from the default, which would otherwise
    // still apply.
    EXPECT_EQ(table.GetBodyStyle().useDefault, 0);
    EXPECT_EQ(view.codes.back(), REPORT_CHANGE_STYLE);
    table.DetachView(&view);
}

TEST(TableData, IsOptionTable) {
    CReportModel model;
    CDataSetColumn* labels = TextColumn(model, {u"a"});
    CDataSetColumn* values = TextColumn(model, {u"b"});
    CDataSetColumn* numbers = NumberColumn(model, {1});
    CReportTableData table;
    table.AddColumn(9, CStr(), labels);
    table.AddColumn(9, CStr(), values);
    EXPECT_FALSE(table.IsOptionTable());
    // The table now qualifies: header hidden and two visible columns, both bound to text. Each
    // step below breaks one condition, and the earlier state is restored before the next.
    table.SetShowHeader(false);
    EXPECT_TRUE(table.IsOptionTable());
    table.GetColumn(1)->flags &= ~TABLE_COLUMN_VISIBLE;
    EXPECT_FALSE(table.IsOptionTable());
    table.GetColumn(1)->flags |= TABLE_COLUMN_VISIBLE;
    // The pointer is replaced directly; a numeric column in second place disqualifies the table.
    table.GetColumn(1)->column = numbers;
    EXPECT_FALSE(table.IsOptionTable());
    table.GetColumn(1)->column = nullptr;
    EXPECT_FALSE(table.IsOptionTable());
    table.GetColumn(1)->column = values;
    // A third visible column is too many, even though it holds text.
    table.AddColumn(9, CStr(), values);
    EXPECT_FALSE(table.IsOptionTable());
}

TEST(TableData, XlsRowsUntilNoColumnHasAValue) {
    CReportModel model;
    CReportTableData table;
    table.SetTitle(CStr(u"Title"));
    // The backspace in the caption must come out as a space. The NAN in the second row leaves an
    // empty cell but must not end the export.
    table.AddColumn(9, CStr(u"two\blines"), NumberColumn(model, {1, NAN, 3}));
    STableColumnInfo* hidden =
        table.AddColumn(9, CStr(u"hidden"), NumberColumn(model, {1, 2, 3, 4, 5, 6, 7}));
    // The hidden column has seven values, more than any visible one. It must neither add rows nor
    // take up a sheet column, so "names" lands directly beside the first.
    hidden->flags &= ~TABLE_COLUMN_VISIBLE;
    table.AddColumn(9, CStr(u"names"), TextColumn(model, {u"a", u"b", u"c", u"d", u"e"}));
    CXlsRecorder sink;
    // Starting at row 3, the title block takes two rows, the captions are in row 5 and the data
    // runs from row 6 to row 10.
    const SXlsExtent extent = table.WriteXls(sink, 3, 1);
    EXPECT_EQ(sink.Text(3, 1), "Title");
    EXPECT_EQ(sink.Text(5, 1), "two lines");
    EXPECT_EQ(sink.Text(5, 2), "names");
    EXPECT_EQ(sink.Number(6, 1), 1);
    EXPECT_FALSE(sink.Has(7, 1));
    EXPECT_EQ(sink.Text(10, 2), "e");
    // The shorter column's cells in rows 4 and 5 stay empty.
    EXPECT_FALSE(sink.Has(9, 1));
    EXPECT_FALSE(sink.Has(10, 1));
    EXPECT_FALSE(sink.Has(11, 2));
    // Two rows for the title, one for the captions, five for the longest visible column and two
    // after the table, 10 in all.
    EXPECT_EQ(extent.rows, 2 + 1 + 5 + 2);
    EXPECT_EQ(extent.columns, 2);

    table.SetShowTitle(false);
    table.SetShowHeader(false);
    CXlsRecorder bare;
    // Without title and captions the data starts in the first row, and the extent shrinks to 5 + 2
    // = 7 rows.
    EXPECT_EQ(table.WriteXls(bare, 0, 0).rows, 5 + 2);
    EXPECT_EQ(bare.Number(0, 0), 1);
}

} // namespace
