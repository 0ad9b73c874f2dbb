/*
 * Tests a whole summary section: its byte format, the copying of its variables, and the report
 * items and verdicts it produces. The byte helpers build a record field by field, independently of
 * the writer, so that reading and writing are both checked against a fixed layout. The other tests
 * mostly start from a demonstration summary with one passing and one warning sub-report, and add
 * hidden or unjudged ones to see which are left out. Variable values are the ones put in `given`,
 * except where a test swaps the value computer for a moment.
 */
#include "SummaryTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/style/ReportFontStyle.h"
#include "service/sections/ScrRptList.h"
#include "service/summary/ScrSummaryStrings.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace NSummaryTest;
using SubRpt = CScrSummarySubRpt;

// Copies the verdicts into a vector, so they can be indexed and outlive a temporary section
// verdict passed in by the caller.
std::vector<SScrItemVerdict> VerdictList(const SScrSectionVerdict& verdicts) {
    return {verdicts.GetItems().begin(), verdicts.GetItems().end()};
}

// Lists the items in report order. The pointers stay owned by the report type and are valid while
// it keeps the items.
std::vector<const CReportDataItemBase*> SummaryItems(const CReportTypeData& type) {
    std::vector<const CReportDataItemBase*> items;
    for (const CReportItemEntry& entry : type.GetItems())
        items.push_back(entry.GetItem());
    return items;
}

// A variable (version 1) written field by field.
std::string SummaryVariableBytes(const CStr& recording, const CStr& name, const CStr& label, int kind,
                                 int copies) {
    // Both the 1D and the 2D settings are written whatever the kind is. The 1D block holds
    // variable 7 and a window of 15 minutes; the 2D block holds x mode 2, x variable 3, y variable
    // 7 and the range 0.5 to 30. After the kind and the copy count come the chosen statistics, 6
    // for 1D and 14 for 2D.
    CRecordBytes bytes;
    bytes.U8(1).Text(recording).Text(name).Text(label).U16(2).U16(1);
    bytes.U8(1).U16(7).U16(15).U16(0);
    bytes.U8(1).U16(2).U16(3).U16(7).U16(1).F64(0.5).F64(30.0).U16(0).U16(1);
    bytes.Raw(SummaryLe32(static_cast<std::uint32_t>(kind)))
        .Raw(SummaryLe32(static_cast<std::uint32_t>(copies)));
    bytes.U16(6).U16(14);
    return bytes.Str();
}

// A sub-report (version 2, variant 0: two conditions) written field by field.
std::string SummarySubRptBytes(const CStr& title, const CStr& formula, WORD mode) {
    CRecordBytes bytes;
    bytes.U8(2).Text(title).Text(title).Text(formula).Text(CStr(u"C")).U16(4);
    // The four slots are the lower limits of conditions 0 and 1, then the upper limits of both.
    // Here condition 0 is on, with 19 and 21.
    for (int on : {1, 0, 1, 0})
        bytes.U16(on);
    for (double value : {19.0, 0.0, 21.0, 0.0})
        bytes.F64(value);
    // The third message is in the slot of the upper limit of condition 0.
    bytes.Text(CStr()).Text(CStr()).Text(CStr(u"too hot")).Text(CStr());
    bytes.Raw(SummaryLe32(0)).U8(1).U16(mode).U16(0).U16(2);
    return bytes.Str();
}

// Both counts stand ahead of the two lists and are passed apart from the bytes in rest, so a test
// can claim more entries than there are.
std::string SummaryBytes(const CStr& title, std::uint32_t variables, std::uint32_t subReports,
                         const std::string& rest) {
    return CRecordBytes()
        .U8(1)
        .Text(title)
        .U8(1)
        .Raw(SummaryLe32(variables))
        .Raw(SummaryLe32(subReports))
        .Raw(rest)
        .Str();
}

