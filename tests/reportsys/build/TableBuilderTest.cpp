/*
 * Checks the two builders that fill report tables: one makes label and value rows, the other a
 * fixed number of captioned columns. Each test makes a model, adds a report type unless the table
 * is to stay free, lets a builder create the table, and then reads the result back through the
 * table, its columns and the model. The builders get the left and right edges, so 75 and 775 give
 * the 700 units that the expected column widths are worked out from. Cell texts are compared after
 * formatting, so padding and precision count too.
 */
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Narrow(const CStr& text) {
    return text.GetNarrow();
}

// The earlier table exists only to be anchored to: the new one must hold its id in the slot above,
// with an offset of 12, and the type then has two items.
TEST(SummaryTableBuilder, MakesAnAnchoredHeaderlessTable) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
    CReportTableData* previous = type->AddTable();
    CSummaryTableBuilder builder(type, previous, CStr(u"Results"), 75, 775, &model);
    CReportTableData* table = builder.GetTable();
    EXPECT_EQ(type->GetItemCount(), 2);
    EXPECT_EQ(table->GetRect().left, 75);
    EXPECT_EQ(table->GetRect().right, 775);
    EXPECT_EQ(table->GetRect().bottom, 50);
    EXPECT_EQ(table->GetAnchor(CReportDataItemBase::kSlotAbove).id,
              static_cast<std::int32_t>(previous->GetId()));
    EXPECT_EQ(table->GetAnchor(CReportDataItemBase::kSlotAbove).offset, 12);
    EXPECT_EQ(table->GetOptions(), TABLE_SHOW_TITLE);
    EXPECT_EQ(table->GetTitle(), CStr(u"Results"));
    // The two data columns are in the model as soon as the builder exists, but the table shows
    // none until the first row is added.
    EXPECT_EQ(model.GetColumns().size(), 2u);
    EXPECT_EQ(table->GetColumnCount(), 0);

    builder.AddRow(CStr(u"Porosity"), CStr(u"12 %"));
    builder.AddYesNoRow(CStr(u"Blank"), true);
    builder.AddYesNoRowId(kIdsReportNo, false);
    // The value id 0 stands for no text, so row 3 has a label and an empty value.
    builder.AddRowIds(kIdsReportYes, 0);
    builder.AddBlankRow();
    ASSERT_EQ(table->GetColumnCount(), 2);
    EXPECT_EQ(Narrow(table->GetColumn(0)->GetCellText(0)), "Porosity");
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(0)), "12 %");
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(1)), "Yes");
    EXPECT_EQ(Narrow(table->GetColumn(0)->GetCellText(2)), "No");
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(2)), "No");
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(3)), "");
    // A blank row still stores a label, made of two spaces, and so counts as a row.
    EXPECT_EQ(Narrow(table->GetColumn(0)->GetCellText(4)), "  ");
    EXPECT_TRUE(table->IsOptionTable());
}

TEST(SummaryTableBuilder, ColumnWidthsAndAlignment) {
    // The widths are shares of 700: a ratio of 0.3 gives 210 and 490. The narrow setting overrides
    // the ratio, since 0.5 would give 350 but 43 is expected. Its two widths add up to 699,
    // because fractions are dropped from each.
    const struct {
        double split;
        bool narrow;
        bool centred;
        DWORD label;
        DWORD value;
    } cases[] = {
        {0.5, false, false, 350, 350},
        {0.3, false, false, 210, 490},
        {0.5, true, true, 43, 656},
    };
    for (const auto& c : cases) {
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"T"));
        CSummaryTableBuilder builder(type, nullptr, CStr(), 75, 775, &model);
        builder.SetLabelWidthRatio(c.split);
        builder.SetNarrow(c.narrow);
        builder.SetValueCentred(c.centred);
        builder.AddRow(CStr(u"a"), CStr(u"b"));
        CReportTableData* table = builder.GetTable();
        // With no previous table passed in, nothing is there to anchor to.
        EXPECT_TRUE(table->IsUnanchored());
        EXPECT_EQ(table->GetColumn(0)->displayWidth, c.label) << c.split;
        EXPECT_EQ(table->GetColumn(1)->displayWidth, c.value) << c.split;
        // The label stays right-aligned in every case; centring touches the value column alone.
        EXPECT_EQ(table->GetColumn(0)->flags & (TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT),
                  TABLE_COLUMN_RIGHT);
        EXPECT_EQ(table->GetColumn(1)->flags & (TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT),
                  c.centred ? TABLE_COLUMN_CENTRED : 0u);
    }
}

TEST(SummaryTableBuilder, ClearRowsKeepsTheFirstWidths) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"T"));
    CSummaryTableBuilder builder(type, nullptr, CStr(), 75, 775, &model);
    builder.SetLabelWidthRatio(0.3);
    builder.AddRow(CStr(u"a"), CStr(u"b"));
    builder.ClearRows();
    builder.SetLabelWidthRatio(0.8);
    builder.AddRow(CStr(u"c"), CStr(u"d"));
    CReportTableData* table = builder.GetTable();
    ASSERT_EQ(table->GetColumnCount(), 2);
    EXPECT_EQ(table->GetColumn(0)->displayWidth, 210u);
    EXPECT_EQ(table->GetColumn(0)->column->GetValueCount(), 1);
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(0)), "d");
}

