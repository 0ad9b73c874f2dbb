// A pressure table a run cannot send is refused before Start in the running program, in every
// analysis window (analysis and reference, low and high pressure): the sample is chosen with the
// row's Browse, Start clicked, and the box names the sample and the row. Nothing reaches the
// simulated unit and the run writes nothing into the sample.
#include "tests/runs/endtoend/AnalysisRunRig.h"

#include "forms/views/MMPostErrorDlg.h"
#include "instrument/InstInitT300.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateScr.h"
#include "runs/RunStrings.h"
#include "runs/window/AnalysisWindowDesc.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <functional>

namespace NEndToEnd {
namespace {

// The channels whose last script is checked after a refusal: 4 for the low-pressure windows, 5 for
// the high-pressure ones.
constexpr UINT kLPChannel = 4;
constexpr UINT kHPChannel = 5;

// One refused table: a sample file is made with the status, its default table is changed by the
// table function, and Start is clicked in the window of the kind. The expected lines are a
// function because the sample's displayed name is only known once its file has a path.
struct SRefusalCase {
    const char* what;
    int kind;
    const char* sample;
    WORD status;
    std::function<void(CT2PressureTable&)> table;
    // The refusal's lines, given the sample's name as the box shows it.
    std::function<std::vector<CStr>(const CStr&)> lines;
};

class TableRefusalTest : public CAnalysisRunRig {
protected:
    // Null when the startup object or its physical link is of another type. The test asserts the
    // result once before its loop and then uses it unchecked.
    static CDemoPhysicalT300* Demo() {
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        return startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
    }
    // The unit's analysis window of the kind on its selection page, from the unit's menu.
    void OpenKind(int kind) {
        m_kind = kind;
        // The kind doubles as the index into the table of analysis windows, which gives the menu
        // command to send.
        Command(NAnalysisWindows::kTable[static_cast<std::size_t>(kind)].commandOffset);
        ASSERT_NE(Frame(kind), nullptr);
        ASSERT_EQ(Wizard(kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    }
    // The defaults go in first, so that the status and the table change lie on top of them. The
    // exclusive hold on the file ends on return, before the window's Browse opens the same sample.
    static void MakeSampleWithTable(const SRefusalCase& c) {
        auto sample = CreateT2Sample(SampleSpec(c.sample), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetStatus(c.status);
        c.table(sample->GetAnalysisCond()->m_pressureTable);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
};

// Built once on the first call and kept for the whole program, so the loop can hold references to
// the cases.
const std::vector<SRefusalCase>& RefusalCases() {
    static const std::vector<SRefusalCase> cases = {
        {"a low-pressure target above the limit", NAnalysisWindows::kLPAnalysis, "ABOVE.SMP", SAMPLE_NO_DATA,
         [](CT2PressureTable& table) {
             // Index 0 is the last low-pressure row, so 60 is the one low-pressure target and 1000
             // belongs to high pressure. The box counts rows from one: row 1, with 60 against a
             // limit of 50.
             table.RemoveAll();
             table.Add(CPressureEntry(60));
             table.Add(CPressureEntry(1000));
             table.SetLastLPRow(0);
         },
         [](const CStr& name) {
             return std::vector<CStr>{CStr(FormatFromResource(NRunStrings::kLowPressureRowAboveLimit) % name %
                                           1 % DT2Pressure::TextWithUnits(60) %
                                           DT2Pressure::TextWithUnits(50))};
         }},
        {"targets below the fill pressure, reference run", NAnalysisWindows::kLPReference, "FILL.SMP",
         SAMPLE_NO_DATA, [](CT2PressureTable& table) { table.SetFillPressure(5); },
         [](const CStr& name) {
             // With the fill pressure raised to 5, the default targets 2, 3 and 4 in rows 1 to 3
             // all lie below it, and each must get a line of its own.
             std::vector<CStr> lines;
             for (const auto& [row, pressure] : {std::pair{1, 2.0}, {2, 3.0}, {3, 4.0}})
                 lines.push_back(CStr(FormatFromResource(NRunStrings::kRowBelowFillPressure) % name % row %
                                      DT2Pressure::TextWithUnits(pressure) % DT2Pressure::TextWithUnits(5)));
             return lines;
         }},
        {"a table left with its one low-pressure row, as Clear leaves it", NAnalysisWindows::kHPAnalysis,
         "CLEARED.SMP", SAMPLE_LOW_PRESSURE_DATA,
         [](CT2PressureTable& table) {
             // The only row, 20, is also the last low-pressure row, so nothing is left for a
             // high-pressure run to do. The refusal names row 1.
             table.RemoveAll();
             table.Add(CPressureEntry(20));
             table.SetLastLPRow(0);
         },
         [](const CStr& name) {
             return std::vector<CStr>{CStr(FormatFromResource(NRunStrings::kNoHighPressureRows) % name % 1)};
         }},
        {"a high-pressure row below the fill pressure, reference run", NAnalysisWindows::kHPReference,
         "LOWEND.SMP", SAMPLE_LOW_PRESSURE_DATA,
         [](CT2PressureTable& table) {
             // Only the last row is changed. Its index is the count less one, and the box calls it
             // row 80, so the default table is expected to have 80 rows. Its 0.25 lies below the
             // 0.5 the box gives as fill pressure.
             table[static_cast<WORD>(table.GetCount() - 1)].m_pressure.SetValue(0.25);
         },
         [](const CStr& name) {
             return std::vector<CStr>{CStr(FormatFromResource(NRunStrings::kRowBelowFillPressure) % name %
                                           80 % DT2Pressure::TextWithUnits(0.25) %
                                           DT2Pressure::TextWithUnits(0.5))};
         }},
    };
    return cases;
}

// All cases run in one started program, one window after the other, so each pass has to close its
// box and its window before the next case begins.
TEST_F(TableRefusalTest, StartIsRefusedInWordsAndNothingIsSentOrWritten) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    ASSERT_NE(Demo(), nullptr);
    for (const SRefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(MakeSampleWithTable(c));
        ASSERT_NO_FATAL_FAILURE(OpenKind(c.kind));
        // Decides both how the sample's row is filled in and which channel of the unit is checked
        // afterwards.
        const bool hp = c.kind == NAnalysisWindows::kHPAnalysis || c.kind == NAnalysisWindows::kHPReference;
        if (hp)
            ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, c.sample, "80"));
        else
            ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, c.sample, "66.5", "1.8"));
        // The table is copied from the file after the sample is chosen and before Start, as the
        // measure for the comparison at the end. The inner block lets go of the reader before the
        // click.
        CT2PressureTable table;
        {
            const auto written = CreateT2Sample(SampleSpec(c.sample), HUB_READ);
            ASSERT_TRUE(written);
            table = written->GetAnalysisCond()->m_pressureTable;
        }
        // The refusal comes as a dialog of its own and not through the message service, so this
        // count must not move; a question put by Start would raise it.
        const std::size_t asked = messages->shown.size();

