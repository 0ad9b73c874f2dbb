// The report-section choice of a service test.

#include "service/document/ScrReportChoiceDlg.h"

#include "service/sections/ScrRptListField.h"

CScrReportChoiceDlg::CScrReportChoiceDlg(CWnd* parent, CScrRptList* list) : CMMFormDialog(parent, kTemplate) {
    // No empty row: nothing is added here.
    auto* field = new CScrRptListField(kListControl, list, false);
    if (AddField(field))
        m_field = field;
}

BOOL CScrReportChoiceDlg::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    if (m_field && m_field->GetControl()) {
        m_field->Fill();
        const BYTE saved = m_field->firing;
        m_field->firing = 0;
        m_field->SelectIndex(0, true);
        m_field->firing = saved;
    }
    return result;
}
