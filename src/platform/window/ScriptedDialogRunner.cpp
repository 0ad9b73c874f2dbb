/*
 * Answers dialogs and message boxes from two separate first-in, first-out queues, recording each
 * run before its answer is chosen.
 */
#include "platform/window/ScriptedDialogRunner.h"

#include "platform/window/Dialog.h"

namespace NPlatform {

void CScriptedDialogRunner::AnswerDialog(INT_PTR result) {
    // Wrapped as an action, so fixed results and callbacks share one queue and keep their order.
    m_dialogActions.push_back([result](CDialog&) { return result; });
}

void CScriptedDialogRunner::OnNextDialog(TDialogAction action) {
    m_dialogActions.push_back(std::move(action));
}

void CScriptedDialogRunner::AnswerMessageBox(int answer) {
    m_boxAnswers.push_back(answer);
}

INT_PTR CScriptedDialogRunner::RunModal(CDialog& dialog) {
    m_dialogs.push_back(dialog.GetTemplateId());
    if (m_dialogActions.empty())
        return IDCANCEL;
    // Taken off the queue before it runs, so a dialog opened inside the action gets the next
    // entry.
    const TDialogAction action = std::move(m_dialogActions.front());
    m_dialogActions.pop_front();
    const INT_PTR answer = action ? action(dialog) : IDCANCEL;
    return dialog.HasEnded() ? dialog.EndResult() : answer;
}

int CScriptedDialogRunner::RunMessageBox(const SMessageBox& box) {
    m_boxes.push_back(box);
    if (!m_boxAnswers.empty()) {
        const int answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        return answer;
    }
    // The mask drops icon and button flags, so MB_YESNO with an icon still gives IDNO.
    switch (box.type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace NPlatform
