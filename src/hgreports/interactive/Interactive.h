#pragma once
// The host of every interactive report editor. An interactive editor is an editor form (the host
// form) whose client area is cut into four panes, numbered 0 top-left, 1 top-right, 2 bottom-left
// and 3 bottom-right (4: no position). Each pane shows one window over the host's own report
// model: a graph window (a range window when the user drags a range on it), a label/value table
// (the top table), a many-column table (the side table), a blank window, or a message that takes
// the pane's place for a while. The host lays the panes out whenever the form is resized and
// moves the form's own controls with the split; it asks the derived editor to fill graphs and
// tables, tells it when a range is dragged, puts its entries into the graph windows' context
// menus and passes their commands on, and fills everything again when the active units change.
//
// A derived editor:
//  1. constructs its editor form, then the host with itself as host form;
//  2. creates the windows of its positions with the Create operations (each also makes the
//     position's message pane; a second window of the same kind replaces the first);
//  3. sets the ranges of its range windows with SetRange;
//  4. ends its constructor with CInteractive::Refresh() (the host's own version);
//  5. lays the panes out from the host form's size hook with Layout(cx, cy);
//  6. calls Refresh after data or option changes; its fill hooks call ShowPositionMessage and
//     HidePositionMessage when a pane has nothing valid to show.
// Everything runs on the user-interface thread.
#include "core/text/Str.h"
#include "core/units/BaseUnitsNotify.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/ReportModel.h"

#include <array>
#include <memory>
#include <vector>

class CColumnTableBuilder;
class CMenu;
class CMMFormView;
class CReportGraphData;
class CReportTypeData;
class CReportTypeWin;
class CRSGraphCurveData;
class CSummaryTableBuilder;

// The label/value table and the many-column table of the report tables.
using CReportOptionsTable = CSummaryTableBuilder;
using CReportStdTable = CColumnTableBuilder;

class CInteractive : public CReportGraphRangeWinNotify, public CGraphMenuExtension, public CBaseUnitsNotify {
public:
    static constexpr int kPositionCount = 4;
    static constexpr int kNoPosition = 4;
    // String ids: the message-pane label and name, the default top-table title.
    static constexpr UINT kMessageText = 3109;
    static constexpr UINT kDefaultTopTitle = 1893;
    // Width of the tables (1/100 inch) and the message tables' label share.
    static constexpr int kTableRight = 450;
    static constexpr double kMessageLabelSplit = 0.2;

    // A plain child window that paints its client in the window colour; it keeps a pane empty.
    class CBlankWin : public CWnd {
    public:
        CBlankWin() = default;
        BOOL Create(const CStr& name, const RECT& rect, CWnd* parent);
        LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    };

    // hostForm is the editor form the panes live in (not owned); its minimum layout rectangle
    // becomes the size of its dialog template.
    explicit CInteractive(CMMFormView* hostForm);
    ~CInteractive() override;
    CInteractive(const CInteractive&) = delete;
    CInteractive& operator=(const CInteractive&) = delete;

