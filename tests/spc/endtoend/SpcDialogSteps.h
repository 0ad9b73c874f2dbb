#pragma once
// Answers to the dialogs of the SPC commands that the tests give alike: the sample selector with
// every sample it offers taken, the chart editor's next variable, the variables editor's density
// pressure, and a question closed with OK.
#include "forms/files/FileListSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "support/SelectorRead.h"

#include <cstddef>

namespace NSpcDialogSteps {

// offered is set to how many samples the selector listed.
inline void ChooseEveryOfferedSample(NPlatform::CScriptedDialogRunner& runner, std::size_t& offered) {
    runner.OnNextDialog([&offered](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NSelectorRead::WaitUntilRead(dynamic_cast<CFileListSelector&>(dialog));
        CMMListCtrlField& list = *dynamic_cast<CFileListSelector&>(dialog).GetListField();
        offered = static_cast<std::size_t>(list.GetItemCount());
        for (int row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_ADD));
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_OK));
        return IDOK;
    });
}

// The chart editor's answer: the variable after the one it shows, then OK.
inline void ChooseNextChartVariable(NPlatform::CScriptedDialogRunner& runner) {
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        dialog.GetDlgItem(CControlGraphEdit::kVariableCombo)->SetFocus();
        NPlatform::SimulateKey(VK_DOWN);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
}

// The variables editor's density pressure, typed in afresh.
inline void TypeDensityPressure(CDialog& dialog, const char16_t* pressure) {
    CWnd* edit = dialog.GetDlgItem(CT3SPCOptionsEditor::kPressureEdit);
    edit->SetFocus();
    edit->SetWindowText(u"");
    NPlatform::SimulateTyping(pressure);
}

inline void AnswerOk(NPlatform::CScriptedDialogRunner& runner) {
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
}

} // namespace NSpcDialogSteps
