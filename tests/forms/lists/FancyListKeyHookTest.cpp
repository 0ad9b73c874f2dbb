// The fancy list's key hook: a control that takes the plain keys gets them before the list moves
// its selection, keys it declines keep the list's own handling, and Ctrl+arrows still reach
// OnMoveEntry.
#include "FormTestSupport.h"
#include "lists/FancyFormSupport.h"

#include "forms/lists/MMFancyListCtrl.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/views/MessageFormDlg.h"
#include "platform/window/SimulatedInput.h"
#include "res/listfields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class CHookForm : public CMessageFormDlg {
public:
    CHookForm() : CMessageFormDlg(nullptr, IDD_TEST_LIST_FORM) {}

    bool Open() {
        if (!CreateModeless(nullptr))
            return false;
        NPlatform::ActivateForTest(this);
        return true;
    }
};

// Takes the plain Up key and swaps the caret item with the one above it, as a list that moves its
// entries on the arrow keys does; Down is left to the list.
class CHookedFancyCtrl : public CMMFancyListCtrl {
public:
    using CMMFancyListCtrl::CMMFancyListCtrl;

    bool OnKey(UINT key) override {
        keys.push_back(key);
        if (key != VK_UP)
            return false;
        CMMFancyListField& list = *GetEmbeddedListField();
        const int caret = list.GetCurSel();
        if (caret > 0) {
            const CStr text = list.GetItemText(caret);
            DeleteString(caret);
            InsertItem(caret - 1, text, 0, false, RGB(0, 0, 0));
            list.SelectIndex(caret - 1, true);
        }
        return true;
    }
    void OnMoveEntry(UINT key, int index) override { moves.emplace_back(key, index); }

    std::vector<UINT> keys;
    std::vector<std::pair<UINT, int>> moves;
};

struct SHookedForm : TFancyForm<CHookForm, CHookedFancyCtrl> {
    SHookedForm() {
        for (const char16_t* text : {u"Red", u"Green", u"Blue"})
            fancy->InsertItem(-1, CStr(text), 0, false, RGB(0, 0, 0));
    }
    static void Press(UINT key, bool control = false) {
        NPlatform::SimulateKey(key, false, control);
        NPlatform::ProcessUiEvents();
    }
};

TEST(FancyListKeyHookTest, ATakenKeyIsTheControlsAndADeclinedOneMovesTheSelection) {
    SHookedForm f;
    ASSERT_TRUE(f.form.Open());

    f.Select(2);
    SHookedForm::Press(VK_UP);
    EXPECT_EQ(f.Texts(), (std::vector<std::u16string>{u"Red", u"Blue", u"Green"}));
    EXPECT_EQ(f.List().GetCurSel(), 1) << "the hook's selection, not one more step of the list's";

    SHookedForm::Press(VK_DOWN);
    EXPECT_EQ(f.Texts(), (std::vector<std::u16string>{u"Red", u"Blue", u"Green"}));
    EXPECT_EQ(f.List().GetCurSel(), 2) << "a declined key keeps the list's own handling";
    EXPECT_EQ(f.fancy->keys, (std::vector<UINT>{VK_UP, VK_DOWN}));
    EXPECT_TRUE(f.fancy->moves.empty());
}

TEST(FancyListKeyHookTest, TheHookSeesUpOnTheFirstRowAndCtrlArrowsStillGoToOnMoveEntry) {
    SHookedForm f;
    ASSERT_TRUE(f.form.Open());

    f.Select(0);
    SHookedForm::Press(VK_UP);
    EXPECT_EQ(f.fancy->keys, (std::vector<UINT>{VK_UP}));
    EXPECT_EQ(f.Texts(), (std::vector<std::u16string>{u"Red", u"Green", u"Blue"}));

    f.fancy->keys.clear();
    SHookedForm::Press(VK_DOWN, true);
    EXPECT_TRUE(f.fancy->keys.empty()) << "Ctrl+Down is a move request, not a plain key";
    ASSERT_EQ(f.fancy->moves.size(), 1u);
    EXPECT_EQ(f.fancy->moves[0], std::make_pair(static_cast<UINT>(VK_DOWN), 0));
}

} // namespace
