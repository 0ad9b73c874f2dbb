#pragma once
// The report-system view: a tab per shown report type and, under the tabs, a splitter with the
// selected report type's header above and its other items below. It reaches its frame only
// through IRSysViewFrame.
#include "core/text/Str.h"
#include "platform/controls/TabCtrl.h"
#include "platform/window/View.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/FocusItem.h"

#include <list>
#include <memory>
#include <string>

class CFileSpec;
class CReportModel;
class CReportTypeData;
class CReportTypeWin;

// What the view needs of the report frame that holds it.
class IRSysViewFrame {
public:
    virtual ~IRSysViewFrame() = default;
    virtual CReportModel* GetModel() const = 0;
    virtual bool IsShown(const CReportTypeData* reportType) const = 0;
    virtual void ShowReportType(CReportTypeData* reportType) = 0;
    virtual void HideReportType(CReportTypeData* reportType) = 0;
    virtual void RemoveReportType(CReportTypeData* reportType) = 0;
    virtual void StyleCommand() = 0;
    virtual void SendCommand(UINT id) = 0;
    // The path a report shown on the screen is saved under by default.
    virtual CStr GetReportPath() const { return CStr(); }
    // The view's print preview has closed (after its print, when it printed).
    virtual void OnPrintPreviewClosed() {}
};

class CRptTabCtrlNotify {
public:
    virtual ~CRptTabCtrlNotify() = default;
    virtual void OnTabChanged() {}
};

class CRptTabCtrl : public CTabCtrl, public CFocusItem {
public:
    static constexpr UINT kControlId = 1184274;

    explicit CRptTabCtrl(CRptTabCtrlNotify* notify) : m_notify(notify) {}
    bool CanTakeFocus() const override { return true; }
    bool TakeFocus() override;

    // A position below 0 or past the last tab appends.
    int InsertTab(const CStr& text, int position, CReportTypeData* data);
    int FindTab(const CReportTypeData* data) const;
    CReportTypeData* GetSelectedData() const;
    CReportTypeData* GetTabData(int index) const;
    void RemoveAllTabs();
    void SelectTab(int index);
    bool SelectTabByData(const CReportTypeData* data);
    // The area under the tab headers.
    CRect GetDisplayRect() const;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CRptTabCtrlNotify* m_notify;
    int m_headerHeight = 21;
};

class CRSysSplitterWnd : public CWnd {
public:
    static constexpr int kBarHeight = 5;
    static constexpr UINT kControlId = 21400;

    // Reads the split fraction from "rptsys.ini" and creates the window in the view.
    explicit CRSysSplitterWnd(CWnd* view, const RECT& rect);
    ~CRSysSplitterWnd() override;

    void CreatePanes(CReportTypeData* reportType);
    void Layout();
    double GetFraction() const { return m_fraction; }
    CReportTypeWin* GetUpperPane() const { return m_upper.get(); }
    CReportTypeWin* GetLowerPane() const { return m_lower.get(); }
    // The top of the bar between the panes: where the user left it, or, until the user moves it,
    // low enough for the header to show whole while the items keep at least half the height.
    int SplitY() const;

    // The stored fraction: one outside [0, 1] is clamped, one that is no number is 0.2.
    static double ReadFraction();
    static bool WriteFraction(double fraction);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    double m_fraction = 0.2;
    int m_width = 1;
    int m_height = 5;
    bool m_dragging = false;
    bool m_movedByUser = false;
    int m_dragStart = 0;
    std::unique_ptr<CReportTypeWin> m_upper;
    std::unique_ptr<CReportTypeWin> m_lower;
};

class CRSysView : public CView, public CRptTabCtrlNotify {
public:
    explicit CRSysView(IRSysViewFrame& frame);
    ~CRSysView() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    int AddReportTypeTab(CReportTypeData* reportType);
    void ShowEmpty();
    void ShowPanes(CReportTypeData* reportType);
    void SelectTab(CReportTypeData* reportType);
    void RebuildTabs(CReportTypeData* reportType);
    void GetReportTypes(std::list<CReportTypeData*>& list) const;
    bool IsShownInPanes(const CReportTypeData* reportType) const;
    bool IsShown(const CReportTypeData* reportType) const;
    void OnTabChanged() override;

