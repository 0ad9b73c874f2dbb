// The data section's editor driven through its controls: adding, editing, deleting and moving
// items, the recording choice, and the item kinds it offers.
#include "forms/fields/MMTextEditField.h"
#include "forms/lists/MMComboBoxField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/lists/MMListBoxField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptHistogramEditor.h"
#include "service/report/ScrRptTable.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptDataEdit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Edit = CScrRptDataEdit;

// Holds a section with three table items and two known recordings, and answers dialogs from a
// script. Answers are used in the order the dialogs open: the section editor takes the first, and
// an item editor opened from inside it takes the next. A test therefore queues the section's
// callback first and the item answers after it, all before calling Edit.
class DataSectionEditTest : public ::testing::Test {
protected:
    DataSectionEditTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
        recordings.Add(CStr(u"Continuous"))->GetValues() = {0, 1};
        recordings.Add(CStr(u"Readings"))->GetValues() = {1, 3, 7};
        section.SetDataSetName(CStr(u"Readings"));
        for (const char16_t* title : {u"First", u"Second", u"Third"}) {
            auto item = std::make_unique<CScrRptTable>(0);
            item->SetTitle(CStr(title));
            section.InsertItem(std::move(item), section.GetItemCount());
        }
    }
    // Item makers are registered globally and a test here replaces some of them, so the standard
    // set is installed again for whatever runs next.
    ~DataSectionEditTest() override { InstallServiceTests(); }

    // A dialog that is not a CScrStepEditor makes the reference cast throw, while an id that is
    // missing or of another field type gives null.
    template <class F> static F* Field(CDialog& dialog, int id) {
        return dynamic_cast<F*>(dynamic_cast<CScrStepEditor&>(dialog).FindField(id));
    }
    static CMMListBoxField* Rows(CDialog& dialog) { return Field<CMMListBoxField>(dialog, Edit::kItems); }
    static void SelectRow(CDialog& dialog, int row) {
        Rows(dialog)->SelectIndex(row, true);
        // Lets the dialog react to the new selection, so that button states are up to date for the
        // next step.
        NPlatform::ProcessUiEvents();
    }
    // As the operator's pick: the combo tells the dialog its selection changed.
    static void ChooseDataSet(CDialog& dialog, int index) {
        auto* combo = Field<CMMComboBoxField>(dialog, Edit::kDataSet);
        // SetCurSel by itself sends no CBN_SELCHANGE, so without the message below the dialog
        // would not learn of the change.
        combo->SetCurSel(index);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(Edit::kDataSet, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        NPlatform::ProcessUiEvents();
    }
    static void Click(CDialog& dialog, int id) {
        NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    // A control that does not exist counts as disabled.
    static bool Enabled(CDialog& dialog, int id) {
        CWnd* control = dialog.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    // Presses the real button so that the dialog's own confirm or cancel handling runs, then hands
    // the same id back as the scripted result.
    static INT_PTR Close(CDialog& dialog, int button) {
        Click(dialog, button);
        return button;
    }
    // Reads the list as displayed, including the empty last row: three items give four texts.
    static std::vector<std::string> RowTexts(CDialog& dialog) {
        std::vector<std::string> texts;
        CMMListBoxField* rows = Rows(dialog);
        for (int i = 0; i < rows->GetCount(); ++i)
            texts.push_back(rows->GetItemText(i).GetNarrow());
        return texts;
    }
    // Reads the section itself, not the list, so there is no empty last entry.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        CStr title;
        for (std::size_t i = 0; i < section.GetItemCount(); ++i)
            titles.push_back(section.GetItem(i)->GetTitle(title).GetNarrow());
        return titles;
    }
    // The next item editor renames its item and confirms, or cancels.
    void AnswerItemEditor(const std::string& title, bool confirm) {
        // Captures by value because the callback runs later, when the arguments of
        // AnswerItemEditor are gone.
        runner.OnNextDialog([title, confirm](CDialog& dialog) -> INT_PTR {
            auto* text = Field<CMMTextEditField>(dialog, 1551);
            if (text) {
                // Widens character by character, so titles passed in have to be plain ASCII.
                text->SetText(CStr(std::u16string(title.begin(), title.end())));
                text->CommitChange();
            }
            return Close(dialog, confirm ? IDOK : IDCANCEL);
        });
    }

    CScrNamedValues recordings{0};
    CScrRptData section{0};
    // Declared before the scope object that refers to it, so it is built first and destroyed last.
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(DataSectionEditTest, NewItemsGoBeforeTheSelectedRowAndTheEmptyLastRowAppends) {
    // Filled inside the callback, because the dialog can no longer be read once Edit returns.
    std::vector<std::string> shown;
    bool editEnabledOnEmptyRow = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        EXPECT_EQ(Rows(dialog)->GetCurSel(), 0) << "the first row is selected when it opens";
        // Three items occupy rows 0 to 2, so row 3 is the empty one that stands for the end of the
        // list.
        SelectRow(dialog, 3);
        editEnabledOnEmptyRow = Enabled(dialog, Edit::kEditItem) || Enabled(dialog, Edit::kDeleteItem);
        Click(dialog, Edit::kNewGraph);
        // The graph now sits at row 3. The new table goes in at row 1 and pushes "Second" to row
        // 2, where the selection ends up.
        SelectRow(dialog, 1);
        Click(dialog, Edit::kNewTable);
        shown = RowTexts(dialog);
        EXPECT_EQ(Rows(dialog)->GetCurSel(), 2) << "the row after the new one";
        const std::filesystem::path picture =
            std::filesystem::current_path() / "service_data_section_editor.png";
        std::filesystem::remove(picture);
        EXPECT_TRUE(dialog.SaveImage(picture.string()));
        return Close(dialog, IDOK);
    });
    // The graph button is clicked first, so its editor takes this answer and the table's editor
    // takes the next.
    AnswerItemEditor("Appended", true);
    AnswerItemEditor("Inserted", true);
    EXPECT_TRUE(section.Edit(nullptr, &recordings));
    EXPECT_FALSE(editEnabledOnEmptyRow) << "edit and delete need an item row";
    EXPECT_EQ(Titles(), (std::vector<std::string>{"First", "Inserted", "Second", "Third", "Appended"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Inserted", "Second", "Third", "Appended", ""}));
    EXPECT_EQ(section.GetItem(4)->GetTypeId(), CScrRptItem::kGraph);
    EXPECT_EQ(section.GetItem(1)->GetTypeId(), CScrRptItem::kTable);
    EXPECT_FALSE(section.HasSnapshot());
}

TEST_F(DataSectionEditTest, ACancelledNewItemIsDroppedAndCancellingTheEditorPutsEverythingBack) {
    std::size_t afterCancelledItem = 0;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, Edit::kNewHistogram);
        // Read while the editor is still open, because the cancel at the end would restore the
        // count anyway.
        afterCancelledItem = section.GetItemCount();
        SelectRow(dialog, 1);
        Click(dialog, Edit::kDeleteItem);
        EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"First", "Third", ""}));
        // Deleting row 1 moves "Third" up into it, and the selection stays on the row number.
        EXPECT_EQ(Rows(dialog)->GetCurSel(), 1) << "the same position";
        ChooseDataSet(dialog, 0);
        // The section changes at once while the editor is open, so cancelling has to put back the
        // old state, not merely drop pending input.
        EXPECT_EQ(section.GetDataSetName(), CStr(u"Continuous"));
        return Close(dialog, IDCANCEL);
    });
    AnswerItemEditor("Never", false);
    EXPECT_FALSE(section.Edit(nullptr, &recordings));
    EXPECT_EQ(afterCancelledItem, 3u) << "the cancelled new item is not inserted";
    EXPECT_EQ(Titles(), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(section.GetDataSetName(), CStr(u"Readings"));
    // Neither way of closing the editor may leave the snapshot behind.
    EXPECT_FALSE(section.HasSnapshot());
}

