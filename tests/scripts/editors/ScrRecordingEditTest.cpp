/*
 * Checks how the editors of recording steps keep a script's collector in step with the names and
 * variables the steps use. The collector holds one entry per recording name, with the variables
 * that define it and a count of the steps using it, so steps that share a name must agree on the
 * variables. Edit takes whether the step may be changed, then the collector, and last whether the
 * step is new: a new step adds a use when it is accepted, an existing one is already counted.
 * Tests queue the operator's actions in `runner`, call Edit, and then compare the counts, the
 * definition and the step itself.
 */
#include "EditorTestSupport.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrAnlRecordingEdit.h"
#include "scripts/steps/ScrAnlRecordStart.h"

#include <sstream>
#include <string>

namespace {

using E = CScrAnlRecordingEdit;

// Holds the script whose collector the tests inspect, with helpers that fill it, read its entries
// and queue input for an editor.
class ScrRecordingEditTest : public ScrEditorTest {
protected:
    // Returns a pointer to a step owned by the list, valid as long as the step stays there.
    // Inserting does not count the recording, so it is registered separately, and after the
    // variables were selected, since a new name takes its definition from the step that registers
    // it.
    static CScrAnlRecordStart* AddRecordStart(CScrAnlScript& list, const char16_t* name,
                                              std::initializer_list<int> vars) {
        auto step = std::make_unique<CScrAnlRecordStart>();
        step->GetData().SetName(CStr(name));
        for (int v : vars)
            step->GetData().Select(v, true);
        CScrAnlRecordStart* raw = step.get();
        list.InsertAt(std::move(step), list.GetCount());
        raw->RegisterRecording(list.GetCollector());
        return raw;
    }
    // An unknown name gives 0, just as an entry without uses would. Tests that must tell the two
    // apart also check the number of entries.
    static WORD UseCount(const CScrAnlScript& list, const char16_t* name) {
        const CScrNamedEntry* entry = list.GetCollector().Find(CStr(name));
        return entry ? entry->GetRefCount() : 0;
    }
    static std::vector<WORD> Variables(const CScrAnlScript& list, const char16_t* name) {
        const CScrNamedEntry* entry = list.GetCollector().Find(CStr(name));
        return entry ? entry->GetValues() : std::vector<WORD>();
    }
    // Ticks the variables, then presses OK, and (when the editor stays open) cancels.
    void AnswerWith(std::initializer_list<int> tick, const char16_t* name = nullptr, int okPresses = 1) {
        // The ticks are copied into a vector because the lambda runs later, within Edit, when the
        // array behind the initializer list no longer exists. `name` is kept as a bare pointer,
        // which suits the string literals passed here.
        runner.OnNextDialog(
            [this, tick = std::vector<int>(tick), name, okPresses](CDialog& dialog) -> INT_PTR {
                if (name)
                    Type(dialog, E::kName, name);
                // A click toggles the box, so a variable the step already has is cleared: a step
                // with {0, 3} and the ticks {3, 5} ends with {0, 5}.
                for (int v : tick)
                    Click(dialog, E::kFirstCheck + v);
                for (int i = 0; i < okPresses; ++i)
                    Click(dialog, IDOK);
                // Read before returning, as the IDCANCEL below closes an editor that OK left open.
                stayedOpen = dialog.GetSafeHwnd() && dialog.IsWindowVisible();
                return IDCANCEL;
            });
    }

    CScrAnlScript list;
    bool stayedOpen = false;
};

TEST_F(ScrRecordingEditTest, ANewStoreStepWithTheNameOfAnotherRecordingMustRecordTheSameVariables) {
    AddRecordStart(list, u"Continuous", {0, 3});
    // This step is not in the list, so its use of the name is counted when the editor accepts it
    // and not before.
    CScrAnlStoreRecording store;
    AnswerWith({0}, u"Continuous");
    EXPECT_FALSE(store.Edit(nullptr, true, list.GetCollector(), true));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], CStr(static_cast<UINT>(E::kConflict)));
    EXPECT_EQ(UseCount(list, u"Continuous"), 1);

    messages.texts.clear();
    // Ticking 0 again works because the refused edit was rolled back. Had its tick stayed, this
    // click would clear it, leave {3} and run into the conflict once more.
    AnswerWith({0, 3}, u"Continuous");
    EXPECT_TRUE(store.Edit(nullptr, true, list.GetCollector(), true));
    EXPECT_TRUE(messages.texts.empty());
    // Two uses but one entry: the new step joined the existing definition.
    EXPECT_EQ(UseCount(list, u"Continuous"), 2);
    EXPECT_EQ(list.GetCollector().GetCount(), 1);
}

