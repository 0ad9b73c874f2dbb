#pragma once
// The dialog in which the operator ticks the report sections of a service test on and off before
// its report. A tick changes the section at once; the caller undoes the changes when the dialog is
// cancelled.
#include "forms/views/MMFormDialog.h"

class CScrRptList;
class CScrRptListField;

class CScrReportChoiceDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1254;
    static constexpr int kListControl = 2233;

    CScrReportChoiceDlg(CWnd* parent, CScrRptList* list);

    BOOL OnInitDialog() override;

    CScrRptListField* GetListField() const { return m_field; }

private:
    CScrRptListField* m_field = nullptr;
};