// Holds the demonstration summary and the report model that the items are added to.
class SummarySectionTest : public CSummaryFileTest {
protected:
    // The demonstration summary: the mean temperature within 19 to 21, and its drift per hour with a
    // warning above 1.
    void MakeDemonstrationSummary() {
        summary.SetTitle(CStr(u"Summary"));
        AddVariable(u"MeanT");
        CScrRptSummaryVar* slope = AddVariable(u"Slope");
        slope->SetKind(CScrRptSummaryVar::kStat2D);
        slope->Get2D().yVariable = 7;
        CScrSummarySubRpt* temperature = AddFormula(u"Temperature", u"MeanT");
        // Condition 0 decides between pass and fail, and condition 1 below raises a warning.
        temperature->SetLimit(SubRpt::LimitIndex(false, 0), true, 19.0);
        temperature->SetLimit(SubRpt::LimitIndex(true, 0), true, 21.0);
        CScrSummarySubRpt* drift = AddFormula(u"Drift per hour", u"Slope * 60");
        drift->SetLimit(SubRpt::LimitIndex(true, 1), true, 1.0, CStr(u"drifting"));
        // 20.2995 lies within 19 to 21 and passes. The drift is 0.06 * 60 = 3.6, above 1, and
        // gives the warning.
        given.Set("MeanT", 20.2995);
        given.Set("Slope", 0.06);
    }
    // Shows the sub-report only when the step result is met. The test data starts without such a
    // result, so the sub-report is hidden until a test sets one.
    static void HideUnlessMet(CScrSummarySubRpt& subReport) {
        subReport.GetShowIf().SetMode(0);
        subReport.GetShowIf().GetFlags()[0] = CScrShowIfData::kMet;
    }

    CReportModel model;
};

TEST_F(SummarySectionTest, Version1ReadsItsVariablesAndSubReportsInOrderAndRoundTrips) {
    const std::string bytes =
        SummaryBytes(CStr(u"Checks"), 2, 2,
                     SummaryVariableBytes(CStr(u"Readings"), CStr(u"MeanT"), CStr(u"Mean"), 0, 0) +
                         SummaryVariableBytes(CStr(u"Soak"), CStr(u"Slope"), CStr(), 1, 2) +
                         SummarySubRptBytes(CStr(u"Temperature"), CStr(u"MeanT"), 1) +
                         SummarySubRptBytes(CStr(u"Drift"), CStr(u"Slope * 60"), 0));
    CScrRptSummary read(0);
    // ReadRecord gives 0 on failure.
    ASSERT_NE(ReadRecord(read, bytes), 0);
    EXPECT_EQ(read.GetTitle(), CStr(u"Checks"));
    EXPECT_TRUE(read.IsEnabled());
    ASSERT_EQ(read.GetVariables().size(), 2u);
    ASSERT_EQ(read.GetSubReports().size(), 2u);
    const CScrRptSummaryVar& mean = *read.GetVariables()[0];
    const CScrRptSummaryVar& slope = *read.GetVariables()[1];
    EXPECT_EQ(mean.GetName(), CStr(u"MeanT"));
    EXPECT_EQ(mean.GetLabel(), CStr(u"Mean"));
    EXPECT_EQ(mean.GetRecordingName(), CStr(u"Readings"));
    EXPECT_EQ(mean.GetDecimals(), 2);
    EXPECT_TRUE(mean.IsShown());
    EXPECT_EQ(mean.Get1D().variable, 7);
    EXPECT_EQ(mean.Get1D().windowMinutes, 15);
    EXPECT_EQ(mean.GetStat1D(), 6);
    EXPECT_EQ(mean.GetStat2D(), 14);
    EXPECT_EQ(slope.GetKind(), CScrRptSummaryVar::kStat2D);
    EXPECT_EQ(slope.GetCopyCount(), 2);
    // The 2D settings of the second variable are compared one by one with the values written,
    // since two swapped fields would still survive the round trip below.
    EXPECT_EQ(slope.GetXMode(), 2);
    EXPECT_EQ(*slope.GetXVariable(), 3);
    EXPECT_EQ(*slope.GetYVariable(), 7);
    EXPECT_EQ(slope.IsRangeRestricted(), 1);
    EXPECT_EQ(slope.GetRangeMin(), 0.5);
    EXPECT_EQ(slope.GetRangeMax(), 30.0);
    EXPECT_EQ(slope.Get2D().yUnitChoice, 1);
    EXPECT_EQ(read.GetSubReports()[0]->GetTitleText(), CStr(u"Temperature"));
    EXPECT_EQ(read.GetSubReports()[1]->GetFormula(), CStr(u"Slope * 60"));
    EXPECT_EQ(read.GetSubReports()[1]->GetShowIf().GetMode(), 0);
    EXPECT_EQ(read.GetSubReports()[0]->GetLimitMessage(SubRpt::LimitIndex(true, 0)), CStr(u"too hot"));
    // The parts must point back to the summary that was read, not to some other object.
    EXPECT_EQ(read.GetSubReports()[0]->GetOwner(), &read);
    EXPECT_EQ(mean.GetOwner(), &read);
    // Writing gives back the same bytes, so nothing was dropped or changed in reading.
    EXPECT_EQ(WriteRecord(read), bytes);
    // The computed size has to match the written length, for the section and for a single
    // variable.
    EXPECT_EQ(read.GetSize(), bytes.size());
    EXPECT_EQ(mean.GetSize(),
              SummaryVariableBytes(CStr(u"Readings"), CStr(u"MeanT"), CStr(u"Mean"), 0, 0).size());
}

