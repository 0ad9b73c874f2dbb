#pragma once
// The report list beside the report view: every report type of the model, with buttons to show,
// delete and hide the selected ones, and to save, print, restyle and close the report.
#include "platform/window/Dialog.h"

#include <vector>

class CListCtrl;
class CReportTypeData;
class IRSysViewFrame;
class CRSysView;

class CTBRptSel : public CDialog {
public:
    static constexpr UINT kTemplate = 1013;
    static constexpr UINT kConfirmTemplate = 1014;
    static constexpr int kList = 1003;
    static constexpr int kShow = 1004;
    static constexpr int kDelete = 1005;
    static constexpr int kHide = 1006;
    static constexpr int kSave = 1025;
    static constexpr int kPrint = 1026;
    static constexpr int kStyle = 1027;
    static constexpr int kClose = 1028;
    static constexpr int kPreview = 1029;
    // The frame commands the buttons send.
    static constexpr UINT kFileSaveAs = 0xE104;
    static constexpr UINT kFilePrint = 0xE107;
    static constexpr UINT kFilePrintPreview = 0xE109;

    CTBRptSel(IRSysViewFrame& frame, CRSysView* view);

    BOOL Create(CWnd* parent);
    void FillList();
    std::vector<CReportTypeData*> SelectedReportTypes() const;
    CListCtrl* List() const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowSelected();
    void DeleteSelected();
    void HideSelected();

    IRSysViewFrame& m_frame;
    CRSysView* m_view;
    WORD m_busy = 0;
};
