// A slot's interactive page over sample A in its own sample window: the panes a script's graphs and
// summary fill or the messages in their place, one run of the script when the page opens, a dragged
// range that runs the script once on its release and is kept in the slot, and what closing the page
// and releasing the sample leave.
#include "tests/hgreports/models/SampleWindow.h"
#include "tests/hgreports/summary/SummarySamples.h"
#include "tests/support/TempHome.h"
#include "tests/udr/hgporo/UDRSampleFixture.h"
#include "tests/udr/run/ScriptTestSupport.h"

#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "link/DT2Pressure.h"
#include "platform/runtime/TextCodec.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTextData.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/hgporo/UDRHgPoroInteractiveEdit.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace NScriptTest;
using NHgPoro::CUDRHgPoroInteractiveEdit;
using NHgPoro::CUDRType;

namespace {

CStr WideOf(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}

// The table's rows as "label|value" texts.
std::vector<std::string> RowsOf(const CReportOptionsTable* table) {
    std::vector<std::string> rows;
    if (!table)
        return rows;
    const NSummaryTest::STable read = NSummaryTest::ReadTable(*table->GetTable());
    for (const auto& row : read.rows) {
        std::string text;
        for (const auto& cell : row)
            text += (text.empty() ? "" : "|") + cell;
        rows.push_back(text);
    }
    return rows;
}

std::string GraphTitle(CInteractive& page, int position) {
    CReportGraphData* graph = page.GetGraphItem(position);
    return graph && graph->GetTitleItem() ? graph->GetTitleItem()->GetText().GetNarrow() : std::string();
}

class UDRInteractive : public CUDRSampleFixture {
protected:
    ~UDRInteractive() override { m_window.Close(); }

    // The counting file's path: each run of the script adds one character.
    std::string RunsFile() const { return m_home.Path() + "/runs.txt"; }
    std::size_t Runs() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(RunsFile(), error);
        return error ? 0 : static_cast<std::size_t>(size);
    }
    // The script with graphs graphs and, when summary, a summary of the point count, in slot 2.
    std::string Script(int graphs, bool summary) const {
        std::string text = "p, v = intrusion()\n";
        for (int g = 0; g < graphs; ++g)
            text += "graph('Graph " + std::to_string(g + 1) + "', 'p', 'v')\ngraph.add('c', p, v)\n";
        if (summary)
            text += "summary('Counts').add('Range', ['points', 'first'], [str(len(p)), repr(p[0])])\n";
        text += "open(r'" + RunsFile() + "', 'a').write('x')\n";
        return text;
    }
    CT2Sample* OpenSampleA(const std::string& script, const std::string& name = "a.smp") {
        m_window.Close();
        WriteSample(name, NSummaryTest::SampleA, [&](CT2Sample& sample) {
            SummaryOf(sample)->SetEnabled(1);
            CUDRType* item = ItemOf(sample);
            ASSERT_NE(item, nullptr);
            item->SetEnabled(1);
            const int id = item->GetScripts().Add(WideOf("counts"), WideOf(script));
            for (int slot : {0, 1}) {
                item->GetConfig(slot).hasScript = 1;
                item->GetConfig(slot).scriptId = id;
            }
            item->GetConfig(1).name = WideOf("Counts");
        });
        CScriptApprovals::Instance().Approve(WideOf(script), WideOf("counts"));
        return m_window.Open(Spec(name));
    }
    CUDRHgPoroInteractiveEdit* OpenPage(CT2Sample& sample, int slot) {
        CUDRType* item = ItemOf(sample);
        if (!item || !item->OpenInteractiveEditor(m_window.container, sample.GetHub(), &sample, slot))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return dynamic_cast<CUDRHgPoroInteractiveEdit*>(
            m_window.container->FindPageByTemplate(static_cast<int>(IDD_UDR_INTERACTIVE)));
    }
    static bool ShowsMessage(CUDRHgPoroInteractiveEdit& page, int position, UINT id) {
        const std::vector<std::string> rows = RowsOf(page.GetTablePane(position));
        const std::string expected = CStr(id).GetNarrow();
        for (const std::string& row : rows) {
            if (row.find(expected) != std::string::npos)
                return page.GetTablePaneWindow(position) && page.GetTablePaneWindow(position)->GetSafeHwnd();
        }
        return false;
    }

