#include "service/schedule/SchedSkipOrRunDlg.h"

#include "forms/fields/MMTextEditField.h"
#include "platform/window/Wnd.h"
#include "service/schedule/SchedDiagState.h"

CSchedSkipOrRunDlg::CSchedSkipOrRunDlg(CSchedDiagState* state, const CStr& text)
    : CMMFormDialog(AfxGetMainWnd(), kTemplate, CStr(UINT(kIdsProgramName))), m_text(text), m_state(state) {
    // Any character: the text holds line breaks and the test's path, whatever that contains.
    AddField(new CMMTextEditField(kTextControl, &m_text, 0, DWORD{EDIT_STYLE_MAY_BE_EMPTY}, 0, 0));
}

CSchedSkipOrRunDlg::~CSchedSkipOrRunDlg() {
    if (m_state)
        m_state->StopPromptTimer();
}
