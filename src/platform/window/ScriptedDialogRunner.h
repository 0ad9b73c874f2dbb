#pragma once
// A dialog runner for tests: each modal dialog and message box takes the next answer of its
// queue, and every run is noted.
#include "platform/window/DialogRunner.h"

#include <deque>
#include <functional>
#include <vector>

namespace NPlatform {

class CScriptedDialogRunner : public IDialogRunner {
public:
    // Acts on the live dialog (types, clicks, ...). When the dialog ended meanwhile, its
    // EndDialog code is the result; else the action's answer is.
    using TDialogAction = std::function<INT_PTR(CDialog& dialog)>;

    // The next modal dialog ends with result.
    void AnswerDialog(INT_PTR result);
    void OnNextDialog(TDialogAction action);
    void AnswerMessageBox(int answer);

    // What ran, in order: template ids of the modal dialogs, and the message boxes.
    const std::vector<UINT>& Dialogs() const { return m_dialogs; }
    const std::vector<SMessageBox>& MessageBoxes() const { return m_boxes; }
    bool AllAnswersUsed() const { return m_dialogActions.empty() && m_boxAnswers.empty(); }

    // With its queue empty a dialog ends with IDCANCEL, and a message box answers the
    // negative of its kind: IDOK for MB_OK, IDNO for MB_YESNO, IDCANCEL for the others.
    INT_PTR RunModal(CDialog& dialog) override;
    int RunMessageBox(const SMessageBox& box) override;

private:
    std::deque<TDialogAction> m_dialogActions;
    std::deque<int> m_boxAnswers;
    std::vector<UINT> m_dialogs;
    std::vector<SMessageBox> m_boxes;
};

} // namespace NPlatform
