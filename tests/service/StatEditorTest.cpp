/*
 * Plays an operator in the modal editors of the two statistics items and checks what reaches the
 * item. A test first queues a lambda with the scripted runner, then calls Edit; the lambda runs in
 * place of the dialog's modal loop, clicks and types, and its return value is the dialog's answer.
 * The answer must be queued before Edit, and one dialog opened from another takes the next answer
 * in the queue. Checks on the item come after Edit returns, since OK and Cancel decide what is
 * kept.
 */
#include "DialogInputSupport.h"
#include "StatTestSupport.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt1DStatEditor.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrRpt2DStatEditor.h"
#include "service/stats/ScrStatLimitsDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using NServiceTest::Click;

using namespace NStatTest;
using E = SScrStatEntry;

// Compares items through what their own Write stores, so equal strings mean that a reload would
// give the same settings.
std::string StatBytes(CDataContainer& object) {
    std::ostringstream os;
    object.Write(os);
    return os.str();
}

// Removes the picture of an earlier run first, so that an old file cannot pass for a new one when
// saving fails.
void SaveStatPicture(CDialog& dialog, const char* name) {
    const std::filesystem::path picture = std::filesystem::current_path() / name;
    std::filesystem::remove(picture);
    EXPECT_TRUE(dialog.SaveImage(picture.string())) << name;
}

// Types over the text of a control as an operator does, then leaves it for the OK button.
void TypeText(CDialog& dialog, int id, const char16_t* text) {
    NServiceTest::TypeOver(dialog, id, text, false);
}

// Both items start on kVarC, and the recording offers kVarA, kVarB and kVarC in that order. The
// tests rely on this order when they pick a variable by its index in a combo box.
class StatEditorTest : public ::testing::Test {
protected:
    StatEditorTest() {
        RegisterStepPrototypesT300();
        one = std::make_unique<CScrRpt1DStat>(0);
        two = std::make_unique<CScrRpt2DStat>(0);
        one->GetChoice().variable = kVarC;
        one->GetEntry(0).selected = 1;
        // The limits test expects this text back after its dialog is cancelled.
        one->GetEntry(0).message[E::FIRST_UPPER] = CStr(u"hot");
        two->GetPair().yVariable = kVarC;
        recording = recordings.Add(CStr(u"Readings"));
        recording->GetValues() = {kVarA, kVarB, kVarC};
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<CScrRpt1DStat> one;
    std::unique_ptr<CScrRpt2DStat> two;
    NPlatform::CScriptedDialogRunner runner;
    // Must stay below the runner: members are destroyed in reverse order, so the scope ends while
    // the runner it refers to still exists.
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(StatEditorTest, CancelLeavesTheItemsByteForByte) {
    const std::string oneBefore = StatBytes(*one);
    const std::string twoBefore = StatBytes(*two);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, CScrRpt1DStatEditor::kSelectedFirst + 3);
        TypeText(dialog, CScrRpt1DStatEditor::kTitle, u"Changed");
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    // A cancelled Edit returns false, and no snapshot may stay behind in the item.
    EXPECT_FALSE(one->Edit(nullptr, recording, 0));
    EXPECT_EQ(StatBytes(*one), oneBefore);
    EXPECT_FALSE(one->HasSnapshot());
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, CScrRpt2DStatEditor::kSelectedFirst + 5);
        Click(dialog, CScrRpt2DStatEditor::kRestricted);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_FALSE(two->Edit(nullptr, recording, 0));
    EXPECT_EQ(StatBytes(*two), twoBefore);
    EXPECT_FALSE(two->HasSnapshot());
}

TEST_F(StatEditorTest, OkStoresTheStatisticsAndTheWindowFollowsItsBox) {
    bool windowBefore = true;
    bool windowAfter = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Read before and after the click and checked outside the lambda: the window field is
        // usable only once the largest change is ticked.
        windowBefore = dialog.GetDlgItem(CScrRpt1DStatEditor::kWindow)->IsWindowEnabled();
        Click(dialog, CScrRpt1DStatEditor::kSelectedFirst + static_cast<int>(CScrRpt1DStat::LARGEST_CHANGE));
        windowAfter = dialog.GetDlgItem(CScrRpt1DStatEditor::kWindow)->IsWindowEnabled();
        Click(dialog, CScrRpt1DStatEditor::kSelectedFirst + static_cast<int>(CScrRpt1DStat::MAXIMUM));
        // The spaces must be gone when the text is stored, because FormatStatValue does not accept
        // decimals such as " 3" and would fall back to the statistic's own format.
        TypeText(dialog, CScrRpt1DStatEditor::kDecimalsFirst + static_cast<int>(CScrRpt1DStat::MAXIMUM),
                 u" 2 ");
        // The first of the recording's variables.
        auto* combo = dynamic_cast<CMMComboBoxTypedField<unsigned short>*>(
            dynamic_cast<CScrRpt1DStatEditor&>(dialog).FindField(CScrRpt1DStatEditor::kVariable));
        // An EXPECT with an if, because a fatal ASSERT returns without a value and cannot stand in
        // a lambda that returns INT_PTR.
        EXPECT_NE(combo, nullptr);
        if (combo) {
            combo->SelectIndex(0, true);
            combo->CommitChange();
        }
        SaveStatPicture(dialog, "service_stat1d_editor.png");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(one->Edit(nullptr, recording, 0));
    EXPECT_FALSE(windowBefore) << "statistic 6 is off";
    EXPECT_TRUE(windowAfter);
    EXPECT_EQ(one->GetEntry(CScrRpt1DStat::LARGEST_CHANGE).selected, 1);
    EXPECT_EQ(one->GetEntry(CScrRpt1DStat::MAXIMUM).selected, 1);
    EXPECT_EQ(std::string(one->GetEntry(CScrRpt1DStat::MAXIMUM).decimals.GetNarrow()), "2") << "trimmed";
    EXPECT_EQ(one->GetChoice().variable, kVarA);
    EXPECT_FALSE(one->HasSnapshot());
}

