/*
 * Binds the check box to the flag that DoNotAskAgain() reads.
 */
#include "spc/report/SPCSaveMessageBox.h"

#include "forms/fields/MMCheckField.h"

CSPCSaveMessageBox::CSPCSaveMessageBox(CWnd* parent) : CMessageFormDlg(parent, kTemplateId) {
    AddField(new CMMCheckField(kDoNotAskAgain, &m_doNotAsk));
}