TEST_F(ScrRecordingEditTest, OkWithoutAVariableShowsAMessageAndKeepsTheEditorOpen) {
    CScrAnlRecordStart step;
    AnswerWith({});
    EXPECT_FALSE(step.Edit(nullptr, true, list.GetCollector(), true));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], CStr(static_cast<UINT>(E::kNoVariable)));
    EXPECT_EQ(list.GetCollector().GetCount(), 0);
}

// With a count of 1 no other step depends on the old variables, so the same name may be given new
// ones instead of being refused as a conflict.
TEST_F(ScrRecordingEditTest, ChangingTheVariablesOfTheOnlyUserRebuildsTheDefinition) {
    CScrAnlRecordStart* step = AddRecordStart(list, u"Continuous", {0, 3});
    AnswerWith({3, 5});
    ASSERT_TRUE(step->Edit(nullptr, true, list.GetCollector(), false));
    EXPECT_EQ(Variables(list, u"Continuous"), (std::vector<WORD>{0, 5}));
    EXPECT_EQ(UseCount(list, u"Continuous"), 1);
}

TEST_F(ScrRecordingEditTest, RenamingAStepMovesItsCountToTheNewName) {
    CScrAnlRecordStart* step = AddRecordStart(list, u"A", {1});
    AddRecordStart(list, u"A", {1});
    // No box is clicked, so the step keeps variable 1 and passes the check for at least one
    // variable.
    AnswerWith({}, u"B");
    ASSERT_TRUE(step->Edit(nullptr, true, list.GetCollector(), false));
    EXPECT_EQ(UseCount(list, u"A"), 1);
    EXPECT_EQ(UseCount(list, u"B"), 1);
}

TEST_F(ScrRecordingEditTest, CancelledEditsLeaveTheUseCountsAsTheyWere) {
    // A step read from a file may have no variable, or differ from another step of its name; the
    // list counted it all the same, and a cancelled edit must count it again.
    struct SCase {
        const char* what;
        // Also written into the collector as the definition of "R".
        std::vector<int> first;
        std::vector<int> second;
    };
    const SCase cases[] = {
        {"shared definition", {0, 3}, {0, 3}},
        {"no variable", {}, {2}},
        {"conflicting variables", {4}, {1, 2}},
    };
    for (const SCase& c : cases) {
        CScrAnlScript script;
        // Both steps are registered without variables and get them afterwards, which sets up
        // states the editor would refuse. The definition is then written by hand from the first
        // step alone.
        auto* first = AddRecordStart(script, u"R", {});
        for (int v : c.first)
            first->GetData().Select(v, true);
        script.GetCollector().Find(CStr(u"R"))->GetValues() = first->GetData().SelectedPositions();
        auto* second = AddRecordStart(script, u"R", {});
        for (int v : c.second)
            second->GetData().Select(v, true);
        ASSERT_EQ(UseCount(script, u"R"), 2) << c.what;
        // Each of the two steps is opened in turn, since the one that matches the definition and
        // the one that differs from it must both be counted again.
        for (CScrAnlRecordStart* step : {first, second}) {
            runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
                Click(dialog, E::kFirstCheck + 7);
                Type(dialog, E::kName, u"Other");
                Click(dialog, IDCANCEL);
                return IDCANCEL;
            });
            EXPECT_FALSE(step->Edit(nullptr, true, script.GetCollector(), false)) << c.what;
            EXPECT_EQ(UseCount(script, u"R"), 2) << c.what;
            // One entry means that the typed name "Other" left no trace, and a count of 2 means
            // the cancelled step was neither dropped nor counted twice.
            EXPECT_EQ(script.GetCollector().GetCount(), 1) << c.what;
            EXPECT_EQ(step->GetRecordingName(), CStr(u"R")) << c.what;
        }
        EXPECT_EQ(Variables(script, u"R"), std::vector<WORD>(c.first.begin(), c.first.end())) << c.what;
    }
}

