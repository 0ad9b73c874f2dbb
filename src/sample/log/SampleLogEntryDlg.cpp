/*
 * Connects a single text field to m_text, with 512 as limit.
 */
#include "sample/log/SampleLogEntryDlg.h"

#include "forms/fields/MMTextEditField.h"

CSampleLogEntryDlg::CSampleLogEntryDlg(CWnd* parent) : CMMFormDialog(parent, kTemplate) {
    AddField(new CMMTextEditField(kText, &m_text, kLimit));
}
