/*
 * Drives a page that shows a script as numbered lines and checks how inserting, deleting, moving,
 * duplicating, clearing and editing change it. A test fills `list` first and then calls Open,
 * which builds the page and its view from it. Answers for dialogs are queued in `runner` before
 * the action that opens them, because that action returns after the dialog has closed. Results are
 * read back from the steps in the list and from the drawn lines, and for recordings also from the
 * list's collector, which counts the uses of a name. A block's start and end are separate entries
 * in the list, and the page inserts and deletes them as a pair.
 */
#include "scripts/editors/ScrAnlScriptSubedit.h"
#include "StepsPageTestSupport.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/views/MMFormView.h"
#include "forms/views/MMViewFrame.h"
#include "platform/controls/ListBox.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrAnlRecordingEdit.h"
#include "scripts/editors/ScrAnlSelStep.h"
#include "scripts/editors/ScrAnlWaitStepEditor.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"

#include <algorithm>
#include <functional>

namespace {

using namespace NStepsPageTest;
using ScrAnlScriptSubeditTest = CStepsPageTest;

TEST_F(ScrAnlScriptSubeditTest, LinesAreNumberedIndentedByDepthAndFollowedByAnEmptyLine) {
    Append(Wait(5));
    AppendBlock(3);
    Open();
    // Three steps give four lines, because the empty line after the last step is a line of its
    // own. It can be selected like the others and has the index `list.GetCount()`.
    EXPECT_EQ(LineCount(), 4);
    EXPECT_EQ(Line(0), u"  1  Wait 5.00 s");
    EXPECT_EQ(Line(1), u"  2  Repeat 3 times");
    EXPECT_EQ(Line(2), u"  3  End repeat");
    EXPECT_EQ(Line(3), u"");
    EXPECT_EQ(page->GetSelection(), 0);
    EXPECT_EQ(view->GetDlgItem(P::kParams)->GetWindowText(), u"Wait 5.00 s");
}

TEST_F(ScrAnlScriptSubeditTest, InsertingARepeatOnAnEmptyListAddsItsEnd) {
    Open();
    std::vector<WORD> offered;
    // Two dialogs open in turn, so the choice of the kind is queued before the answer for the
    // repeat editor. Swapping the two would hand each answer to the wrong dialog.
    ChooseKind(CStr(30229u), &offered);
    runner.AnswerDialog(IDOK); // the repeat editor
    NPlatform::SimulateClick(view->GetDlgItem(P::kInsert));
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(Kinds(), (std::vector<int>{CScrAnlStep::kRepeatStart, CScrAnlStep::kRepeatStop}));
    EXPECT_EQ(Line(0), u"  1  Repeat 1 times");
    EXPECT_EQ(Line(1), u"  2  End repeat");
    EXPECT_EQ(page->GetSelection(), 1);
    EXPECT_TRUE(view->IsModified());
    // Every kind but the three ends.
    EXPECT_EQ(offered.size(), 14u);
}

TEST_F(ScrAnlScriptSubeditTest, ARecordingStartIsNotOfferedInsideARecordingBlockButARepeatIs) {
    auto start = std::make_unique<CScrAnlRecordStart>();
    start->GetData().Select(0, true);
    auto end = start->CreateEndStep();
    Append(std::move(start));
    Append(std::move(end));
    Open();
    page->Select(1);
    std::vector<WORD> offered;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        offered = dynamic_cast<CScrAnlSelStep&>(dialog).GetOffered();
        return IDCANCEL;
    });
    EXPECT_FALSE(page->Insert());
    EXPECT_EQ(std::count(offered.begin(), offered.end(), CScrAnlStep::kRecordStart), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), CScrAnlStep::kRepeatStart), 1);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(ScrAnlScriptSubeditTest, ACancelledEditorDiscardsTheNewStep) {
    Open();
    ChooseKind(CStr(30233u));
    runner.AnswerDialog(IDCANCEL);
    EXPECT_FALSE(page->Insert());
    EXPECT_EQ(list.GetCount(), 0);
    // The collector is checked as well as the list, since a discarded step that stayed counted
    // would leave a name in use by nobody.
    EXPECT_EQ(list.GetCollector().GetCount(), 0);
}