TEST_F(SummarySectionTest, EveryCutAndEveryImpossibleCountFailsAndLeavesAnEmptySummary) {
    const std::string bytes =
        SummaryBytes(CStr(u"Checks"), 1, 1,
                     SummaryVariableBytes(CStr(u"Readings"), CStr(u"MeanT"), CStr(), 0, 0) +
                         SummarySubRptBytes(CStr(u"Temperature"), CStr(u"MeanT"), 1));
    // Every shorter prefix is tried, from no bytes at all up to one byte short of the full record.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CScrRptSummary partial(0);
        // The summary is filled first, so that the checks below show a failed read clearing old
        // content instead of leaving it.
        partial.SetTitle(CStr(u"before"));
        partial.AddVariable();
        partial.AddSubReport();
        EXPECT_EQ(ReadRecord(partial, bytes.substr(0, cut)), 0) << cut;
        // A failed read puts the default title back.
        EXPECT_EQ(partial.GetTitle(), CStr(kIdsSummaryTitle)) << cut;
        EXPECT_TRUE(partial.GetVariables().empty()) << cut;
        EXPECT_TRUE(partial.GetSubReports().empty()) << cut;
    }
    struct SCase {
        std::uint32_t variables;
        std::uint32_t subReports;
    };
    // Exactly one variable and one sub-report. With counts 2 and 1 the sub-report's bytes are
    // taken for a second variable; with 1 and 2 the bytes run out before the second sub-report.
    // 4000000000 does not fit a signed 32-bit number.
    const std::string body = SummaryVariableBytes(CStr(u"Readings"), CStr(u"MeanT"), CStr(), 0, 0) +
                             SummarySubRptBytes(CStr(u"Temperature"), CStr(u"MeanT"), 1);
    // Counts that the bytes left cannot hold, and counts that run into the other list's bytes.
    for (const SCase& c : {SCase{4000000000u, 0}, SCase{0, 4000000000u}, SCase{4000000000u, 4000000000u},
                           SCase{2, 1}, SCase{1, 2}}) {
        CScrRptSummary summaryRead(0);
        EXPECT_EQ(ReadRecord(summaryRead, SummaryBytes(CStr(u"Checks"), c.variables, c.subReports, body)), 0)
            << c.variables << " " << c.subReports;
        EXPECT_TRUE(summaryRead.GetVariables().empty());
        EXPECT_TRUE(summaryRead.GetSubReports().empty());
    }
    // The same bytes with version 2 in front: a version newer than the reader knows is refused
    // even though the rest is intact.
    CScrRptSummary newer(0);
    EXPECT_EQ(ReadRecord(newer, std::string(1, '\2') + bytes.substr(1)), 0);
}