TEST_F(DataSectionEditTest, MovingStopsAtTheEndsAndEditingRenamesTheRow) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        SelectRow(dialog, 0);
        EXPECT_FALSE(Enabled(dialog, Edit::kMoveUp));
        // Clicking the disabled button must change nothing, which the row texts confirm.
        Click(dialog, Edit::kMoveUp);
        EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"First", "Second", "Third", ""}));
        // Gives Second, First, Third, with the selection following "First" to row 1.
        Click(dialog, Edit::kMoveDown);
        EXPECT_EQ(Rows(dialog)->GetCurSel(), 1) << "the moved item stays selected";
        // "Third" is the last item although the empty row follows it, so it cannot move down.
        // Moving it up once gives Second, Third, First.
        SelectRow(dialog, 2);
        EXPECT_FALSE(Enabled(dialog, Edit::kMoveDown));
        Click(dialog, Edit::kMoveDown);
        Click(dialog, Edit::kMoveUp);
        EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"Second", "Third", "First", ""}));
        SelectRow(dialog, 0);
        // Opens the item editor inside this callback; the answer queued below renames "Second".
        Click(dialog, Edit::kEditItem);
        EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"Renamed", "Third", "First", ""}));
        auto* title = Field<CMMTextEditField>(dialog, Edit::kTitle);
        title->SetText(CStr(u"Pressures"));
        // Commits the typed title explicitly before OK is pressed.
        title->CommitChange();
        return Close(dialog, IDOK);
    });
    AnswerItemEditor("Renamed", true);
    EXPECT_TRUE(section.Edit(nullptr, &recordings));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Renamed", "Third", "First"}));
    CStr name;
    EXPECT_EQ(section.GetName(name), CStr(u"Pressures"));
}