    CTempHome m_home;
    CScriptDialogRunner m_dialogs;
    CSampleWindow m_window;
};

TEST_F(UDRInteractive, AScriptWithoutGraphsOrSummaryShowsTheMessages) {
    CT2Sample* sample = OpenSampleA(Script(0, false));
    ASSERT_NE(sample, nullptr);
    CUDRHgPoroInteractiveEdit* page = OpenPage(*sample, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(ShowsMessage(*page, 0, IDS_UDR_NO_GRAPH));
    EXPECT_TRUE(ShowsMessage(*page, 2, IDS_UDR_NO_GRAPH));
    EXPECT_TRUE(ShowsMessage(*page, 1, IDS_UDR_NO_SUMMARY));
    EXPECT_EQ(page->GetGraphWindow(0), nullptr);
    EXPECT_EQ(page->GetTopTable(), nullptr);
    EXPECT_NE(page->GetRangeWindow(3), nullptr);
    EXPECT_FALSE(page->IsLive(3));
}

TEST_F(UDRInteractive, GraphsAndTheFirstSummarySectionFillTheirPanes) {
    for (int graphs : {1, 2}) {
        SCOPED_TRACE(graphs);
        CT2Sample* sample = OpenSampleA(Script(graphs, true), "graphs" + std::to_string(graphs) + ".smp");
        ASSERT_NE(sample, nullptr);
        CUDRHgPoroInteractiveEdit* page = OpenPage(*sample, 1);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->GetGraphItem(0), nullptr);
        // The run puts the slot's job title in front of the script's.
        EXPECT_EQ(GraphTitle(*page, 0), "Counts : Graph 1");
        ASSERT_EQ(page->GetGraphItem(0)->GetCurveCount(), 1);
        EXPECT_FALSE(page->GetGraphItem(0)->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers().empty());
        if (graphs == 2) {
            ASSERT_NE(page->GetGraphItem(2), nullptr);
            EXPECT_EQ(GraphTitle(*page, 2), "Counts : Graph 2");
            EXPECT_EQ(page->GetTablePane(2), nullptr);
        } else {
            EXPECT_EQ(page->GetGraphItem(2), nullptr);
            EXPECT_TRUE(ShowsMessage(*page, 2, IDS_UDR_NO_GRAPH));
        }
        ASSERT_NE(page->GetTopTable(), nullptr);
        const std::vector<std::string> rows = RowsOf(page->GetTopTable());
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].substr(0, 7), "points|");
        EXPECT_EQ(page->GetTablePane(1), nullptr);
        if (graphs == 2) {
            // The window still shows its first page beside this one: the page alone, at a window's size.
            page->MoveWindow(0, 0, 1100, 720, TRUE);
            CSampleWindow::Picture(*page, "udr_interactive_page.png");
        }
    }
}

TEST_F(UDRInteractive, OpeningThePageRunsTheScriptOnce) {
    CT2Sample* sample = OpenSampleA(Script(2, true));
    ASSERT_NE(sample, nullptr);
    const std::size_t runs = Runs();
    CUDRHgPoroInteractiveEdit* page = OpenPage(*sample, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Runs(), runs + 1);
    // That one run fills every pane.
    EXPECT_EQ(GraphTitle(*page, 0), "Counts : Graph 1");
    EXPECT_EQ(GraphTitle(*page, 2), "Counts : Graph 2");
    const std::vector<std::string> rows = RowsOf(page->GetTopTable());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 7), "points|");
}

