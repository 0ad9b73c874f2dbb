// The run of a report's five slots: which slots run and in what order, what their outputs hold
// afterwards, the wait window and its Cancel, a runaway script, and a second build of the same
// item requested while the first still waits.
#include "ScriptTestSupport.h"

#include "forms/views/MMPostErrorDlg.h"
#include "platform/window/Wnd.h"
#include "tests/support/TempHome.h"
#include "udr/approval/ScriptApprovals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace NScriptTest;

namespace {

// Gives exactly one result per run, and ends with a newline so that tests can append further
// script lines.
const char* const kOneGraph = "graph('G', 'x', 'y')\ngraph.add('c', [1, 2], [3, 4])\n";

class RunScripts : public CScriptRunFixture {
protected:
    // The message window stays open after a run, so it is destroyed here if it still exists, and
    // the pump handles what that leaves in the message queue. Refusals live in a shared instance
    // and would otherwise carry over into the next test.
    ~RunScripts() override {
        if (HWND window = type.GetMessageWindow(); window && IsWindow(window))
            CWnd::FromHandle(window)->DestroyWindow();
        NPlatform::PumpMessages();
        CScriptApprovals::Instance().ForgetRefusals();
    }

    // Slot i (0-based) runs the script, approved on this computer.
    void Use(int slot, const std::string& script) {
        CScriptApprovals::Instance().Approve(W(script), W("script"));
        // The slot stores the id that the list returns, not the script text, so removing the
        // script from the list leaves the slot pointing at nothing.
        const int id = state->scripts->Add(W("script " + std::to_string(slot)), W(script));
        state->configs[static_cast<std::size_t>(slot)]->hasScript = 1;
        state->configs[static_cast<std::size_t>(slot)]->scriptId = id;
    }
    TSubReportList& Output(int slot) { return *state->outputs[static_cast<std::size_t>(slot)]; }
    bool Run(bool interactive = false) { return type.RunScripts(report, interactive, creator); }
};

TEST_F(RunScripts, UsedSlotsRunInOrderAndAnEmptySlotStaysEmpty) {
    Use(0, std::string(kOneGraph) + "import qvn\n");
    Use(2, "summary('S').add('s', ['a'], ['1'])\n");
    // A leftover result in a slot without a script: the run must clear it, not just skip the slot.
    Output(1).emplace_back(std::make_shared<SUDROutput>());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run());
    // On a busy machine even these scripts may take the half second after which the wait window
    // rightly opens.
    const bool quick = std::chrono::steady_clock::now() - started < std::chrono::milliseconds(400);
    // The creator logs the 0-based slot of each job it makes, while the titles count slots from 1.
    EXPECT_EQ(creator->created, (std::vector<int>{0, 2}));
    ASSERT_EQ(Output(0).size(), 1u);
    EXPECT_EQ(Output(0).front().GetKind(), CUDRSubReport::kGraph);
    EXPECT_EQ(U(Output(0).front().GetTitle()), "Slot 1 : G");
    EXPECT_TRUE(Output(1).empty());
    ASSERT_EQ(Output(2).size(), 1u);
    EXPECT_EQ(Output(2).front().GetKind(), CUDRSubReport::kSummary);
    // The check is skipped for a run of 400 ms or more, which leaves a margin below the half
    // second.
    if (quick)
        EXPECT_TRUE(dialogs.dialogs.empty()) << "a quick script opens no wait window";
    EXPECT_EQ(type.GetMessageWindow(), nullptr);
}

TEST_F(RunScripts, InteractiveEditingRefillsOnlyItsSlot) {
    Use(0, kOneGraph);
    Use(1, kOneGraph);
    ASSERT_TRUE(Run());
    // The extra entry brings slot 0 to two outputs. If the interactive run touched that slot, the
    // count would drop to one.
    Output(0).emplace_back(std::make_shared<SUDROutput>());
    state->configs[1]->interactive = 1;
    ASSERT_TRUE(Run(true));
    EXPECT_EQ(creator->created, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Output(0).size(), 2u) << "slot 1 keeps what it had";
    // One and not two: the slot is emptied before it is filled again.
    EXPECT_EQ(Output(1).size(), 1u);
}