    CRptTabCtrl& GetTabCtrl() { return m_tabs; }
    CRSysSplitterWnd* GetSplitter() const { return m_splitter.get(); }
    bool ShowsReportTypes() const { return m_tabState == 1; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // ---- XLS export (RSysViewXls.cpp) ----
    // Writes the named report types of the frame's model side by side on one worksheet, each from
    // row 0, separated by a column of "|" cells. True when the workbook was written; on failure the
    // message with the path has been shown and the earlier file is unchanged.
    bool ExportReportTypesToXls(const CFileSpec& path, const std::list<CStr>& names);
    // ---- end of the XLS export ----

    // ---- Printing and PDF ---------------------------------------------------------------------
    // Shown (and logged) when there is no default printer; formatted with nothing.
    static constexpr UINT kNoPrinterMessage = 2999;
    // The print commands: ignored while a job is being prepared or printed.
    void StartPrint(bool direct);
    void OnFilePrint(bool direct) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    // Every report type of the model, once, on the default printer without a dialog; true when
    // the job printed. Without a default printer it says so and answers false.
    bool PrintReport();
    // Whether the system has a default printer.
    static bool IsPrinterAvailable();
    // Builds and paginates the print windows of the selected names on dc; the total page count.
    int PreparePrintWindows(CDC* dc);
    // The named report types, in the order given, as PDF pages; true when the file was written.
    // Every failure is shown and logged with the path.
    bool ExportReportTypesToPdf(const CFileSpec& path, const std::list<CStr>& names);
    IRSysViewFrame& GetFrame() const { return m_frame; }
    bool IsPrinting() const { return m_printing; }
    bool IsDirectPrint() const { return m_directPrint; }
    const std::list<CStr>& GetSelectedNames() const { return m_selectedNames; }
    int GetTotalPages() const { return m_totalPages; }
    int GetPrintWindowCount() const { return static_cast<int>(m_printWindows.size()); }

protected:
    // The frame hears of it: a newer report it holds back can come in now.
    void OnPrintPreviewClosed() override { m_frame.OnPrintPreviewClosed(); }

private:
    // Removes the print windows and the job's state.
    void EndPrintJob();
    // Makes the first print window current for the page at which its report type starts.
    void StartFirstPrintWindow(int firstPage);
    // Moves on to the next report type when the current one has printed its pages.
    void AdvancePrintWindow(int page);
    void ReportPrintOutcome(EPrintOutcome outcome, const std::u16string& printer);

    bool m_directPrint = false;
    bool m_printing = false;
    std::list<CStr> m_selectedNames;
    std::list<std::unique_ptr<CReportTypeWin>> m_printWindows;
    CReportTypeWin* m_currentPrintWindow = nullptr;
    int m_firstPageOfType = 0;
    int m_pageCounter = 0;
    int m_totalPages = 0;
    // ---- End of printing and PDF ----------------------------------------------------------

private:
    bool InModel(const CReportTypeData* reportType) const;
    void NewSplitter(CReportTypeData* reportType);

    IRSysViewFrame& m_frame;
    CRptTabCtrl m_tabs;
    std::unique_ptr<CRSysSplitterWnd> m_splitter;
    int m_tabState = 0;

    // ---- Saving and the report frame -----------------------------------------------------------
public:
    static constexpr UINT kFileSaveAs = 0xE104;

    // Writes the frame's model to the path in the format its extension names (REP, XLS, XML, TXT,
    // ECD or PDF, without regard to case). Every file is written whole or not at all. False when
    // nothing was written; the user has been told why, with the path.
    bool SaveAs(const CFileSpec& path);
    // Asks for a file and saves the report there; ignored while a save-as is running.
    void OnSaveAs();
    // UTF-16LE behind a byte-order mark: each named report type's texts, in the order given.
    bool ExportReportTypesToText(const CFileSpec& path, const std::list<CStr>& names);
    // One byte per character, tab-separated data rows with CR LF line ends, no byte-order mark.
    bool ExportReportTypesToEcd(const CFileSpec& path, const std::list<CStr>& names);
    // The whole model, whatever report types are chosen.
    bool ExportModelToXml(const CFileSpec& path);
    bool WriteReportFile(const CFileSpec& path);
    bool IsSaving() const { return m_saving; }
    // The names of the model's report types, in model order.
    std::list<CStr> GetReportTypeNames() const;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Runs the named report types through a hidden report-type window, as text or as data rows.
    bool WriteThroughWindow(const WCHAR* windowName, const std::list<CStr>& names, bool dataRows,
                            std::wstring& out);

    bool m_saving = false;
    // ---- End of saving and the report frame -----------------------------------------------------
};