TEST_F(SummarySectionTest, CopiesOfAVariableAreNumberedAlsoAfterTheTestIsReopened) {
    CScrRptSummaryVar* flow = AddVariable(u"Flow");
    flow->SetLabel(CStr(u"Gas flow"));
    flow->SetShown(true);
    flow->Get1D().windowMinutes = 5;
    // Cloning changes the source: it raises the source's copy count, and the new number becomes
    // the suffix of the name and the label.
    CScrRptSummaryVar* first = summary.AddVariable(flow->Clone());
    CScrRptSummaryVar* second = summary.AddVariable(flow->Clone());
    EXPECT_EQ(flow->GetCopyCount(), 2);
    EXPECT_EQ(first->GetName(), CStr(u"Flow-Copy1"));
    EXPECT_EQ(first->GetLabel(), CStr(u"Gas flow-Copy1"));
    EXPECT_EQ(second->GetName(), CStr(u"Flow-Copy2"));
    EXPECT_EQ(second->GetLabel(), CStr(u"Gas flow-Copy2"));
    // The copy starts its own count at 0 instead of taking over that of its source.
    EXPECT_EQ(first->GetCopyCount(), 0);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->Get1D().windowMinutes, 5);
    // The suffix is added to the full name of the source, and the count of first is now 1.
    summary.AddVariable(first->Clone());
    EXPECT_EQ(summary.GetVariables().back()->GetName(), CStr(u"Flow-Copy1-Copy1"));
    CScrRptSummaryVar* unlabelled = AddVariable(u"Bare");
    // An empty label is not replaced by the name; the copy's label is the bare suffix.
    unlabelled->SetLabel(CStr());
    EXPECT_EQ(unlabelled->Clone()->GetLabel(), CStr(u"-Copy1"));

    // Saved and reopened, the counts go on.
    const std::string bytes = WriteRecord(summary);
    CScrRptSummary reopened(0);
    ASSERT_NE(ReadRecord(reopened, bytes), 0);
    ASSERT_EQ(reopened.GetVariables().size(), summary.GetVariables().size());
    CScrRptSummaryVar& again = *reopened.GetVariables()[0];
    // The count is read before the next Clone, which raises it to 3.
    EXPECT_EQ(again.GetCopyCount(), 2);
    EXPECT_EQ(again.Clone()->GetName(), CStr(u"Flow-Copy3"));
    // The first copy was copied once before the save.
    EXPECT_EQ(reopened.GetVariables()[1]->Clone()->GetName(), CStr(u"Flow-Copy1-Copy2"));
}

TEST_F(SummarySectionTest, TheUnitsOfAVariableFollowItsKind) {
    const SScrVariableDesc* seven = GetScriptVariableTable(0).GetVariable(7);
    const SScrVariableDesc* three = GetScriptVariableTable(0).GetVariable(3);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(three, nullptr);
    const CStr units7(static_cast<UINT>(seven->secondId));
    const CStr units3(static_cast<UINT>(three->secondId));
    CScrRptSummaryVar* variable = AddVariable(u"V");
    // Only the printed units are tested here; the unit choice is set to show that it has no
    // influence.
    variable->Get1D().unitChoice = 1;
    EXPECT_EQ(variable->GetUnitsText(), units7) << "the chosen unit does not change it";
    variable->SetKind(CScrRptSummaryVar::kStat2D);
    variable->Get2D().yVariable = 7;
    // Both time modes give units per minute, since x is counted in minutes either way.
    for (WORD mode : {CScr2DComboBoxData::X_TIME, CScr2DComboBoxData::X_ELAPSED}) {
        variable->Get2D().xMode = mode;
        EXPECT_EQ(variable->GetUnitsText(), CStr(CStr(units7, u"/"), CStr(kIdsSummaryMinutes)));
    }
    // With a variable on x the divisor becomes that variable's own units.
    variable->Get2D().xMode = CScr2DComboBoxData::X_VARIABLE;
    variable->Get2D().xVariable = 3;
    EXPECT_EQ(variable->GetUnitsText(), CStr(CStr(units7, u"/"), units3));
    // An unknown kind has no units and gives an empty text.
    variable->SetKind(5);
    EXPECT_TRUE(variable->GetUnitsText().IsEmpty());
}

TEST_F(SummarySectionTest, ASummaryWithoutShownSubReportsIsLeftOut) {
    // Without sub-reports there is nothing to show, so the section does not count as shown.
    EXPECT_FALSE(summary.HasShownItems(Data())) << "no sub-reports";
    AddVariable(u"MeanT");
    HideUnlessMet(*AddFormula(u"A", u"MeanT"));
    HideUnlessMet(*AddFormula(u"B", u"MeanT"));
    EXPECT_FALSE(summary.HasShownItems(Data())) << "all hidden";
    // With the step result met, both hidden sub-reports appear. One shown sub-report would be
    // enough for the section.
    Data()->SetStepResult(0, 1);
    EXPECT_TRUE(summary.HasShownItems(Data()));
}