TEST_F(RunScripts, ScriptNoLongerInTheListRunsNothing) {
    Use(0, kOneGraph);
    // The slot still says that it has a script, but its id is no longer found. The run counts as
    // done, makes no job and drops the old output.
    state->scripts->Remove(state->configs[0]->scriptId);
    Output(0).emplace_back(std::make_shared<SUDROutput>());
    ASSERT_TRUE(Run());
    EXPECT_TRUE(creator->created.empty());
    EXPECT_TRUE(Output(0).empty());
}

TEST_F(RunScripts, FailingSlotsShowTheirTracebacksTogether) {
    Use(0, "raise ValueError('first')\n");
    Use(1, "raise KeyError('second')\n");
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Output(0).empty());
    const HWND window = type.GetMessageWindow();
    ASSERT_TRUE(window && IsWindow(window));
    const std::string first = creator->jobs[0]->GetMessageUtf8();
    const std::string second = creator->jobs[1]->GetMessageUtf8();
    // The traceback arrives with carriage return and newline at its line ends, although Python
    // writes a bare newline.
    EXPECT_TRUE(first.ends_with("ValueError: first\r\n"));
    auto* dialog = dynamic_cast<CMMPostErrorDlg*>(CWnd::FromHandle(window));
    ASSERT_NE(dialog, nullptr);
    // The messages are joined in slot order with nothing between them; each already ends its own
    // line.
    EXPECT_EQ(U(dialog->GetMessage()), first + second);

    // The next run with messages replaces the window; one closed meanwhile is left alone.
    ASSERT_TRUE(Run());
    const HWND next = type.GetMessageWindow();
    EXPECT_NE(next, nullptr);
    EXPECT_FALSE(IsWindow(window));
    // Closing the window behind the program's back leaves the handle of a dead window to deal
    // with; the next run must still open a new one.
    CWnd::FromHandle(next)->DestroyWindow();
    NPlatform::PumpMessages();
    ASSERT_TRUE(Run());
    EXPECT_TRUE(IsWindow(type.GetMessageWindow()));
}

TEST_F(RunScripts, ResultEdgeCases) {
    // The script appends raw dictionaries to the module's lists instead of calling its functions,
    // which lets it hand over lists of unequal length and style numbers that are replaced on
    // reading.
    Use(0,
        "import qvn\n"
        "qvn._graph.append({'title': 'no x', 'xlabel': '', 'ylabel': 'y', 'yylabel': '', 'xbars_id': '',\n"
        "  'xlinear': True, 'ylinear': True, 'yylinear': True, 'xrange': (None, None), 'yrange': (None, "
        "None),\n"
        "  'yyrange': (None, None), 'graph': [{'name': 'c', 'x': [1], 'y': [1], 'yaxis': True, 'color': -1,\n"
        "  'linestyle': 0, 'marker': 10, 'graphtype': 3}]})\n"
        "curves = [{'name': 'c%d' % i, 'x': list(range(10)), 'y': list(range(8)), 'yaxis': True, 'color': "
        "-1,\n"
        "  'linestyle': 7 if i == 0 else 1, 'marker': 10, 'graphtype': 9} for i in range(2)]\n"
        "qvn._graph.append({'title': 'T', 'xlabel': 'x', 'ylabel': 'y', 'yylabel': 'yy', 'xbars_id': "
        "'bars',\n"
        "  'xlinear': False, 'ylinear': True, 'yylinear': True, 'xrange': (None, 5.0), 'yrange': (1, 2),\n"
        "  'yyrange': (None, None), 'graph': curves})\n"
        "qvn._table.append({'title': 'H', 'tables': [{'name': 't', 'columns': [['only header'], []]}]})\n"
        "qvn._summary.append({'title': 'S', 'summaries': [{'name': 's', 'labels': ['a', 'b', 'c'],\n"
        "  'values': [1, 2, 3, 4, 5]}]})\n");
    ASSERT_TRUE(Run());
    EXPECT_EQ(type.GetMessageWindow(), nullptr);
    std::vector<CUDRSubReport> results(Output(0).begin(), Output(0).end());
    // Four entries are appended but three come back: the graph with an empty x label is dropped
    // without a message.
    ASSERT_EQ(results.size(), 3u);
    const SUDRGraph& graph = *results[0].GetGraph();
    EXPECT_EQ(U(graph.barControlId), "bars");
    EXPECT_EQ(graph.xLinear, 0);
    // None in a range means automatic, separately for each end: (None, 5.0) gives an automatic
    // minimum and a fixed maximum of 5.
    EXPECT_EQ(graph.xRange.autoMinimum, 1);
    EXPECT_EQ(graph.xRange.autoMaximum, 0);
    EXPECT_EQ(graph.xRange.maximum, 5.0);
    EXPECT_EQ(graph.yRange.autoMinimum, 0);
    EXPECT_EQ(graph.yRange.minimum, 1.0);
    ASSERT_EQ(graph.curves.size(), 2u);
    // Line style 7 is replaced by 0, while style 1 of the second curve is kept. In the same way
    // graph type 9 becomes 3.
    EXPECT_EQ(graph.curves[0].lineStyle, 0);
    EXPECT_EQ(graph.curves[1].lineStyle, 1);
    EXPECT_EQ(graph.curves[0].graphType, 3);
    // Ten x values meet eight y values, so the curve is cut to the shorter list.
    EXPECT_EQ(graph.curves[0].points.size(), 8u);
    const SUDRTable& table = *results[1].GetTable();
    // The empty column is left out, but a column that holds only its header stays.
    ASSERT_EQ(table.entries[0].columns.size(), 1u);
    EXPECT_EQ(U(table.entries[0].columns[0][0]), "only header");
    // Three labels against five values give three rows; the surplus values are ignored.
    EXPECT_EQ(results[2].GetSummary()->sections[0].rows.size(), 3u);
}

