#pragma once
// The report selection dialog: one tick per report item of a sample's report list. A tick sets the
// item's enabled flag at once; Cancel puts back the flags the dialog found when it opened. The
// dialog keeps its own record of them and never touches the list's stream snapshots, which belong
// to a report-options page that may be open on the same list.
#include "forms/views/MMFormDialog.h"

#include <vector>

class CMMCheckListBoxField;
class IReportListData;
struct zEvent;

class CReportListDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1254;

    CReportListDlg(CWnd* parent, IReportListData* list);

    BOOL OnInitDialog() override;
    bool CanCancel() override;

    CMMCheckListBoxField* GetListField() const { return m_field; }

private:
    void Fill();
    void RestoreFlags();
    INT OnCheckChanged(zEvent* event);

    IReportListData* m_list;
    CMMCheckListBoxField* m_field = nullptr;
    // The enabled flag of every position as the dialog found it (-1: no item there).
    std::vector<int> m_openedWith;
};