TEST_F(ScrAnlScriptSubeditTest, DeletingAnOuterEndDeletesTheOuterStart) {
    AppendBlock(2); // outer start at 0, end at 1
    // The inner block is built from the outside in, as each insertion pushes the later steps down:
    // [2, end], then [2, 5, end], then [2, 5, inner end, end], and last the wait goes to index 2.
    list.InsertAt(Repeat(5), 1);
    list.InsertAt(list.StepAt(1)->CreateEndStep(), 2);
    list.InsertAt(Wait(1), 2);
    // [outer, inner, wait, inner end, outer end]
    Open();
    // Each open block adds two spaces. The wait lies in two blocks and gets four more than a
    // top-level step, while an end is drawn at the depth of its own start, so the inner end gets
    // two.
    EXPECT_EQ(Line(2), u"  3      Wait 1.00 s");
    EXPECT_EQ(Line(3), u"  4    End repeat");
    page->Select(4);
    ASSERT_TRUE(page->DeleteSelected());
    ASSERT_EQ(list.GetCount(), 3);
    // A count of 5 tells which start went. Had the end been paired with the nearest start above
    // it, the inner repeat would be gone and the count here would be 2.
    EXPECT_DOUBLE_EQ(dynamic_cast<CScrAnlRepeatStart&>(*list.StepAt(0)).m_count, 5.0);
    EXPECT_EQ(Kinds(),
              (std::vector<int>{CScrAnlStep::kRepeatStart, CScrAnlStep::kWait, CScrAnlStep::kRepeatStop}));
    // Five steps less the pair leaves three, so index 3 is the empty line after the last step.
    EXPECT_EQ(page->GetSelection(), 3);
}

TEST_F(ScrAnlScriptSubeditTest, DeletingAStartDeletesItsEndAndRecordingsAreUnregistered) {
    auto start = std::make_unique<CScrAnlRecordStart>();
    start->GetData().Select(2, true);
    auto end = start->CreateEndStep();
    Append(std::move(start));
    Append(Wait(1));
    Append(std::move(end));
    Open();
    page->Select(0);
    ASSERT_TRUE(page->DeleteSelected());
    EXPECT_EQ(Kinds(), (std::vector<int>{CScrAnlStep::kWait}));
    // Removing the start has to give back its use of the name as well. The wait inside the block
    // stays in the list as an ordinary step.
    EXPECT_EQ(list.GetCollector().GetCount(), 0);
}

TEST_F(ScrAnlScriptSubeditTest, MovesNeverCrossBlockEdgesAndStopAtTheEnds) {
    AppendBlock(2);
    Append(Wait(1));
    // This repeat gets no end. It stands at the top to give the start of the inner block another
    // start to run into.
    list.InsertAt(Repeat(4), 0);
    list.InsertAt(Wait(9), 1);
    // [repeat 4, wait 9, repeat 2, end, wait 1]
    Open();
    page->Select(0);
    EXPECT_FALSE(page->MoveUp());
    // Index 4 is the last step. The empty line at index 5 is not a place a step can move to.
    page->Select(4);
    EXPECT_FALSE(page->MoveDown());
    page->Select(2);
    EXPECT_TRUE(page->MoveUp()); // over an ordinary step
    EXPECT_EQ(page->GetSelection(), 1);
    EXPECT_FALSE(page->MoveUp()); // a start above a start
    // The wait at 4 passes the end to 3 and then the other wait to 2, giving [repeat 4, repeat 2,
    // wait 1, wait 9, end]. So an ordinary step may cross the edge of a block, unlike a start that
    // meets another start.
    page->Select(4);
    EXPECT_TRUE(page->MoveUp()); // into the block
    EXPECT_TRUE(page->MoveUp());
    EXPECT_EQ(Kinds(), (std::vector<int>{CScrAnlStep::kRepeatStart, CScrAnlStep::kRepeatStart,
                                         CScrAnlStep::kWait, CScrAnlStep::kWait, CScrAnlStep::kRepeatStop}));
}