struct SBadResult {
    const char* name;
    const char* script;
    const char* expected;
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class BadResults : public RunScripts, public testing::WithParamInterface<SBadResult> {};

TEST_P(BadResults, FailTheRunNamingTheKeyAndKeepEarlierResults) {
    // The good graph is stored before the faulty entry, so each case also shows that a failure
    // does not discard what was already read.
    Use(0, std::string(kOneGraph) + "import qvn\n" + GetParam().script);
    ASSERT_TRUE(Run());
    ASSERT_EQ(Output(0).size(), 1u) << "the graph read before the failure stays";
    const std::string message = creator->jobs[0]->GetMessageUtf8();
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    RunScripts, BadResults,
    testing::Values(SBadResult{"MissingKey", "qvn._table.append({'title': 'T'})\n", "KeyError: 'tables'"},
                    SBadResult{"TextForList", "qvn._summary.append({'title': 'S', 'summaries': 'abc'})\n",
                               "'summaries' must be a list"},
                    SBadResult{"NoDictionary", "qvn._summary.append(5)\n", "must be a dictionary"}),
    [](const testing::TestParamInfo<SBadResult>& info) { return std::string(info.param.name); });

TEST_F(RunScripts, ARunawayScriptIsCancelledAndTheInterpreterIsFreeAgain) {
    // The endless loop stands in the first slot, so the second slot shows what a cancel does to
    // the slots still to come.
    Use(0, "while True:\n    pass\n");
    Use(1, kOneGraph);
    dialogs.cancelAfterMs = 200;
    ASSERT_TRUE(Run());
    EXPECT_EQ(dialogs.dialogs, (std::vector<UINT>{kIddScriptWait}));
    ASSERT_EQ(Output(0).size(), 1u);
    // The cancelled slot is not left empty: it holds one text output with the cancel notice.
    EXPECT_EQ(U(Output(0).front().GetOutput()->combined), U(CStr(kIdsScriptCancelled)));
    EXPECT_TRUE(Output(1).empty());
    // The cancel ends the whole run, so no job is ever made for the second slot.
    EXPECT_EQ(creator->created, (std::vector<int>{0}));
    EXPECT_TRUE(creator->jobs[0]->IsAbandoned());

    // This job needs the same interpreter thread. If the loop were still running there, the call
    // would not come back with a result.
    auto next = RunJob(kOneGraph);
    EXPECT_EQ(next->GetResults().size(), 1u);
}

TEST_F(RunScripts, AScriptSwallowingTheInterruptStopsAtTheNextOne) {
    // The bare except also catches KeyboardInterrupt, so the first interrupt only moves the script
    // on to its second loop. Cancelling must interrupt again, or the job below would never get its
    // turn.
    Use(0, "try:\n    while True:\n        pass\nexcept:\n    pass\nwhile True:\n    pass\n");
    dialogs.cancelAfterMs = 200;
    ASSERT_TRUE(Run());
    auto next = RunJob(kOneGraph);
    EXPECT_EQ(next->GetResults().size(), 1u);
}

TEST_F(RunScripts, ASleepingScriptGivesControlBackAndTheNextJobFollowsIt) {
    // No time is measured here. The checks are that the slot gets its one output and that a job
    // queued behind the sleeper still runs.
    Use(0, "import time\ntime.sleep(2)\n");
    dialogs.cancelAfterMs = 100;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Output(0).size(), 1u);
    auto next = RunJob(kOneGraph);
    EXPECT_EQ(next->GetResults().size(), 1u);
}

