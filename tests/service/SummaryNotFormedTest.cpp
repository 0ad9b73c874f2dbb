// Summary formulas over the real statistics of recorded records: a zero divisor, a logarithm of a
// value that is not positive and a column holding a NaN each give a value that cannot be formed,
// which is shown so and never judged.
#include "SummaryTestSupport.h"
#include "core/catalogue/ScriptFamily.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/stats/Scr2DComboBoxData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace NSummaryTest;

// A NaN passes through the arithmetic that follows, so one bad record is enough to spoil a
// statistic.
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// Writes real records into the recording, judges a formula over them and reads back the rows of
// its result table. The limits are so wide that a verdict depends on whether the value could be
// formed, not on its size.
class SummaryNotFormedTest : public CSummaryFileTest {
protected:
    SummaryNotFormedTest() {
        // The statistics themselves, not the stand-in of the other summary tests.
        SetScrSummaryValueComputer(ComputeScrSummaryValue);
        CScrRptSummaryVar* mean = AddVariable(u"MeanT");
        mean->SetStat1D(0);
        // A shown variable gets a row of its own in the results, which the last test reads.
        mean->SetShown(true);
        AddVariable(u"Rise")->SetStat1D(6);
        AddVariable(u"Minutes")->SetStat1D(5);
        CScrRptSummaryVar* slope = AddVariable(u"Slope");
        slope->SetKind(CScrRptSummaryVar::kStat2D);
        slope->Get2D().xMode = CScr2DComboBoxData::X_ELAPSED;
        slope->Get2D().yVariable = 7;
        slope->SetStat2D(0);
        AddVariable(u"D\u00e9bit")->SetStat1D(4);
    }

    // Records of the recording's three values, variable 7 (the third) as given, at the times in ms.
    void Record(const std::vector<DWORD>& times, const std::vector<float>& values) {
        CScrCollTableData& table = *Data()->GetTable(0);
        // Each case starts from an empty table; otherwise the records of the case before would
        // enter its statistics.
        table.DropLoadedBlock();
        table.Clear();
        for (std::size_t i = 0; i < times.size(); ++i) {
            // Slot 0 is a placeholder for the time, and the three values follow it. values must be
            // at least as long as times.
            const float record[4] = {0, 1.f, 2.f, values[i]};
            BYTE bytes[16];
            std::memcpy(bytes, record, sizeof bytes);
            // The time is a 32-bit integer, not a float, so its bytes are copied over the first
            // slot after the floats are in place.
            std::memcpy(bytes, &times[i], 4);
            // A failed assertion here leaves Record but not the test that called it.
            ASSERT_TRUE(table.AppendRecord(bytes, 3));
        }
    }
    // Adds one more sub-report to the summary, which keeps ownership of it. The limits run from
    // -1e9 to 1e9, so a value such as 21 passes.
    CScrSummarySubRpt* Judged(const char16_t* formula) {
        CScrSummarySubRpt* subReport = AddFormula(u"Check", formula);
        subReport->SetLimit(CScrSummarySubRpt::LimitIndex(false, 0), true, -1e9, CStr());
        subReport->SetLimit(CScrSummarySubRpt::LimitIndex(true, 0), true, 1e9, CStr());
        return subReport;
    }
    Rows Results(CScrSummarySubRpt& subReport) {
        // A new report type for each call keeps the rows of earlier cases out of the result.
        CReportTypeData* type = model.AddReportType(CStr(u"page"));
        return TableRows(dynamic_cast<CReportTableData*>(
            subReport.AddSummaryResults(type, &model, nullptr, &recordings, Data())));
    }
    // The value is looked for in the second row. The size check comes first because a table that
    // was not made may have fewer rows.
    static bool SaysNotFormed(const Rows& rows) {
        return rows.size() >= 2 && rows[1].second.find(Text(kIdsSummaryValue) + " = " +
                                                       Text(kIdsSummaryNotFormed)) != std::string::npos;
    }

    CReportModel model;
};

