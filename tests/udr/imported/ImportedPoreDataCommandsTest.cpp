// The commands on imported pore data as the operator meets them: a paste from the clipboard with
// its name question, a paste without text or into a full list, and the edit dialog driven through
// its controls (files imported through the file dialog, sets deleted, Cancel and OK).
#include "forms/FormTestSupport.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/forms/AnsweringFileDialog.h"

#include "forms/lists/MMListBoxField.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Clipboard.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "udr/imported/ImportedDataDialog.h"
#include "udr/imported/ImportedPoreDataPaste.h"
#include "udr/imported/ImportedPoreDataSetList.h"
#include "udr/imported/ImportedSetNameDialog.h"
#include "udr/imported/ImportedStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Plays the operator for commands that open modal dialogs. A handler is queued on the scripted
// runner before the command is called, because the command returns only when the dialog is over;
// the handler clicks and types, and returns the button that ends the dialog. Messages are
// recorded, so the tests can check both what was said and that nothing was said. The clipboard is
// shared, so the fixture empties it before and after each test.
constexpr const char16_t* kCycleText =
    u"Intrusion for Cycle 1 (um, mL/g, Cumulative)\n10 0.1\n1 0.3\n0.1 0.6\n"
    u"Extrusion for Cycle 1 (um, mL/g, Cumulative)\n0.1 0.6\n1 0.5\n10 0.4\n";

// A small complete set: two bounds enclose one increment. Sets made here differ in name only, so
// the tests identify them by it.
CImportedPoreDataSet Named(const std::u16string& name) {
    return CImportedPoreDataSet(CNumArray{100, 10}, CNumArray{0.1}, 0.05, 0, CStr(name));
}

class ImportedCommands : public NCatalogueTest::CCatalogueTest {
protected:
    // The runner is in place from here on, so dialogs opened by a test go to its handlers. A test
    // that sets no text itself pastes from an empty clipboard.
    ImportedCommands() : m_scope(runner) { NPlatform::SetClipboardText(u""); }
    // Pending events are processed here, while the runner and the messages still exist; members
    // are destroyed after this body.
    ~ImportedCommands() override {
        NPlatform::SetClipboardText(u"");
        NPlatform::ProcessUiEvents();
    }

    // Processes the events after the click, so that its effect can be checked on the next line.
    static void Click(CWnd& dialog, int id) {
        NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    // A control that does not exist counts as disabled.
    static bool Enabled(CWnd& dialog, int id) {
        CWnd* control = dialog.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    // Binary mode writes the bytes as given, which the files with single-byte characters and plain
    // line ends rely on.
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream file(PathOf(name), std::ios::binary);
        file << text;
    }
    // Looks for the text anywhere in a message, since a message can hold more than the one
    // resource.
    bool Saw(UINT id) const {
        for (const CStr& text : messages.texts) {
            if (text.Find(CStr(id)) >= 0)
                return true;
        }
        return false;
    }

    NPlatform::CScriptedDialogRunner runner;
    CRecordingMessages messages;

private:
    // Declared after the runner it refers to, and therefore destroyed before it.
    NPlatform::CScopedDialogRunner m_scope;
};

TEST_F(ImportedCommands, APasteFromACycleAsksForTheSampleNameAndPutsItInFront) {
    NPlatform::SetClipboardText(kCycleText);
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        TypeInto(dialog, CImportedSetNameDialog::ID_NAME, u"Run 7");
        Click(dialog, IDOK);
        return IDOK;
    });
    CImportedPoreDataSetList list;
    // A set that is there before the paste shows that the sample name is put in front of the
    // pasted sets alone.
    list.Append(Named(u"Earlier"));
    EXPECT_TRUE(PasteImportedPoreData(list, nullptr));
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0], CImportedSetNameDialog::kTemplate);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.At(0).GetName(), CStr(u"Earlier"));
    EXPECT_EQ(list.At(1).GetName(), CStr(u"Run 7 : Intrusion for Cycle 1"));
    EXPECT_EQ(list.At(2).GetName(), CStr(u"Run 7 : Extrusion for Cycle 1"));
    EXPECT_TRUE(messages.texts.empty());
    // The extrusion's sizes rose: read backwards, its volumes rise from the largest size on.
    EXPECT_DOUBLE_EQ(list.At(2).GetStartVolume(), 0.4);
    // The text gives sizes 0.1, 1 and 10 with volumes 0.6, 0.5 and 0.4. Reversed, the set starts
    // at size 10 with volume 0.4, and 10 µm are 100000 ångströms.
    EXPECT_DOUBLE_EQ(list.At(2).GetBounds()[0], 100000.0);
}