    // ---- Virtual operations -------------------------------------------------------------------
    // A range window of the position reports a drag (final false) or the release (final true);
    // low is never above high. Passes it to OnRangeChanged when the position is live or final.
    virtual void OnRangeMoved(int position, bool final, double low, double high);
    // Refills and repaints every pane. Derived editors bring their results up to date first and
    // then call this version.
    virtual void Refresh();
    // The rectangle of a pane over a layout of width by height split at (splitX, splitY), shifted
    // by the host form's scroll position; empty for a position outside 0..3.
    virtual void GetPaneRect(RECT& out, int position, int width, int height, int splitX, int splitY);
    // Hooks: a range was moved; set up a new graph (axes and curves, columns from model); fill a
    // graph; fill the top table (rows cleared); fill the side table (columns cleared).
    virtual void OnRangeChanged(int position, double low, double high);
    virtual void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph);
    virtual void FillGraph(int position, CReportGraphData* graph);
    virtual void FillTopTable(CReportOptionsTable* table);
    virtual void FillSideTable(CReportStdTable* table);
    // The curve's marker column (data column 4): 1 for each numeric x within [low, high], else 0.
    // An existing marker column is refilled in place; a curve without x values is left alone.
    virtual void MarkInRange(CRSGraphCurveData* curve, double low, double high);
    // The same, with points whose flag in excluded is non-zero marked 0; points beyond the
    // flags count as not excluded.
    virtual void MarkInRangeExcept(CRSGraphCurveData* curve, double low, double high,
                                   const std::vector<WORD>& excluded);
    // A window the layout gives position 3 when no other window claims it; none here.
    virtual CWnd* GetExtraWindow();
    // The side table's builder, made with new (the host owns it from then on); none here. The
    // builder's report type should be one of the host's model (GetModel().AddReportType).
    virtual CReportStdTable* CreateSideTable();
    // Called on a change of units before the side-table window is attached again.
    virtual void RebuildSideTable(CReportStdTable* table);
    // Sets or clears the interactive-editor flag of the edited item.
    virtual void SetItemEditorFlag(bool open) = 0;

    // ---- Context menu entries of the graph windows --------------------------------------------
    // Inserts the editor's entries at position into a graph window's popup menu; the count.
    virtual int AddContextMenuItems(CMenu* menu, int position);
    // True when the command was handled (the host takes every command).
    virtual bool OnContextCommand(WPARAM id, LPARAM param);

    // ---- Active units -------------------------------------------------------------------------
    // Rebuilds the side table, attaches its window again and calls Refresh.
    void OnUnitsChanged() override;

    // ---- Operations for derived editors -------------------------------------------------------
    void CreateGraphWindow(int position, bool live);
    void CreateRangeGraphWindow(int position, bool live);
    void CreateMessagePane(int position, const CStr& text);
    void CreateTopTable(int position, double labelSplit, const CStr& title);
    void CreateDefaultTopTable(int position, double labelSplit);
    void CreateSideTableWindow(int position);
    void CreateBlankWindow(int position);
    // The draggable range of the position's range window; nothing without a graph window.
    void SetRange(int position, double low, double high);
    // Shows a message in place of the position's window; an empty text gives an empty table.
    void ShowPositionMessage(const CStr& text, const CStr& title, int position);
    void HidePositionMessage(int position);
    // Places every pane over the host form's client of cx by cy (or the editor frame's size).
    void Layout(int cx, int cy);
    // The top-table or side-table window when the position is theirs, else its graph window.
    CWnd* GetPositionWindow(int position) const;

    // ---- Reading --------------------------------------------------------------------------------
    CMMFormView* GetHostForm() const { return m_hostForm; }
    CReportModel& GetModel() { return m_model; }
    int GetSplitX() const { return m_splitX; }
    int GetSplitY() const { return m_splitY; }
    CReportGraphData* GetGraphItem(int position) const;
    CReportGraphWin* GetGraphWindow(int position) const;
    // Null when the position's graph window is a plain one.
    CReportGraphRangeWin* GetRangeWindow(int position) const;
    bool IsLive(int position) const;
    int GetTopTablePosition() const { return m_topTablePosition; }
    CReportOptionsTable* GetTopTable() const { return m_topTable.get(); }
    CReportTypeWin* GetTopTableWindow() const { return m_topTableWindow.get(); }
    int GetSideTablePosition() const { return m_sideTablePosition; }
    CReportStdTable* GetSideTable() const { return m_sideTable.get(); }
    CReportTypeWin* GetSideTableWindow() const { return m_sideTableWindow.get(); }
    CReportOptionsTable* GetMessageTable(int position) const;
    CReportTypeWin* GetMessageWindow(int position) const;
    bool IsMessageShown(int position) const;
    CBlankWin* GetBlankWindow(int position) const;

protected:
    // Layout values a derived editor may change in its constructor.
    double m_horizontalRatio = 0.64;
    double m_verticalRatio = 0.5;
    int m_minRightColumn = 450;

private:
    // The range windows' notification: the cookie carries the position.
    void OnRangeChanged(void* cookie, int final, double lower, double upper,
                        const std::vector<WORD>& marks) final;
    // The graph windows' menu extension.
    int AddMenuItems(CMenu* menu, int count) final { return AddContextMenuItems(menu, count); }
    bool HandleCommand(UINT id, LPARAM parameter) final { return OnContextCommand(id, parameter); }

    void MakeGraphWindow(int position, bool live, std::shared_ptr<CReportGraphWin> window);
    void MarkColumn(CRSGraphCurveData* curve, double low, double high, const std::vector<WORD>* excluded);
    void ReleaseAll();
    static bool IsPosition(int position) { return position >= 0 && position < kPositionCount; }

    int m_splitX = 0;
    int m_splitY = 0;
    CMMFormView* m_hostForm;
    CReportModel m_model;
    std::array<BYTE, kPositionCount> m_live{1, 1, 1, 1};
    std::array<std::shared_ptr<CReportGraphData>, kPositionCount> m_graphItems;
    std::array<std::shared_ptr<CReportGraphWin>, kPositionCount> m_graphWindows;
    int m_topTablePosition = kNoPosition;
    std::shared_ptr<CReportOptionsTable> m_topTable;
    std::shared_ptr<CReportTypeWin> m_topTableWindow;
    int m_sideTablePosition = kNoPosition;
    std::shared_ptr<CReportStdTable> m_sideTable;
    std::shared_ptr<CReportTypeWin> m_sideTableWindow;
    std::array<std::shared_ptr<CReportOptionsTable>, kPositionCount> m_messageTables;
    std::array<std::shared_ptr<CReportTypeWin>, kPositionCount> m_messageWindows;
    std::array<BYTE, kPositionCount> m_messageShown{0, 0, 0, 0};
    std::array<std::shared_ptr<CBlankWin>, kPositionCount> m_blankWindows;
};
