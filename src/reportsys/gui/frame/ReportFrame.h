#pragma once
// The child frame that holds one report: it owns the report model, shows it in a report view with
// a tab per shown report type and, on the screen, the report list beside it. A frame made for the
// printer or a file holds a view without tabs on the screen, used for one output.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/views/MMViewFrame.h"
#include "reportsys/gui/RSysView.h"

#include <memory>
#include <vector>

class CMainFrameBase;
class CReportModel;
class CReportTypeData;
class CReportTypeWin;
class CTBRptSel;

class CReportFrame : public CMMViewFrame, public IRSysViewFrame {
public:
    static constexpr UINT kFirstViewId = 11001;
    static constexpr UINT kFileSave = 0xE103;
    static constexpr UINT kFileSaveAs = 0xE104;
    static constexpr UINT kFilePrint = 0xE107;
    static constexpr UINT kFilePrintPreview = 0xE109;
    static constexpr int kWheelDelta = 120;
    // A line step of the report panes is an eighth of their page.
    static constexpr UINT kLinesPerPage = 8;
    // Lines per notch when the system has no setting.
    static constexpr UINT kDefaultWheelLines = 3;

    CReportFrame();
    // Destroys the windows first, then the model they show.
    ~CReportFrame() override;

    // Makes the frame window in the main window and fills its view; the frame keeps the model
    // whatever the answer. destination: 0 the screen, any other an output frame. False when the
    // frame window could not be made, or, for an output frame, its view.
    bool OpenReport(CMainFrameBase* host, std::unique_ptr<CReportModel> model, WORD destination);
    // A new frame with the report open, or null once the user was told that no report window could
    // be made; the failed frame is gone by then.
    static CReportFrame* OpenNew(CMainFrameBase* host, std::unique_ptr<CReportModel> model, WORD destination);

    // 0 for a report type that is not in the model.
    int IsReportTypeShown(const CReportTypeData* reportType) const;
    void HideReportType(CReportTypeData* reportType) override;
    void ShowReportType(CReportTypeData* reportType) override;
    void RemoveReportType(CReportTypeData* reportType) override;
    void EditDefaultStyles();

    void SetReportPath(const CStr& path) { m_reportPath = path; }
    // The document a report on the screen was made from (none for a report file opened).
    void SetSource(const CFileSpec& source) { m_source = source; }
    const CFileSpec& GetSource() const { return m_source; }
    // Whether this window shows on the screen the report of that title made from that document.
    bool ShowsReportOf(const CFileSpec& source, const CStr& title) const;
    // Whether the report can be exchanged now: not while it is printed, saved or previewed.
    bool CanReplaceReport() const;
    // The window shows the new report in place of the one it showed (a newer report of the same
    // document): same place and size, the tab of the same name selected when there is one.
    void ReplaceReport(std::unique_ptr<CReportModel> model);
    // A newer report of the same document that arrives while the report is in print preview
    // waits here, with its report path, until the preview closes (a later one takes its place).
    void HoldNewerReport(std::unique_ptr<CReportModel> model, const CStr& reportPath);
    bool HoldsNewerReport() const { return m_heldModel != nullptr; }
    // When the print preview closes, the window takes the report it held back; when another window
    // already shows a newer report of the same document and title, this one closes instead.
    void OnPrintPreviewClosed() override;
    // Wide enough for a whole page (A4 or Letter, whichever is wider, at the screen's resolution)
    // beside the report list, and as tall as the main window's client area allows; never larger
    // than that area.
    void SizeToPageWidth();
    CRSysView* GetView() const { return m_view.get(); }
    CTBRptSel* GetSelectorBar() const { return m_selector.get(); }
    CMainFrameBase* GetHost() const { return m_host; }

    // IRSysViewFrame
    CReportModel* GetModel() const override { return m_model.get(); }
    bool IsShown(const CReportTypeData* reportType) const override {
        return IsReportTypeShown(reportType) != 0;
    }
    void StyleCommand() override { EditDefaultStyles(); }
    void SendCommand(UINT id) override;
    CStr GetReportPath() const override { return m_reportPath; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnCreateChild() override;
    void OnSizeHook(UINT type, int cx, int cy) override;
    LRESULT OnMouseWheelHook(WPARAM wParam, LPARAM lParam) override;
    void OnDestroyHook() override;

private:
    static UINT NextViewId();
    int IndexOf(const CReportTypeData* reportType) const;
    void SetShown(const CReportTypeData* reportType, int shown);
    // Restores the graphs' axis ranges, marks every report type shown and adds its tab.
    void AddAllTabs();
    void BuildScreenView();
    CReportTypeData* ChooseNextTab(const CReportTypeData* target, bool showing) const;
    void AddShownTabs();
    void Leave();
    void ScrollPane(CReportTypeWin* pane, int delta);
    // Reports handed to report windows are numbered as they come: a higher number is newer.
    static unsigned NextReportNumber();
    // The newest number among the other windows showing this window's report; 0 for none.
    unsigned NewestNumberElsewhere() const;

    std::unique_ptr<CReportModel> m_model;
    std::vector<int> m_shown;
    std::unique_ptr<CRSysView> m_view;
    std::unique_ptr<CTBRptSel> m_selector;
    int m_selectorWidth = 0;
    int m_selectorHeight = 0;
    CStr m_reportPath;
    CFileSpec m_source;
    CMainFrameBase* m_host = nullptr;
    bool m_listed = false;
    unsigned m_reportNumber = 0;
    std::unique_ptr<CReportModel> m_heldModel;
    CStr m_heldPath;
    unsigned m_heldNumber = 0;
};