TEST_F(ImportedCommands, ALowerCaseCycleOrACancelledQuestionKeepsTheNames) {
    NPlatform::SetClipboardText(u"Intrusion for cycle 1 (um, mL/g, Cumulative)\n10 0.1\n1 0.3\n");
    CImportedPoreDataSetList list;
    EXPECT_TRUE(PasteImportedPoreData(list, nullptr));
    // The question depends on the capital C of "Cycle"; with a small one the name is taken without
    // asking.
    EXPECT_TRUE(runner.Dialogs().empty());
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.At(0).GetName(), CStr(u"Intrusion for cycle 1"));

    NPlatform::SetClipboardText(kCycleText);
    runner.AnswerDialog(IDCANCEL);
    // Cancel answers only the question about the name. The paste itself still succeeds, and its
    // two sets make three with the one from before.
    EXPECT_TRUE(PasteImportedPoreData(list, nullptr));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.At(1).GetName(), CStr(u"Intrusion for Cycle 1"));
}

TEST_F(ImportedCommands, APasteWithoutTextOrIntoAFullListAddsNothingAndSaysSo) {
    CImportedPoreDataSetList list;
    list.Append(Named(u"Kept"));
    // The clipboard is still empty from the fixture, and the list has room, so the missing text is
    // the one reason for the refusal.
    EXPECT_FALSE(PasteImportedPoreData(list, nullptr));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(Saw(kIdsImportNoText));

    // With "Kept" this makes 25 sets, the most a list takes.
    for (int i = 1; i < 25; ++i)
        list.Append(Named(u"Set"));
    ASSERT_EQ(list.GetCount(), 25u);
    NPlatform::SetClipboardText(kCycleText);
    // Drops the message of the first paste, so the check below can be met only by the second.
    messages.texts.clear();
    EXPECT_FALSE(PasteImportedPoreData(list, nullptr));
    EXPECT_EQ(list.GetCount(), 25u);
    EXPECT_TRUE(Saw(kIdsImportListFull));
    // The full list is noticed before the question for a name, though the text on the clipboard
    // would lead to it.
    EXPECT_TRUE(runner.Dialogs().empty());

    // A text that does not fit is explained, and nothing is added.
    CImportedPoreDataSetList empty;
    NPlatform::SetClipboardText(u"Sample (um, cm3/g)\n1 2\n");
    messages.texts.clear();
    EXPECT_FALSE(PasteImportedPoreData(empty, nullptr));
    EXPECT_EQ(empty.GetCount(), 0u);
    // One message carries both the source and the reason; two separate boxes would fail here.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_GE(messages.texts[0].Find(CStr(static_cast<UINT>(kIdsClipboardSourceName))), 0);
    EXPECT_GE(messages.texts[0].Find(CStr(kIdsImportBadHeader)), 0);
}