TEST_F(ScrAnlScriptSubeditTest, TheListsMoveRequestMovesTheLineAsTheButtonsDo) {
    Append(Wait(1));
    Append(Wait(2));
    Open();
    page->GetListCtrl()->OnMoveEntry(VK_DOWN, 0);
    EXPECT_DOUBLE_EQ(dynamic_cast<CScrAnlWaitStep&>(*list.StepAt(1)).m_seconds, 1.0);
    EXPECT_EQ(page->GetSelection(), 1);
    EXPECT_EQ(Line(1), u"  2  Wait 1.00 s");
    page->GetListCtrl()->OnMoveEntry(VK_UP, 1);
    EXPECT_DOUBLE_EQ(dynamic_cast<CScrAnlWaitStep&>(*list.StepAt(0)).m_seconds, 1.0);
}

TEST_F(ScrAnlScriptSubeditTest, DuplicateIsOfferedOnlyForOrdinaryStepsThatMayStandTwice) {
    auto start = std::make_unique<CScrAnlRecordStart>();
    start->GetData().Select(0, true);
    auto end = start->CreateEndStep();
    Append(Wait(1));
    Append(std::move(start));
    Append(std::move(end));
    Open();
    // The lines are a wait, a recording start, its end and the empty line. Deleting is possible
    // for the three steps, duplicating just for the wait.
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& [line, offered] : cases) {
        page->Select(line);
        EXPECT_EQ(ButtonEnabled(P::kDuplicate), offered) << line;
        EXPECT_EQ(ButtonEnabled(P::kDelete), line < 3) << line;
    }
    page->Select(1);
    // The page refuses by itself too, so the rule does not rest on the button being disabled.
    EXPECT_FALSE(page->DuplicateSelected());
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ScrAnlScriptSubeditTest, DuplicatingARecordingCountsItTwice) {
    auto store = std::make_unique<CScrAnlStoreRecording>();
    store->GetData().Select(1, true);
    Append(std::move(store));
    Open();
    page->Select(0);
    ASSERT_TRUE(page->DuplicateSelected());
    EXPECT_EQ(list.GetCount(), 2);
    // The name was not set here, so the step goes by its default "Store". Both copies share one
    // entry in the collector, whose count rises from 1 to 2.
    EXPECT_EQ(list.GetCollector().Find(CStr(u"Store"))->GetRefCount(), 2);
    EXPECT_EQ(page->GetSelection(), 1);
}

TEST_F(ScrAnlScriptSubeditTest, ClearAsksFirst) {
    Append(Wait(1));
    Open();
    // An answer of 1 declines the question and 0 agrees to it.
    messages.answer = 1;
    EXPECT_FALSE(page->ClearAll());
    EXPECT_EQ(list.GetCount(), 1);
    messages.answer = 0;
    EXPECT_TRUE(page->ClearAll());
    EXPECT_EQ(list.GetCount(), 0);
    // An empty script still shows the one empty line, which leaves a place to insert at.
    EXPECT_EQ(LineCount(), 1);
}

TEST_F(ScrAnlScriptSubeditTest, EditingAStepRewritesItsLine) {
    Append(Wait(1));
    Open();
    // The click on OK ends the dialog with its own result. The returned IDCANCEL counts for a
    // dialog that is still open, so a refused entry shows up as a failed edit instead of a hanging
    // test.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        Type(dialog, CScrAnlWaitStepEditor::kSeconds, u"7");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    NPlatform::SimulateClick(view->GetDlgItem(P::kEdit));
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(Line(0), u"  1  Wait 7.00 s");
}

TEST_F(ScrAnlScriptSubeditTest, APageForViewingOffersOnlyViewingAndKeepsOkDisabled) {
    Append(Wait(1));
    Open(false);
    EXPECT_FALSE(ButtonEnabled(P::kInsert));
    EXPECT_FALSE(ButtonEnabled(P::kDelete));
    EXPECT_FALSE(ButtonEnabled(P::kClear));
    EXPECT_FALSE(ButtonEnabled(P::kDuplicate));
    EXPECT_TRUE(ButtonEnabled(P::kEdit));
    EXPECT_EQ(view->GetDlgItem(P::kEdit)->GetWindowText(), CStr(2165u).Value());
    bool okEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        okEnabled = Enabled(dialog, IDOK);
        return IDCANCEL;
    });
    // The dialog does open for viewing, but the edit reports false because nothing was accepted.
    EXPECT_FALSE(page->EditSelected());
    EXPECT_FALSE(okEnabled);
}

} // namespace