TEST_F(UDRInteractive, AReleasedRangeRunsTheScriptOnceAndStaysInTheSlot) {
    CT2Sample* sample = OpenSampleA(Script(1, true));
    ASSERT_NE(sample, nullptr);
    CUDRType* item = ItemOf(*sample);
    // Chosen in the window's page chooser by the slot's name, as the operator chooses it.
    CUDRHgPoroInteractiveEdit* page = m_window.ChoosePage<CUDRHgPoroInteractiveEdit>(WideOf("Counts"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSlot(), 1);
    EXPECT_TRUE(item->IsInInteractiveEditor());
    EXPECT_EQ(item->GetConfig(1).interactive, 1);
    // Only this slot runs while the page is open; slot 1 keeps its output.
    const std::size_t slot0Output = item->GetState()->outputs[0]->size();
    const std::vector<std::string> before = RowsOf(page->GetTopTable());
    ASSERT_EQ(before.size(), 2u);
    const std::size_t runs = Runs();
    const auto& fmt = DT2Pressure::Formatter();
    // The lower line dragged with the mouse: the moves run nothing, the release runs the script once.
    CReportGraphRangeWin* range = page->GetRangeWindow(3);
    ASSERT_NE(range, nullptr);
    CSampleWindow::DragLine(*range, 1, fmt.ToDisplay(100));
    EXPECT_EQ(Runs(), runs + 1);
    EXPECT_NEAR(item->GetConfig(1).minPressure.GetValue(), 100, 5);
    // The mouse lands within a pixel; the exact range, as a release reports it.
    const std::size_t dragged = Runs();
    page->OnRangeMoved(3, true, fmt.ToDisplay(100), fmt.ToDisplay(10000));
    EXPECT_EQ(Runs(), dragged + 1);
    EXPECT_NEAR(item->GetConfig(1).minPressure.GetValue(), 100, 1e-6);
    EXPECT_NEAR(item->GetConfig(1).maxPressure.GetValue(), 10000, 1e-6);
    EXPECT_NEAR(item->GetPressureRange().first.GetValue(), 100, 1e-6);
    const std::vector<std::string> after = RowsOf(page->GetTopTable());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0], before[0]) << "the point count follows the range";
    const int points = std::stoi(after[0].substr(after[0].find('|') + 1));
    const int all = std::stoi(before[0].substr(before[0].find('|') + 1));
    EXPECT_GT(points, 0);
    EXPECT_LT(points, all);
    EXPECT_GE(std::stod(after[1].substr(after[1].find('|') + 1)), 100.0);
    EXPECT_EQ(item->GetState()->outputs[0]->size(), slot0Output);
    // The slot's range is the item's while the page is open; closing gives the widest again.
    m_window.container->DestroyWindow();
    m_window.container = nullptr;
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
}

TEST_F(UDRInteractive, ClosingThePageClearsTheSlotAndTheItemFlag) {
    CT2Sample* sample = OpenSampleA(Script(1, true));
    ASSERT_NE(sample, nullptr);
    // The item stays with the report options the test keeps reading: the sample is not the page's.
    CUDRType* item = ItemOf(*sample);
    std::shared_ptr<SUDRState> state = item->GetState();
    CUDRHgPoroInteractiveEdit* page = OpenPage(*sample, 1);
    ASSERT_NE(page, nullptr);
    auto* hg = static_cast<SUDRHgPoroState*>(state.get());
    EXPECT_EQ(hg->configs[1]->interactive, 1);
    page->DestroyWindow();
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(hg->configs[1]->interactive, 0);
    EXPECT_FALSE(item->IsInInteractiveEditor());
    EXPECT_NEAR(item->GetPressureRange().second.GetValue(), 61000, 1e-6);
}

TEST_F(UDRInteractive, TheSampleClosedUnderTheOpenPageLeavesNothingWritingIntoIt) {
    CT2Sample* sample = OpenSampleA(Script(2, true));
    ASSERT_NE(sample, nullptr);
    std::shared_ptr<SUDRState> state = ItemOf(*sample)->GetState();
    ASSERT_NE(OpenPage(*sample, 1), nullptr);
    // The window goes with its sample and its page; the state outlives them here.
    m_window.Close();
    auto* hg = static_cast<SUDRHgPoroState*>(state.get());
    EXPECT_EQ(hg->configs[1]->interactive, 0);
}

} // namespace