TEST_F(ImportedCommands, FilesImportedInTheDialogAreUndoneByCancelAndKeptByOk) {
    WriteText("a.txt", "File A (nm, cm3/g, Incremental)\n100 0.1\n10 0.2\n");
    // Windows-1252 text with the ångström as one byte.
    WriteText("b.txt", "File B (\xC5, cm\xB3/g, Incremental)\n1000 0.1\n100 0.2\n");
    CAnsweringFileDialog files;
    // Both rounds do the same up to the last click, each with its own list, so the differences
    // after the dialog come from the button.
    for (const INT_PTR button : {IDCANCEL, IDOK}) {
        CImportedPoreDataSetList list;
        list.Append(Named(u"Before"));
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            for (const char* name : {"a.txt", "b.txt"}) {
                files.Answer(Spec(name).GetPath());
                Click(dialog, CImportedDataDialog::ID_IMPORT);
            }
            auto& edit = dynamic_cast<CImportedDataDialog&>(dialog);
            EXPECT_EQ(edit.GetListField()->GetCount(), 3);
            // Imports go straight into the list while the dialog is still open. Cancel therefore
            // has to bring back the earlier state, which is what the snapshot is for.
            EXPECT_EQ(list.GetCount(), 3u);
            Click(dialog, static_cast<int>(button));
            return button;
        });
        EXPECT_EQ(list.EditWithDialog(nullptr), button == IDOK);
        // The snapshot must be gone after OK as well as after Cancel.
        EXPECT_FALSE(list.HasSnapshot());
        if (button == IDCANCEL) {
            ASSERT_EQ(list.GetCount(), 1u);
            EXPECT_EQ(list.At(0).GetName(), CStr(u"Before"));
            continue;
        }
        ASSERT_EQ(list.GetCount(), 3u);
        EXPECT_EQ(list.At(1).GetName(), CStr(u"File A"));
        EXPECT_EQ(list.At(2).GetName(), CStr(u"File B"));
        // The size 1000 comes back unchanged because the one-byte character was understood as
        // ångström, the unit in which sets hold their sizes.
        EXPECT_DOUBLE_EQ(list.At(2).GetBounds()[0], 1000.0);
    }
    // Two files in each of the two rounds: the file dialog was asked 4 times.
    EXPECT_EQ(files.asked, 4);
    ASSERT_FALSE(files.masks.empty());
    EXPECT_EQ(files.masks.back(), CStr(u"*.TXT"));
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ImportedCommands, DeletingSelectedSetsRemovesExactlyThoseAndTheButtonsFollowTheList) {
    CImportedPoreDataSetList list;
    for (const char16_t* name : {u"A", u"B", u"C", u"D"})
        list.Append(Named(name));
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        auto& edit = dynamic_cast<CImportedDataDialog&>(dialog);
        CMMListBoxField* field = edit.GetListField();
        EXPECT_TRUE(Enabled(dialog, CImportedDataDialog::ID_IMPORT));
        EXPECT_TRUE(Enabled(dialog, CImportedDataDialog::ID_DELETE));
        // Takes the first line out of the selection, whatever the dialog selected on opening, so
        // that exactly B and D are deleted.
        field->SetSel(0, false);
        field->SetSel(1, true);
        field->SetSel(3, true);
        // The selected lines are not adjacent. After B goes, D moves from position 3 to 2, so a
        // deletion that kept using the old positions would miss it.
        Click(dialog, CImportedDataDialog::ID_DELETE);
        EXPECT_EQ(field->GetCount(), 2);
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(list.EditWithDialog(nullptr));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.At(0).GetName(), CStr(u"A"));
    EXPECT_EQ(list.At(1).GetName(), CStr(u"C"));

    // A full list greys the import; an empty one the delete.
    CImportedPoreDataSetList full;
    for (int i = 0; i < 25; ++i)
        full.Append(Named(u"Set"));
    // Stays without a value until the handler runs, so the comparison with false also fails if the
    // dialog was never opened.
    std::optional<bool> importEnabled;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        importEnabled = Enabled(dialog, CImportedDataDialog::ID_IMPORT);
        return IDCANCEL;
    });
    full.EditWithDialog(nullptr);
    EXPECT_EQ(importEnabled, false);
    CImportedPoreDataSetList none;
    std::optional<bool> deleteEnabled;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        deleteEnabled = Enabled(dialog, CImportedDataDialog::ID_DELETE);
        importEnabled = Enabled(dialog, CImportedDataDialog::ID_IMPORT);
        return IDCANCEL;
    });
    none.EditWithDialog(nullptr);
    EXPECT_EQ(deleteEnabled, false);
    // The variable still held false from the full list, so true can only come from the second
    // dialog.
    EXPECT_EQ(importEnabled, true);
}

} // namespace