TEST_F(SummarySectionTest, TheResultsAreTheHeadingThenEveryShownSubReportOverTheFirstRecording) {
    MakeDemonstrationSummary();
    HideUnlessMet(*AddFormula(u"Hidden", u"MeanT"));
    CReportTypeData* type = model.AddReportType(CStr(u"page"));
    // An item already in the report, to check that the results go in directly after it.
    CReportTextData* before = type->AddText();
    // Returns the last item added, so that a caller can place the next section behind it.
    CReportDataItemBase* last = summary.AddResultItems(type, &model, before, &recordings, Data(), doc->log);
    const auto items = SummaryItems(*type);
    ASSERT_EQ(items.size(), 4u) << "the item before, the heading and the two shown sub-reports";
    const auto* heading = dynamic_cast<const CReportTextData*>(items[1]);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetText(), CStr(u"Summary"));
    EXPECT_EQ(heading->GetFont().style.size, 18);
    EXPECT_NE(heading->GetFont().style.effects & REPORT_FONT_BOLD, 0);
    EXPECT_FALSE(heading->IsUnanchored());
    const auto* temperature = dynamic_cast<const CReportTableData*>(items[2]);
    const auto* drift = dynamic_cast<const CReportTableData*>(items[3]);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(temperature->GetTitle(), CStr(u"Temperature"));
    EXPECT_EQ(drift->GetTitle(), CStr(u"Drift per hour"));
    EXPECT_EQ(last, items[3]);
    const Rows driftRows = TableRows(drift);
    ASSERT_GE(driftRows.size(), 2u);
    EXPECT_EQ(driftRows[1].first, "Drift per hour:");
    // A search that may match only at position 0 tests the start of the text: the warning's
    // message comes first, then the value 0.06 * 60 with nine decimals.
    EXPECT_EQ(driftRows[1].second.rfind("drifting,\n" + Text(kIdsSummaryValue) + " = 3.600000000", 0), 0u)
        << driftRows[1].second;
    // One reference is left, the document's own, so the section released the log after use.
    EXPECT_EQ(doc->log.use_count(), 1) << "the section keeps no copy of the log";

    // Without recording definitions, or without data, nothing is added.
    CScrNamedValues none(0);
    CReportTypeData* empty = model.AddReportType(CStr(u"empty"));
    EXPECT_EQ(summary.AddResultItems(empty, &model, nullptr, &none, Data(), nullptr), nullptr);
    EXPECT_EQ(summary.AddResultItems(empty, &model, nullptr, nullptr, Data(), nullptr), nullptr);
    EXPECT_EQ(summary.AddResultItems(empty, &model, nullptr, &recordings, nullptr, nullptr), nullptr);
    EXPECT_TRUE(empty->GetItems().empty());
}

TEST_F(SummarySectionTest, TheVerdictsAreThoseOfTheShownSubReportsThatJudge) {
    MakeDemonstrationSummary();
    // Has no limits, so it is shown but gives no verdict.
    AddFormula(u"Unjudged", u"MeanT");
    // Its value could not be formed, so it would add a not-evaluated verdict if hidden sub-reports
    // were looked at.
    HideUnlessMet(*AddFormula(u"Hidden", u"MeanT / 0 + 1e308 * 10"));
    const SScrSectionVerdict section = summary.GetVerdicts(&recordings, Data());
    EXPECT_EQ(section.GetTitle(), CStr(u"Summary"));
    const auto verdicts = VerdictList(section);
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0].GetText(), CStr(u"Temperature"));
    EXPECT_EQ(VerdictFlags(verdicts[0]), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(verdicts[1].GetText(), CStr(u"Drift per hour"));
    // The third flag is the warning: 3.6 is above 1, and no limit of condition 0 is set.
    EXPECT_EQ(VerdictFlags(verdicts[1]), (std::vector<int>{0, 0, 1, 0}));

    // No recording definitions: one not-evaluated verdict under the title.
    CScrNamedValues none(0);
    // The section verdict is a temporary here, so its items are copied out before it goes away.
    const auto without = VerdictList(summary.GetVerdicts(&none, Data()));
    ASSERT_EQ(without.size(), 1u);
    EXPECT_EQ(without[0].GetText(), CStr(u"Summary"));
    EXPECT_EQ(VerdictFlags(without[0]), (std::vector<int>{0, 0, 0, 1}));

    // Variables that cannot be formed leave every shown sub-report not evaluated.
    SetScrSummaryValueComputer([](const CScrRptSummaryVar&, const CScrNamedEntry&, CScrCollTableData&) {
        // A default-constructed value counts as not formed.
        return SScrSummaryValue{};
    });
    const SScrSectionVerdict unformed = summary.GetVerdicts(&recordings, Data());
    // The computer is shared by later evaluations, so the usual one goes back at once, ahead of an
    // assertion that could leave the test early.
    SetScrSummaryValueComputer(AnswerGivenSummaryValue);
    // Three instead of two: the sub-report without limits now reports too, because its value is
    // missing. The hidden one is still left out.
    ASSERT_EQ(unformed.GetItems().size(), 3u);
    for (const SScrItemVerdict& verdict : unformed.GetItems())
        EXPECT_EQ(VerdictFlags(verdict), (std::vector<int>{0, 0, 0, 1})) << verdict.GetText().GetNarrow();
}

