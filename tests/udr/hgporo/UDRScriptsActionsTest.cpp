// The scripts sub-editor's actions on the list and the slots: Add into the room left, Remove of
// an entry two slots use, Replace under the old name with a new identifier, Edit, and the slot
// a combo corrects; texts added on the page are approved in a fresh program folder.
#include "udr/hgporo/UDRScriptsActions.h"
#include "platform/runtime/TextCodec.h"
#include "tests/support/TempHome.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/hgporo/UDRHgPoroState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the add, remove, replace and edit functions without a page and reads back the three places
// they act on: the entries of the list, the script fields of the slots, and the shared approvals.
// The fixture takes the list and the slots from one report state, so both sides of an action
// belong to the same item. A new list hands out identifiers from 1 upwards, which is why the tests
// can write them as plain numbers.
CStr W(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}

// File i is called "file" plus i and prints i, so no two texts in a batch are equal and approval
// can be checked text by text. In an empty list, file i gets identifier i + 1.
SScriptFileBatch Batch(int files) {
    SScriptFileBatch batch;
    for (int i = 0; i < files; ++i)
        batch.files.push_back({W("file" + std::to_string(i)), W("print(" + std::to_string(i) + ")\r\n")});
    return batch;
}

class UDRScriptsActions : public testing::Test {
protected:
    UDRScriptsActions() { state.GetConfigs(slots); }
    CUDRScripts& Scripts() { return *state.scripts; }

    // Members are built in this order and destroyed in reverse, so the temporary home is there
    // before the state and outlives it.
    CTempHome home;
    SUDRHgPoroState state;
    TUDRSlots slots;
};

TEST_F(UDRScriptsActions, AddFillsOnlyTheRoomLeftAndApproves) {
    // Identifiers 1 to 9 are taken here, which leaves one place of ten: file0 becomes entry 10 and
    // the other two files find no room.
    for (int i = 0; i < 9; ++i)
        Scripts().Add(W("s"), W(std::to_string(i)));
    EXPECT_EQ(AddScriptFiles(Scripts(), Batch(3)), 10);
    EXPECT_EQ(Scripts().entries.size(), 10u);
    EXPECT_EQ(Scripts().GetName(10), W("file0"));
    EXPECT_TRUE(CScriptApprovals::Instance().IsApproved(W("print(0)\r\n")));
    EXPECT_FALSE(CScriptApprovals::Instance().IsApproved(W("print(1)\r\n"))) << "dropped, not approved";
    EXPECT_EQ(AddScriptFiles(Scripts(), Batch(1)), 0) << "full";

    // The batch does hold a file. Its code alone must stop the add, even though the new list is
    // empty.
    SScriptFileBatch refused = Batch(1);
    refused.code = kScriptFileUnsupported;
    CUDRScripts other(10);
    EXPECT_EQ(AddScriptFiles(other, refused), 0);
    EXPECT_TRUE(other.entries.empty());
}

TEST_F(UDRScriptsActions, RemovingAnEntryTwoSlotsUseLeavesBothWithoutAScript) {
    AddScriptFiles(Scripts(), Batch(4));
    // Identifier 3 is the third file added, "file2". Slot numbers count from 0, identifiers from
    // 1.
    for (int s : {0, 3}) {
        slots[static_cast<std::size_t>(s)]->hasScript = 1;
        slots[static_cast<std::size_t>(s)]->scriptId = 3;
    }
    slots[1]->hasScript = 1;
    slots[1]->scriptId = 2;
    EXPECT_TRUE(RemoveScript(Scripts(), slots, 3));
    for (int s : {0, 3}) {
        EXPECT_EQ(slots[static_cast<std::size_t>(s)]->hasScript, 0);
        EXPECT_EQ(slots[static_cast<std::size_t>(s)]->scriptId, 0);
    }
    // Slots refer to identifiers and not to positions, so the removal leaves this reference as it
    // was.
    EXPECT_EQ(slots[1]->scriptId, 2);
    EXPECT_FALSE(RemoveScript(Scripts(), slots, 3));
    EXPECT_FALSE(RemoveScript(Scripts(), slots, 0));
}

TEST_F(UDRScriptsActions, ReplaceGivesTheNextIdentifierUnderTheOldName) {
    AddScriptFiles(Scripts(), Batch(4));
    // Position 2 holds identifier 3. The new name differs from both "file2" and "newfile", so the
    // check on entry 5 shows which name was kept.
    Scripts().entries[2].name = W("kept name");
    slots[0]->hasScript = 1;
    slots[0]->scriptId = 3;
    slots[4]->hasScript = 1;
    slots[4]->scriptId = 3;
    SScriptFileBatch one;
    one.files.push_back({W("newfile"), W("new text")});
    const int id = ReplaceScript(Scripts(), slots, 3, one);
    // The four adds used up 1 to 4, so the new text gets 5 and the freed 3 is not given out again.
    EXPECT_EQ(id, 5);
    EXPECT_EQ(Scripts().GetName(5), W("kept name"));
    EXPECT_EQ(Scripts().GetScriptText(5), W("new text"));
    EXPECT_TRUE(Scripts().GetName(3).IsEmpty());
    EXPECT_EQ(slots[0]->scriptId, 5);
    EXPECT_EQ(slots[4]->scriptId, 5);
    EXPECT_EQ(slots[0]->hasScript, 1);
    EXPECT_TRUE(CScriptApprovals::Instance().IsApproved(W("new text")));
    EXPECT_EQ(ReplaceScript(Scripts(), slots, 3, one), 0) << "no such entry any more";
    EXPECT_EQ(ReplaceScript(Scripts(), slots, 5, Batch(2)), 0) << "exactly one file";
}

TEST_F(UDRScriptsActions, EditStoresChangesAndApprovesThem) {
    AddScriptFiles(Scripts(), Batch(1));
    // Name and text equal what is stored, so there is no change to report.
    EXPECT_FALSE(EditScript(Scripts(), 1, W("file0"), W("print(0)\r\n")));
    EXPECT_TRUE(EditScript(Scripts(), 1, W("renamed"), W("x = 2\r\n")));
    EXPECT_EQ(Scripts().GetName(1), W("renamed"));
    EXPECT_TRUE(CScriptApprovals::Instance().IsApproved(W("x = 2\r\n")));
    EXPECT_FALSE(EditScript(Scripts(), 9, W("a"), W("b")));
}

TEST_F(UDRScriptsActions, ASlotDisagreeingWithTheListLosesItsScript) {
    AddScriptFiles(Scripts(), Batch(2));
    struct SCase {
        int hasScript;
        int scriptId;
        int expectedHas;
        int expectedId;
    };
    // The list holds identifiers 1 and 2. Of the four pairs only {1, 2} agrees with it: {0, 2} has
    // its flag off, and {1, 7} names no entry, so both fields go to 0.
    for (const SCase& c : {SCase{1, 2, 1, 2}, SCase{0, 2, 0, 0}, SCase{1, 7, 0, 0}, SCase{0, 0, 0, 0}}) {
        SUDRConfigBase slot;
        slot.hasScript = c.hasScript;
        slot.scriptId = c.scriptId;
        KeepSlotConsistent(Scripts(), slot);
        EXPECT_EQ(slot.hasScript, c.expectedHas) << c.hasScript << " " << c.scriptId;
        EXPECT_EQ(slot.scriptId, c.expectedId) << c.hasScript << " " << c.scriptId;
    }
}

} // namespace