TEST_F(ScrRecordingEditTest, RecordStartEditorStoresTheIntervalWithinItsLimits) {
    // The same step serves both passes. The refused pass must undo its tick of the first box, or
    // the click in the second pass would clear it and OK would find no variable.
    CScrAnlRecordStart step;
    for (const auto& [text, accepted] : {std::pair{u"1000", false}, std::pair{u"0.5", true}}) {
        // `text` needs the init capture because C++17 does not let a lambda capture a structured
        // binding by name.
        runner.OnNextDialog([text = text](CDialog& dialog) -> INT_PTR {
            Click(dialog, E::kFirstCheck);
            Type(dialog, CScrAnlRecordStartEdit::kInterval, text);
            Click(dialog, IDOK);
            return IDCANCEL;
        });
        CScrAnlScript script;
        EXPECT_EQ(step.Edit(nullptr, true, script.GetCollector(), true), accepted);
    }
    EXPECT_DOUBLE_EQ(step.m_interval, 0.5);
}

TEST_F(ScrRecordingEditTest, StoreStepTextsAreUsableOnlyWithTheirVariableAndReachTheStep) {
    CScrAnlStoreRecording store;
    bool beforeTick = true;
    bool afterTick = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        beforeTick = Enabled(dialog, 1080);
        // Control 1080 is the text field that goes with variable 21: ticking that box enables it,
        // and the text typed there arrives as item text 21.
        Click(dialog, E::kFirstCheck + 21);
        afterTick = Enabled(dialog, 1080);
        Type(dialog, 1080, u"Door closed");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(store.Edit(nullptr, true, list.GetCollector(), true));
    EXPECT_FALSE(beforeTick);
    EXPECT_TRUE(afterTick);
    EXPECT_EQ(store.GetItemText(21), CStr(u"Door closed"));
    EXPECT_EQ(UseCount(list, u"Store"), 1);
}

// Comparing the written form covers whatever the step saves, without naming its fields one by one.
std::string RecordingStepStream(CDataContainer& step) {
    std::ostringstream out;
    step.Write(out);
    return out.str();
}

TEST_F(ScrRecordingEditTest, RecordingEditorsOpenedForViewingKeepOkDisabledAndChangeNothing) {
    // A list with both recording steps under the name "R" (variable 2); each is opened for
    // viewing, the operator types a new name, ticks another variable and presses OK, then cancels.
    CScrAnlRecordStart* start = AddRecordStart(list, u"R", {2});
    auto owned = std::make_unique<CScrAnlStoreRecording>();
    owned->GetData().SetName(CStr(u"R"));
    owned->GetData().Select(2, true);
    // Taken before the move, after which `owned` is null. The list keeps the step alive.
    CScrAnlStoreRecording* store = owned.get();
    list.InsertAt(std::move(owned), list.GetCount());
    store->RegisterRecording(list.GetCollector());
    for (CScrAnlStep* step : std::initializer_list<CScrAnlStep*>{start, store}) {
        const std::string before = RecordingStepStream(*step);
        bool okEnabled = true;
        bool okAfterTyping = true;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            okEnabled = Enabled(dialog, IDOK);
            // Enabling is checked again after typing and ticking, since a change in a field must
            // not bring OK back. The click on OK then has to leave the dialog open, and the click
            // on cancel ends it.
            Type(dialog, E::kName, u"Changed");
            Click(dialog, E::kFirstCheck + 5);
            okAfterTyping = Enabled(dialog, IDOK);
            Click(dialog, IDOK);
            stayedOpen = dialog.GetSafeHwnd() && dialog.IsWindowVisible();
            Click(dialog, IDCANCEL);
            return IDCANCEL;
        });
        EXPECT_FALSE(step->Edit(nullptr, false, list.GetCollector(), false)) << step->GetTypeId();
        EXPECT_FALSE(okEnabled) << step->GetTypeId();
        EXPECT_FALSE(okAfterTyping) << step->GetTypeId();
        EXPECT_TRUE(stayedOpen) << step->GetTypeId();
        EXPECT_EQ(RecordingStepStream(*step), before) << step->GetTypeId();
        EXPECT_EQ(UseCount(list, u"R"), 2) << step->GetTypeId();
        EXPECT_EQ(UseCount(list, u"Changed"), 0) << step->GetTypeId();
        EXPECT_EQ(list.GetCollector().GetCount(), 1) << step->GetTypeId();
        EXPECT_EQ(Variables(list, u"R"), std::vector<WORD>{2}) << step->GetTypeId();
    }
}

} // namespace
