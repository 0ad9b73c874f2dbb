#pragma once
// The print dialog of a report (template 1022): beside the printer it lists the report types of
// the frame's model, in model order, with the shown ones chosen; the buttons choose all, none,
// the shown ones or the one in the view's pane. OK needs at least one chosen row.
#include "core/text/Str.h"
#include "platform/print/PrintDialog.h"

#include <list>

class CListCtrl;
class CRSysView;

class CRSPrintDlg : public CPrintDialog {
public:
    static constexpr UINT kTemplate = 1022;
    static constexpr int kReportList = 1008;
    static constexpr int kSelectAll = 1009;
    static constexpr int kSelectNone = 1010;
    static constexpr int kSelectShown = 1011;
    static constexpr int kSelectCurrent = 1013;
    static constexpr UINT kListCaption = 3067;
    static constexpr UINT kNothingChosen = 3075;

    CRSPrintDlg(CRSysView& view, DWORD flags, CWnd* parent);

    // The names chosen with OK, in list order.
    const std::list<CStr>& GetChosenNames() const { return m_chosenNames; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CListCtrl* List() const;
    void SelectAll(bool select);
    void SelectShown();
    void SelectCurrent();
    void SelectRowOf(const void* reportType);

    CRSysView& m_view;
    std::list<CStr> m_chosenNames;
};
