/*
 * Checks the editor that sets the state of nine valves in a script step. Steps are cloned from the
 * prototype, added to `list` and edited through the list by index, since taking over the states of
 * an earlier step depends on the position in the script. Each test queues its clicks in `runner`,
 * runs EditStep and compares the states stored in the step.
 */
#include "EditorTestSupport.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrSetValves.h"

namespace {

using namespace NScrSetValves;

constexpr int kOpenAll = 1112;
constexpr int kCloseAll = 1113;
constexpr int kNoChangeAll = 1114;
constexpr int kPrevious = 1115;
// Each valve, counted from 0, has three ids in a row: open first, closed next. Valve 2 has 1146
// for open and 1147 for closed.
int OpenButton(int valve) {
    return 1140 + 3 * valve;
}

class ScrSetValvesEditorTest : public ScrEditorTest {
protected:
    // Returns null when the step is of another kind. Otherwise the pointer stays valid while the
    // list, which takes ownership, keeps the step.
    CStep* Add(std::unique_ptr<CScrAnlStep> step) {
        auto* raw = dynamic_cast<CStep*>(step.get());
        list.InsertAt(std::move(step), list.GetCount());
        return raw;
    }
    std::unique_ptr<CScrAnlStep> NewValves() const {
        return GetStepPrototype(CScrAnlStep::kSetValves)->Clone();
    }

    CScrAnlScript list;
};

TEST_F(ScrSetValvesEditorTest, TheSecondStepCanTakeTheStatesTheFirstLeft) {
    CStep* first = Add(NewValves());
    first->GetState().valves[0] = kClose;
    first->GetState().valves[8] = kOpen;
    // A step of another kind stands between the two, so taking over the previous states has to
    // look past it to index 0.
    list.InsertAt(GetStepPrototype(CScrAnlStep::kWait)->Clone(), list.GetCount());
    CStep* second = Add(NewValves());
    bool previousOnFirst = true;
    bool previousOnSecond = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        previousOnFirst = Enabled(dialog, kPrevious);
        return IDCANCEL;
    });
    EXPECT_FALSE(list.EditStep(0, nullptr, true));
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        previousOnSecond = Enabled(dialog, kPrevious);
        Click(dialog, kPrevious);
        EXPECT_TRUE(Checked(dialog, OpenButton(0) + 1));
        EXPECT_TRUE(Checked(dialog, OpenButton(8)));
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(list.EditStep(2, nullptr, true));
    EXPECT_FALSE(previousOnFirst);
    EXPECT_TRUE(previousOnSecond);
    // The whole vector is compared, so the seven valves the first step did not set must match as
    // well.
    EXPECT_EQ(second->GetState().valves, first->GetState().valves);
}

TEST_F(ScrSetValvesEditorTest, AllButtonsSetEveryValveAndCancelLeavesTheStep) {
    CStep* step = Add(NewValves());
    // The order counts: the last case leaves every valve at no change, which is the state the
    // cancelled edit below is compared with.
    const std::pair<int, EValveState> cases[] = {
        {kOpenAll, kOpen}, {kCloseAll, kClose}, {kNoChangeAll, kNoChange}};
    for (const auto& [button, state] : cases) {
        runner.OnNextDialog([&, button = button](CDialog& dialog) -> INT_PTR {
            Click(dialog, button);
            Click(dialog, IDOK);
            return IDCANCEL;
        });
        ASSERT_TRUE(list.EditStep(0, nullptr, true));
        EXPECT_EQ(step->GetState().valves, std::vector<EValveState>(9, state)) << button;
        // The buttons for all valves leave `extra` absent and do not give it a state.
        EXPECT_EQ(step->GetState().extra, kAbsent);
    }
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, OpenButton(4));
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_FALSE(list.EditStep(0, nullptr, true));
    EXPECT_EQ(step->GetState().valves, std::vector<EValveState>(9, kNoChange));
}

TEST_F(ScrSetValvesEditorTest, OneValveChosenThroughItsButtonsReachesTheStepAndItsText) {
    CStep* step = Add(NewValves());
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, OpenButton(2) + 1);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(list.EditStep(0, nullptr, true));
    EXPECT_EQ(step->GetState().valves[2], kClose);
    // Index 2 appears as valve 3, as the text counts from 1. Valves without a change are left out,
    // and the space at the end is part of the text.
    EXPECT_EQ(step->GetParamText(), CStr(u"Set valves: 3 closed "));
}

TEST_F(ScrSetValvesEditorTest, ForViewingOkIsDisabled) {
    Add(NewValves());
    bool okEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        okEnabled = Enabled(dialog, IDOK);
        return IDCANCEL;
    });
    EXPECT_FALSE(list.EditStep(0, nullptr, false));
    EXPECT_FALSE(okEnabled);
}

} // namespace