TEST_F(StatEditorTest, LimitMessagesChangeOnlyOnOk) {
    // Cancel has to come first: the second pass relies on the box ticked during the first and on
    // the message still being the old one.
    for (INT_PTR answer : {IDCANCEL, IDOK}) {
        // Answers the editor itself. Its click on the limits button opens the limits dialog inside
        // this lambda, and that dialog takes the answer queued second. The editor closes with OK
        // on both passes, so only the limits dialog's answer differs.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            Click(dialog, CScrRpt1DStatEditor::kLimitsFirst);
            Click(dialog, IDOK);
            return IDOK;
        });
        runner.OnNextDialog([&, answer](CDialog& dialog) -> INT_PTR {
            // The upper bound of the first level: box, value, message.
            const int upper = CScrStatLimitsDlg::kFirstControl + 3;
            // The box acts on the item at once: still ticked on the second opening.
            const bool valueEnabled = dialog.GetDlgItem(upper + 1)->IsWindowEnabled();
            EXPECT_EQ(valueEnabled, answer == IDOK);
            // A click toggles the box, so clicking on the second pass as well would switch the
            // value and the message off again.
            if (!valueEnabled)
                Click(dialog, upper);
            EXPECT_TRUE(dialog.GetDlgItem(upper + 1)->IsWindowEnabled());
            EXPECT_TRUE(dialog.GetDlgItem(upper + 2)->IsWindowEnabled());
            TypeText(dialog, upper + 2, u"much too hot");
            if (answer == IDOK)
                SaveStatPicture(dialog, "service_stat_limits.png");
            Click(dialog, static_cast<int>(answer));
            return answer;
        });
        EXPECT_TRUE(one->Edit(nullptr, recording, 0));
        const std::string message = one->GetEntry(0).message[E::FIRST_UPPER].GetNarrow();
        // Cancel keeps "hot" although the editor around it was closed with OK.
        EXPECT_EQ(message, answer == IDOK ? "much too hot" : "hot") << answer;
    }
    // Two answers are queued in each pass; one left over would mean that the limits dialog did not
    // open.
    EXPECT_TRUE(runner.AllAnswersUsed());
}

TEST_F(StatEditorTest, TheTwoVariableEditorStoresThePair) {
    int xEntries = 0;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& editor = dynamic_cast<CScrRpt2DStatEditor&>(dialog);
        auto* x =
            dynamic_cast<CMMComboBoxTypedField<unsigned short>*>(editor.FindField(CScrRpt2DStatEditor::kX));
        EXPECT_NE(x, nullptr);
        if (x) {
            // Counted here and checked after Edit. Indexes 0 and 1 are the times, so index 3 is
            // the recording's variable number 1 counted from 0, kVarB.
            xEntries = x->GetCount();
            // The recording's second variable, picked as an operator picks it.
            x->SelectIndex(3, true);
            LRESULT result = 0;
            // Selecting from code is not a user's choice, so the change notice is handed over
            // here; the units check below needs the editor to have taken the new variable.
            x->OnChildNotify(WM_COMMAND, MAKEWPARAM(CScrRpt2DStatEditor::kX, CBN_SELCHANGE), 0, &result);
        }
        auto* xUnits = dynamic_cast<CMMComboBoxTypedField<unsigned short>*>(
            editor.FindField(CScrRpt2DStatEditor::kXUnit));
        EXPECT_EQ(std::string(xUnits->GetItemText(0).GetNarrow()), "\u00B5mHg")
            << "the variable's units replace minutes";
        Click(dialog, CScrRpt2DStatEditor::kRestricted);
        dynamic_cast<CMMNumericEditField<double>*>(editor.FindField(CScrRpt2DStatEditor::kMax))->SetNumber(5);
        dynamic_cast<CMMNumericEditField<double>*>(editor.FindField(CScrRpt2DStatEditor::kMin))->SetNumber(2);
        Click(dialog, CScrRpt2DStatEditor::kSelectedFirst + 13);
        Click(dialog, CScrRpt2DStatEditor::kSelectedFirst + 4);
        SaveStatPicture(dialog, "service_stat2d_editor.png");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(two->Edit(nullptr, recording, 0));
    EXPECT_EQ(xEntries, 5) << "two times, then the recording's three variables";
    EXPECT_EQ(two->GetPair().xMode, CScr2DComboBoxData::X_VARIABLE);
    EXPECT_EQ(two->GetPair().xVariable, kVarB);
    // Y was set by the fixture and not touched in the dialog, so it has to come through OK
    // unchanged.
    EXPECT_EQ(two->GetPair().yVariable, kVarC);
    EXPECT_EQ(two->GetPair().rangeRestricted, 1);
    EXPECT_EQ(two->GetPair().rangeMin, 2.0);
    EXPECT_EQ(two->GetPair().rangeMax, 5.0);
    EXPECT_EQ(two->GetEntry(13).selected, 1);
    EXPECT_EQ(two->GetEntry(4).selected, 1);
    EXPECT_FALSE(two->HasSnapshot());
}

} // namespace
