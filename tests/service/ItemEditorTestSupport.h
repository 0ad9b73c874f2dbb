#pragma once
// The fixture the report items' editor tests share: an item of the T300 family over a recording of
// three variables, its editor run through the scripted dialog runner, and its fields found by id.
#include "forms/lists/MMComboBoxTypedField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "service/sections/ScrRpt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace NServiceTest {

template <class TItem, class TEditor> class TItemEditorTest : public ::testing::Test {
protected:
    // Call once the family is registered: the item's show-if rule takes the family's conditions.
    void MakeItem() {
        item = std::make_unique<TItem>(0);
        recording = recordings.Add(CStr(u"Readings"));
        recording->GetValues() = {1, 3, 7};
    }

    template <class F> static F* Field(CDialog& dialog, int id) {
        return dynamic_cast<F*>(dynamic_cast<TEditor&>(dialog).FindField(id));
    }
    static void Choose(CDialog& dialog, int id, int index) {
        auto* combo = Field<CMMComboBoxTypedField<int>>(dialog, id);
        ASSERT_NE(combo, nullptr);
        combo->SelectIndex(index, true);
        combo->CommitChange();
    }
    static std::vector<std::string> Choices(CDialog& dialog, int id) {
        std::vector<std::string> texts;
        auto* combo = Field<CMMComboBoxTypedField<int>>(dialog, id);
        for (int i = 0; combo && i < combo->GetCount(); ++i)
            texts.push_back(std::string(combo->GetItemText(i).GetNarrow()));
        return texts;
    }

    // Presses the dialog's button as an operator does; the dialog ends with it.
    static INT_PTR Press(CDialog& dialog, int button) {
        NPlatform::SimulateClick(dialog.GetDlgItem(button));
        NPlatform::ProcessUiEvents();
        return button;
    }
    // The dialog as shown into a picture of that name beside the tests, then OK pressed.
    static INT_PTR SaveAndConfirm(CDialog& dialog, const char* name) {
        const std::filesystem::path picture = std::filesystem::current_path() / name;
        std::filesystem::remove(picture);
        EXPECT_TRUE(dialog.SaveImage(picture.string()));
        return Press(dialog, IDOK);
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<TItem> item;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

} // namespace NServiceTest