TEST_F(DataSectionEditTest, AnUnknownRecordingStaysFirstAndNewItemsOfferEveryVariable) {
    section.SetDataSetName(CStr(u"Gone"));
    std::vector<std::string> entries;
    int selected = -1;
    int slotEntries = 0;
    // The new histogram's editor counts the variables its first slot offers.
    const auto countSlotEntries = [&] {
        // Writes to a local of the test, which outlives the dialogs. Call it after queueing the
        // section's callback, or the section editor would take this answer.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            slotEntries =
                Field<CMMComboBoxTypedField<int>>(dialog, CScrRptHistogramEditor::kSlotFirst)->GetCount();
            return Close(dialog, IDOK);
        });
    };
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto* dataSet = Field<CMMComboBoxField>(dialog, Edit::kDataSet);
        for (int i = 0; i < dataSet->GetCount(); ++i)
            entries.push_back(dataSet->GetItemText(i).GetNarrow());
        selected = dataSet->GetCurSel();
        Click(dialog, Edit::kNewHistogram);
        return Close(dialog, IDOK);
    });
    countSlotEntries();
    EXPECT_TRUE(section.Edit(nullptr, &recordings));
    // The unknown name is added in front of the known recordings, so it is selected at index 0 and
    // confirming the editor keeps it.
    EXPECT_EQ(entries, (std::vector<std::string>{"Gone", "Continuous", "Readings"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(slotEntries, GetScriptVariableTable(0).GetVariableCount()) << "all variables of the family";
    EXPECT_EQ(section.GetDataSetName(), CStr(u"Gone"));

    // The recording known again: only its variables.
    section.SetDataSetName(CStr(u"Readings"));
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // With the name known again there is no extra entry in front, so "Readings" is at index 1
        // behind "Continuous".
        EXPECT_EQ(Field<CMMComboBoxField>(dialog, Edit::kDataSet)->GetCurSel(), 1);
        Click(dialog, Edit::kNewHistogram);
        return Close(dialog, IDOK);
    });
    countSlotEntries();
    EXPECT_TRUE(section.Edit(nullptr, &recordings));
    // The recording holds the three values 1, 3 and 7, and the slot offers just those.
    EXPECT_EQ(slotEntries, 3);
}