// With the leading false the builder swaps the label for a fixed placeholder text and drops the
// title, while the value goes in unchanged.
TEST(SummaryTableBuilder, WithoutLabels) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"T"));
    CSummaryTableBuilder builder(false, type, nullptr, CStr(u"Hidden"), 75, 775, &model);
    builder.AddRow(CStr(u"label"), CStr(u"value"));
    CReportTableData* table = builder.GetTable();
    EXPECT_EQ(table->GetOptions() & TABLE_SHOW_TITLE, 0);
    EXPECT_EQ(table->GetColumn(0)->GetCellText(0), CStr(kIdsReportHiddenLabel));
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(0)), "value");
}

// Without a report type no item list owns the table, so the caller takes it over with
// TakeFreeTable(), and it must outlive the builder.
TEST(SummaryTableBuilder, FreeTableBelongsToTheCaller) {
    CReportModel model;
    std::unique_ptr<CReportTableData> kept;
    {
        CSummaryTableBuilder builder(nullptr, nullptr, CStr(u"Free"), 0, 400, &model);
        builder.AddRow(CStr(u"a"), CStr(u"b"));
        builder.SetSelectable(false);
        // The new rectangle comes after the row, so the label column keeps half of the original
        // 400, not half of the new width.
        builder.SetRect(1, 2, 300, 40);
        kept = builder.TakeFreeTable();
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetFlags() & CReportDataItemBase::kFlagMouse, 0);
    EXPECT_EQ(kept->GetRect().bottom, 40);
    EXPECT_EQ(kept->GetColumn(0)->displayWidth, 200u);
}

// An equal share of 700 is rounded down and limited to 100: eight columns get 87 (from 87.5),
// while four would get 175 and one 700, so both end at 100.
TEST(ColumnTableBuilder, CaptionedColumnsShareTheItemWidth) {
    const struct {
        WORD n;
        DWORD width;
    } cases[] = {{8, 87}, {4, 100}, {1, 100}};
    for (const auto& c : cases) {
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"T"));
        CColumnTableBuilder builder(type, nullptr, CStr(u"Data"), c.n, 75, 775, &model);
        EXPECT_EQ(builder.GetColumnCount(), c.n);
        EXPECT_EQ(model.GetColumns().size(), c.n);
        EXPECT_EQ(builder.GetTable()->GetWidth(), 700);
        EXPECT_EQ(builder.GetTable()->GetOptions(), TABLE_SHOW_HEADER | TABLE_SHOW_TITLE);
        for (int i = 0; i < c.n; ++i) {
            STableColumnInfo* info = builder.AddCell(i, CStr(u"caption"));
            EXPECT_EQ(info->displayWidth, c.width) << c.n;
            EXPECT_EQ(builder.GetColumnInfo(i), info);
        }
    }
}

// Here the leading false hides the wording but not the numbers: title and captions become a single
// space and the header option is off.
TEST(ColumnTableBuilder, ValuesAndPlaceholders) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"T"));
    CColumnTableBuilder builder(false, type, nullptr, CStr(u"Data"), 2, 75, 775, &model);
    CReportTableData* table = builder.GetTable();
    EXPECT_EQ(table->GetTitle(), CStr(u" "));
    EXPECT_EQ(table->GetOptions() & TABLE_SHOW_HEADER, 0);
    builder.AddCell(0, CStr(u"Pressure"));
    builder.AddCell(1, CStr(u"Name"));
    EXPECT_EQ(table->GetColumn(0)->caption, CStr(u" "));
    builder.AddNumber(0, 1.5);
    builder.AddNumber(0, 2.5);
    builder.AddText(1, CStr(u"x"));
    // Column 5 does not exist in a table of two, so the number must be dropped without touching
    // the other columns.
    builder.AddNumber(5, 1.0);
    // Default text width 5, precision 2.
    EXPECT_EQ(Narrow(builder.GetColumnInfo(0)->GetCellText(1)), " 2.50");
    EXPECT_EQ(Narrow(builder.GetColumnInfo(1)->GetCellText(0)), "x");
    // Clearing one column leaves its neighbour's values alone; the later call empties them all.
    builder.ClearColumn(0);
    EXPECT_EQ(builder.GetDataColumn(0)->GetValueCount(), 0);
    EXPECT_EQ(builder.GetDataColumn(1)->GetValueCount(), 1);
    builder.ClearAllColumns();
    EXPECT_EQ(builder.GetDataColumn(1)->GetValueCount(), 0);
    // Valid indexes are 0 and 1. The first one past the end yields null from both calls, not a new
    // column.
    EXPECT_EQ(builder.AddCell(2, CStr()), nullptr);
    EXPECT_EQ(builder.GetColumnInfo(2), nullptr);
}

} // namespace