TEST_F(SummarySectionTest, TheListingNamesTheSectionThenListsEverySubReport) {
    MakeDemonstrationSummary();
    // A disabled section is still listed, with "no" in its enabled row.
    summary.SetEnabled(false);
    CReportTypeData* type = model.AddReportType(CStr(u"settings"));
    CReportDataItemBase* last = summary.AddReportItems(type, &model, nullptr);
    const auto items = SummaryItems(*type);
    // One heading table for the section, then one table for each of the two sub-reports.
    ASSERT_EQ(items.size(), 3u);
    const auto* head = dynamic_cast<const CReportTableData*>(items[0]);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetTitle(), CStr(u"Name: Summary"));
    EXPECT_EQ(TableRows(head), (Rows{{Text(kIdsSummaryEnabledRow), Text(kIdsReportNo)}}));
    EXPECT_EQ(dynamic_cast<const CReportTableData&>(*items[1]).GetTitle(), CStr(u"Temperature"));
    EXPECT_EQ(dynamic_cast<const CReportTableData&>(*items[2]).GetTitle(), CStr(u"Drift per hour"));
    EXPECT_EQ(last, items[2]);
}

TEST_F(SummarySectionTest, TheSummaryIsSectionKind2OfTheReportListAndClonesWhole) {
    MakeDemonstrationSummary();
    // The factory makes the section from its kind number, as is needed when a list is read back.
    std::unique_ptr<CScrRpt> made = MakeScrRpt(CScrRpt::KIND_SUMMARY, 0);
    ASSERT_NE(dynamic_cast<CScrRptSummary*>(made.get()), nullptr);
    EXPECT_TRUE(made->HasEditor()) << "a new summary is edited at once";
    CStr name;
    EXPECT_EQ(made->GetName(name), CStr(kIdsSummaryTitle));

    std::unique_ptr<CScrRpt> copy = summary.Clone();
    auto* cloned = dynamic_cast<CScrRptSummary*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    ASSERT_EQ(cloned->GetVariables().size(), 2u);
    ASSERT_EQ(cloned->GetSubReports().size(), 2u);
    // The clone has variables of its own, so editing one summary does not change the other.
    EXPECT_NE(cloned->GetVariables()[0].get(), summary.GetVariables()[0].get());
    // The copied parts must name the clone as their owner; pointing at the original would leave
    // them dangling once it is gone.
    EXPECT_EQ(cloned->GetSubReports()[1]->GetOwner(), cloned);
    EXPECT_EQ(WriteRecord(*cloned), WriteRecord(summary));

    CScrRptList list(0);
    // The list takes over the clone and `copy` is empty from here on.
    list.InsertAt(std::move(copy), 0);
    const std::string bytes = WriteRecord(list);
    CScrRptList back(0);
    ASSERT_NE(ReadRecord(back, bytes), 0);
    ASSERT_EQ(back.GetCount(), 1u);
    // The cast shows that the list stored the kind with the section and made the right class
    // again.
    auto* read = dynamic_cast<CScrRptSummary*>(back.GetAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSubReports()[1]->GetTitleText(), CStr(u"Drift per hour"));
    // The list also writes back the same bytes, including what it stores around the section.
    EXPECT_EQ(WriteRecord(back), bytes);
}

} // namespace