TEST_F(DataSectionEditTest, TheStatisticsButtonsInsertConfirmedStatisticsItemsLikeTheOtherKinds) {
    std::vector<std::string> shown;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        SelectRow(dialog, 1);
        Click(dialog, Edit::kNewStat1D);
        // The first insertion made four items in rows 0 to 3, so the empty row has moved from 3 to
        // 4.
        SelectRow(dialog, 4);
        Click(dialog, Edit::kNewStat2D);
        shown = RowTexts(dialog);
        return Close(dialog, IDOK);
    });
    // One plain OK for each statistics editor, with nothing edited in it.
    runner.AnswerDialog(IDOK);
    runner.AnswerDialog(IDOK);
    EXPECT_TRUE(section.Edit(nullptr, &recordings));
    ASSERT_EQ(section.GetItemCount(), 5u);
    EXPECT_EQ(section.GetItem(1)->GetTypeId(), CScrRptItem::kStat1D) << "before the selected row";
    EXPECT_EQ(section.GetItem(4)->GetTypeId(), CScrRptItem::kStat2D) << "the empty last row appends";
    // Five items plus the empty last row.
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown.back(), "");
    CStr title;
    EXPECT_EQ(section.GetItem(2)->GetTitle(title), CStr(u"Second"));
}

TEST_F(DataSectionEditTest, TheStatisticsButtonsFollowTheRegisteredMakers) {
    // A null maker takes the kind away, and the editor disables its button.
    SetScrRptItemMaker(CScrRptItem::kStat1D, nullptr);
    SetScrRptItemMaker(CScrRptItem::kStat2D, nullptr);
    std::vector<bool> before;
    std::vector<bool> after;
    // Lists the states in the order table, graph, histogram, one-variable and two-variable
    // statistics, which the expected vectors follow.
    const auto states = [](CDialog& dialog) {
        std::vector<bool> enabled;
        for (int id :
             {Edit::kNewTable, Edit::kNewGraph, Edit::kNewHistogram, Edit::kNewStat1D, Edit::kNewStat2D})
            enabled.push_back(Enabled(dialog, id));
        return enabled;
    };
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        before = states(dialog);
        // No item answer is queued for this click, since a disabled button must not open an
        // editor.
        Click(dialog, Edit::kNewStat1D);
        return Close(dialog, IDOK);
    });
    EXPECT_TRUE(section.Edit(nullptr, &recordings));
    EXPECT_EQ(before, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(section.GetItemCount(), 3u) << "a disabled kind makes nothing";

    // A one-variable statistics maker registered (here a stand-in graph): its button makes it.
    SetScrRptItemMaker(CScrRptItem::kStat1D, [](int variant) {
        auto item = std::make_unique<CScrRptGraph>(variant);
        item->SetTitle(CStr(u"Stand-in"));
        return item;
    });
    // Opens the editor a second time, so the button states are read with the new maker in place.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        after = states(dialog);
        Click(dialog, Edit::kNewStat1D);
        return Close(dialog, IDOK);
    });
    runner.AnswerDialog(IDOK);
    EXPECT_TRUE(section.Edit(nullptr, &recordings));
    EXPECT_EQ(after, (std::vector<bool>{true, true, true, true, false}));
    ASSERT_EQ(section.GetItemCount(), 4u);
    CStr title;
    // The editor opens with the first row selected and a new item goes before the selection, so it
    // lands at index 0.
    EXPECT_EQ(section.GetItem(0)->GetTitle(title), CStr(u"Stand-in"));
    SetScrRptItemMaker(CScrRptItem::kStat1D, nullptr);
}

} // namespace