TEST_F(SummaryNotFormedTest, ValuesThatCannotBeFormedAreShownSoAndNotJudged) {
    struct SCase {
        const char* name;
        std::vector<DWORD> times;
        std::vector<float> values;
        const char16_t* formula;
        // Whether the formula gives a number. If it does, the case must pass; if not, it must be
        // left unjudged.
        bool formed;
    };
    // MeanT - MeanT is exactly 0, which serves as the zero divisor and as the argument of the
    // logarithm. The rate that passes over 120000 ms is not formed over 20000 ms. NaN * 0 + 1 is
    // still NaN, so multiplying by zero does not hide a bad record.
    const SCase cases[] = {
        // Worth passing, so that the cases below are not vacuous.
        {"a mean", {0, 60000, 120000}, {20.f, 21.f, 22.f}, u"MeanT", true},
        {"a rate over minutes", {0, 60000, 120000}, {20.f, 21.f, 22.f}, u"Rise / Minutes * 60", true},
        {"a letter outside ASCII", {0, 60000, 120000}, {20.f, 21.f, 22.f}, u"D\u00e9bit * 2", true},
        {"a zero divisor", {0, 60000, 120000}, {20.f, 21.f, 22.f}, u"Slope / (MeanT - MeanT)", false},
        {"a rate over a recording under 31 s",
         {0, 10000, 20000},
         {20.f, 21.f, 22.f},
         u"Rise / Minutes * 60",
         false},
        {"a logarithm of 0", {0, 60000, 120000}, {20.f, 21.f, 22.f}, u"log(MeanT - MeanT)", false},
        {"a NaN in the mean", {0, 60000, 120000}, {20.f, kNaNf, 22.f}, u"MeanT", false},
        {"a NaN multiplied away", {0, 60000, 120000}, {20.f, kNaNf, 22.f}, u"MeanT * 0 + 1", false},
        {"a NaN in the slope", {0, 60000, 120000}, {20.f, kNaNf, 22.f}, u"Slope", false},
        {"a NaN in the largest value", {0, 60000, 120000}, {kNaNf, 21.f, 22.f}, u"D\u00e9bit", false},
    };
    for (const SCase& c : cases) {
        // The records must be in place before the verdict and the rows, which both compute the
        // statistics from them.
        Record(c.times, c.values);
        CScrSummarySubRpt* subReport = Judged(c.formula);
        const SScrItemVerdict verdict = subReport->GetSummaryVerdict(&recordings, Data());
        // The verdict and the table are made by separate calls, and both have to agree on whether
        // the value was formed.
        const Rows rows = Results(*subReport);
        if (c.formed) {
            // The first flag means passed.
            EXPECT_EQ(VerdictFlags(verdict), (std::vector<int>{1, 0, 0, 0})) << c.name;
            EXPECT_FALSE(SaysNotFormed(rows)) << c.name;
        } else {
            // The last flag means not evaluated. Passed and failed both stay 0, so a missing
            // number is not counted either way.
            EXPECT_EQ(VerdictFlags(verdict), (std::vector<int>{0, 0, 0, 1})) << c.name;
            EXPECT_TRUE(SaysNotFormed(rows)) << c.name << ": " << (rows.size() > 1 ? rows[1].second : "");
        }
    }
}

TEST_F(SummaryNotFormedTest, AShownVariableThatCannotBeFormedSaysSo) {
    Record({0, 60000, 120000}, {20.f, kNaNf, 22.f});
    const Rows rows = Results(*Judged(u"MeanT"));
    // Row 2 is read below, so three rows are required before going on.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2].first, Text(kIdsSummaryShownRow));
    // The name and the units are still written; only the number is replaced by the text.
    EXPECT_EQ(rows[2].second,
              "MeanT = " + Text(kIdsSummaryNotFormed) + " " +
                  CStr(static_cast<UINT>(GetScriptVariableTable(0).GetVariable(7)->secondId)).GetNarrow());
}

} // namespace