class CRebuildRequest : public NPlatform::CMsgTarget {
public:
    explicit CRebuildRequest(std::function<void()> action) : m_action(std::move(action)) {}
    // Runs the action for whatever message arrives, so the target must receive nothing but the one
    // that is posted to it.
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override {
        m_action();
        return 0;
    }

private:
    std::function<void()> m_action;
};

TEST_F(RunScripts, ARequestToBuildAgainDuringTheWaitStartsNothing) {
    // The sleep of 0.8 seconds outlasts the half second before the wait window opens, so the hook
    // below gets its chance to post.
    Use(0, "import time\ntime.sleep(0.8)\n" + std::string(kOneGraph));
    CReport second;
    // Starts as true, so false at the end proves both that the request was handled and that it was
    // refused.
    bool answered = true;
    CRebuildRequest request([&] { answered = type.RunScripts(second, false, creator); });
    // The message is posted, not sent, so the wait's own message loop delivers it and RunScripts
    // is entered again while the first call is still on the stack. The request and the second
    // report must therefore outlive Run.
    dialogs.onWait = [&](CDialog&) { ::PostMessage(&request, WM_APP, 0, 0); };
    ASSERT_TRUE(Run());
    EXPECT_FALSE(answered);
    ASSERT_EQ(second.GetErrors().size(), 1u);
    EXPECT_EQ(U(second.GetErrors()[0]), U(CStr(kIdsScriptsStillRunning)));
    // The refused build made no job, and the first one still finishes with its graph.
    EXPECT_EQ(creator->created, (std::vector<int>{0}));
    EXPECT_EQ(Output(0).size(), 1u);
}

TEST(ScriptQueue, ACancelledJobWaitingInTheQueueNeverRuns) {
    const std::filesystem::path marker = std::filesystem::temp_directory_path() / "hgporo_udr_never_written";
    // A file left by an earlier run would make the check at the end fail.
    std::filesystem::remove(marker);
    // The sleep keeps the interpreter busy, so the second job is still queued when it is
    // cancelled.
    auto first = std::make_shared<CTestScript>(std::make_shared<TSubReportList>(), CStr(u"A :"),
                                               CStr(u"import time\ntime.sleep(0.5)\n"));
    auto second = std::make_shared<CTestScript>(std::make_shared<TSubReportList>(), CStr(u"B :"),
                                                W("open(r'" + marker.string() + "', 'w').write('x')\n"));
    CPyManager::Instance().Enqueue(first);
    CPyManager::Instance().Enqueue(second);
    CPyManager::Instance().Cancel(second);
    first->GetDoneSignal().Wait();
    // This job is queued behind the other two, so once it returns, the place of the cancelled one
    // has been passed and the file would exist if it had run.
    RunJob(kOneGraph);
    EXPECT_FALSE(std::filesystem::exists(marker));
    // A wait of 0 only polls. Code that waits for a job cancelled in the queue must not count on
    // its done signal.
    EXPECT_EQ(second->GetDoneSignal().Wait(0), NThread::TR_SEM_TIMEOUT) << "never answered: never ran";
}

} // namespace
