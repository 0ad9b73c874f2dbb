/*
 * Tests the report table made from a step list. AddStepTable turns the steps into two string
 * columns, the step number and the list text, for a report type that belongs to the fixture's
 * model. Cells then joins the two columns into rows, so that a whole table can be compared at
 * once.
 */
#include "ScriptTestSupport.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrStepFamily.h"

#include <gtest/gtest.h>

namespace {

class ScrStepTableTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStepPrototypesT300(); }

    // The cells of the table, row by row.
    static std::vector<std::vector<std::u16string>> Cells(CColumnTableBuilder& table) {
        std::vector<std::vector<std::u16string>> rows;
        const auto& numbers = table.GetDataColumn(0)->GetStrings();
        const auto& texts = table.GetDataColumn(1)->GetStrings();
        // The columns are stored apart, so rows are formed by index and the shorter column limits
        // them.
        for (std::size_t r = 0; r < numbers.size() && r < texts.size(); ++r)
            rows.push_back({numbers[r].Value(), texts[r].Value()});
        return rows;
    }

    CReportModel model;
    // Initialised from model, so it must stay declared after it.
    CReportTypeData* type = model.AddReportType(CStr(u"Script"));
};

TEST_F(ScrStepTableTest, OneRowPerStepWithItsNumberAndListText) {
    CScrAnlScript list;
    auto repeat = NScriptTest::RepeatTimes(3);
    auto end = repeat->CreateEndStep();
    list.InsertAt(std::move(repeat), 0);
    auto wait = NScriptTest::WaitSeconds(10);
    list.InsertAt(std::move(wait), 1);
    list.InsertAt(std::move(end), 2);
    auto table = list.AddStepTable(type, nullptr, &model);
    // Numbers in the table count from 1, while the list's own indices count from 0.
    EXPECT_EQ(Cells(*table), (std::vector<std::vector<std::u16string>>{
                                 {u"1", u"Repeat 3 times"}, {u"2", u"Wait 10.00 s"}, {u"3", u"End repeat"}}));
    ASSERT_NE(table->GetColumnInfo(0), nullptr);
    EXPECT_EQ(table->GetColumnInfo(0)->caption, CStr(2094u));
    EXPECT_EQ(table->GetColumnInfo(1)->caption, CStr(2095u));
    EXPECT_EQ(table->GetColumnInfo(0)->displayWidth, 100u);
    EXPECT_EQ(table->GetColumnInfo(1)->displayWidth, 600u);
}

TEST_F(ScrStepTableTest, AnEmptyListGivesOneEmptyRow) {
    CScrAnlScript list;
    auto table = list.AddStepTable(type, nullptr, &model);
    // A list without steps still yields a row, with both cells blank, rather than a table of no
    // rows.
    EXPECT_EQ(Cells(*table), (std::vector<std::vector<std::u16string>>{{u"", u""}}));
}

} // namespace