        ClickWizardButton(kStartButton);
        // The cast gives null if another kind of window is in front, so this also proves that the
        // refusal is the active window.
        auto* box = dynamic_cast<CMMPostErrorDlg*>(CWnd::GetActiveWindow());
        ASSERT_NE(box, nullptr) << "the refusal is in front";
        // The name is shortened as in the box; a full path would not be found in its text.
        const CStr name = SampleSpec(c.sample).GetCompactPath(54);
        // Each line is searched for by itself, so neither the order of the lines nor other text in
        // the box matters.
        for (const CStr& line : c.lines(name))
            EXPECT_GE(box->GetMessage().Find(line), 0) << box->GetMessage().GetNarrow() << "\nwants\n"
                                                       << line.GetNarrow();
        EXPECT_EQ(messages->shown.size(), asked) << "nothing asked, such as trimming the table";
        NPlatform::SimulateClick(box->GetDlgItem(IDOK));
        Settle();

        EXPECT_EQ(Wizard(c.kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
        EXPECT_FALSE(Wizard(c.kind).IsRunning());
        // The simulated unit is the same for every case, so an empty script here also shows that
        // the earlier refusals on this channel sent nothing.
        EXPECT_TRUE(Demo()->GetScriptEnd(hp ? kHPChannel : kLPChannel).GetLastScript().empty())
            << "a script reached the unit";
        // The masses typed went into the file at Start, as they always do; the run wrote nothing.
        const auto kept = CreateT2Sample(SampleSpec(c.sample), HUB_READ);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->GetStoredStatus(), c.status);
        EXPECT_TRUE(kept->GetAnalysisCond()->m_pressureTable.Equals(table)) << "the table as it was";
        // Zero holds for every case: the samples with the low-pressure status were given only that
        // status, never any points.
        EXPECT_EQ(kept->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 0);
        // The window closed: its side of the unit is free for the next window.
        Frame(c.kind)->SendMessage(WM_CLOSE);
        Settle();
        ASSERT_EQ(Frame(c.kind), nullptr);
    }
}

} // namespace
} // namespace NEndToEnd
