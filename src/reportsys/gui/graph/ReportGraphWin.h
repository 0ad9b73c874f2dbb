#pragma once
// The window of a graph item: builds axis, curve, overlay, surface, legend and title views from
// the graph, lays them out (three measuring passes, or stacked panels with one curve each), draws
// the graph on the screen (through a kept off-screen bitmap), on paper and on the clipboard, and
// lets the operator zoom, read values with two crosshairs, show and hide curves and copy the graph.
#include "platform/window/ModalDlgManager.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportDataItemViewBase.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/gui/graph/RSGraphCurveView.h"
#include "reportsys/gui/graph/RSGraphLegendView.h"
#include "reportsys/gui/graph/RSGraphOverlayView.h"
#include "reportsys/gui/graph/RSGraphSurfaceView.h"
#include "reportsys/gui/graph/RSGraphTitleView.h"
#include "reportsys/model/ReportGraphData.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"

#include <memory>
#include <vector>

class CMenu;

// An object of another subsystem that adds its own items to the graph's context menu and
// handles their commands.
class CGraphMenuExtension {
public:
    virtual ~CGraphMenuExtension() = default;
    // Inserts items from position count on; answers the new count.
    virtual int AddMenuItems(CMenu* menu, int count) = 0;
    virtual bool HandleCommand(UINT id, LPARAM parameter) = 0;
};

class CReportGraphWin : public CWnd, public CReportDataItemViewBase, public CModalDlgManager {
public:
    static constexpr UINT kContextMenu = 202;
    static constexpr UINT kNoAxesText = 2783;
    // Posted to the notification window on a button press in stacked-panel mode.
    static constexpr UINT kPanelClickMessage = 2524;
    enum ECommand : UINT {
        kCommandReset = 34019,
        kCommandRestore = 34020,
        kCommandTitle = 34021,
        kCommandLegend = 34022,
        kCommandCopyPicture = 34023,
        kCommandCopyText = 34024,
        kCommandShowCurve = 34100,
        kCommandHideCurve = 34200,
        kCommandEditCurve = 34300,
        kCommandEditAxis = 34400,
        kCommandRangeSize = 100,
    };
    // Menu positions after the extensions' items.
    static constexpr int kCurvesSubmenu = 3;
    static constexpr int kCurveDialogSubmenu = 5;
    static constexpr int kAxesSubmenu = 6;
    static constexpr int kDepthDisabledItem = 7;
    // A zoom rectangle smaller than this in either direction is a click.
    static constexpr int kZoomThreshold = 4;

    struct SPanel {
        std::shared_ptr<CRSGraphCurveView> curve;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    CReportGraphWin();
    ~CReportGraphWin() override;

    // Item-window operations.
    void Attach(CReportDataItemBase* item) override;
    void Detach() override;
    void OnItemChanged(DWORD code) override;
    void Redraw() override;
    bool CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) override;
    CRect Draw(CDC* dc, int page, const RECT& area) override;
    void WriteText(std::wostream& os) override;
    void WriteDataRows(std::wostream& os) override { WriteText(os); }
    // A graph takes whatever size it is offered.
    void GetSize(int& width, int& height, SIZE available) override;

    CReportGraphData* GetGraph() const;
    void BuildViews(bool computeRanges);
    void CalcLayout(CDC* dc, const CRect& rect);
    void CalcPanelLayout(CDC* dc, int width, int height);
    // The layout over the client size with a screen context of the window.
    void Relayout();

    virtual void RequestContextMenu(UINT flags, int x, int y);
    virtual void ShowContextMenu(UINT flags, int x, int y);
    virtual void SetPanelMode(bool on);
    virtual bool IsPanelMode() const { return m_panelMode != 0; }
    // A range the window itself adds to an axis's automatic range; the plain window adds none.
    virtual bool GetExtraAxisRange(CRSGraphAxisView* axis, double& low, double& high);
    virtual void DrawGraph(CDC* dc);

    // Runs a window command (the menu's, or one an owner sends); false when it is not one.
    bool RunCommand(UINT id, LPARAM parameter = 0);
    void AddMenuExtension(CGraphMenuExtension* extension) { m_extensions.push_back(extension); }
    void SetNotificationWindow(CWnd* window) { m_notify = window; }
    void SetFreezeRanges(bool freeze) { m_freezeRanges = freeze ? 1 : 0; }
    bool IsFreezeRanges() const { return m_freezeRanges != 0; }
    void SetCurveOrder(bool firstToLast) { m_firstToLast = firstToLast ? 1 : 0; }
    // Where the report view stops copies; no operation of the report system sets it.
    void SetCopyDisabled(bool disabled) { m_copyDisabled = disabled; }

    // Crosshair k at a client point (hidden when the point lies outside the plot).
    void SetCrosshair(int k, int x, int y);
    void HideCrosshairs();
    bool IsCrosshairShown(int k) const { return m_crosshair[k & 1] != 0; }
    POINT GetCrosshair(int k) const { return {m_crossX[k & 1], m_crossY[k & 1]}; }
    bool IsZoomDragging() const { return m_zoomDrag != 0; }
    bool IsZoomed() const { return m_zoomed != 0; }
    CRect GetZoomRect() const;

    // The text the copy-as-text command puts on the clipboard.
    std::wstring ClipboardText() const;
    // Copies the graph as a picture; false when the clipboard or the recording failed.
    virtual bool CopyPicture();
    bool CopyText();

    CRect GetPlotRect() const { return CRect(m_plotLeft, m_plotTop, m_plotRight, m_plotBottom); }
    const std::vector<std::shared_ptr<CRSGraphAxisView>>& GetAxisViews() const { return m_axisViews; }
    const std::vector<std::shared_ptr<CRSGraphCurveView>>& GetCurveViews() const { return m_curveViews; }
    const std::vector<std::shared_ptr<CRSGraphOverlayView>>& GetOverlayViews() const {
        return m_overlayViews;
    }
    const std::vector<std::shared_ptr<SPanel>>& GetPanels() const { return m_panels; }
    CRSGraphSurfaceView* GetSurfaceView() const { return m_surfaceView.get(); }
    CRSGraphAxisView* GetDepthAxisView() const { return m_depthAxis; }
    CRSGraphLegendView* GetLegendView() const { return m_legendView.get(); }
    CRSGraphTitleView* GetTitleView() const { return m_titleView.get(); }
    POINT GetLegendPosition() const { return {m_legendX, m_legendY}; }
    int GetTopStack() const { return m_topStack; }
    // The first axis view at a position, or null.
    CRSGraphAxisView* FirstAxisAt(BYTE position) const;
    // How often the kept bitmap was drawn (a moving crosshair only copies it).
    int GetRenderCount() const { return m_renderCount; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void OnButtonDown(UINT flags, POINT point);
    virtual void OnMouseMoved(UINT flags, POINT point);
    virtual void OnButtonUp(UINT flags, POINT point);
    // Marks the kept bitmap stale and repaints.
    void Repaint();
    // The plot, or the active panel in stacked-panel mode.
    CRect ActiveArea() const;
    bool InsidePlot(POINT point) const;
    // The property dialogs; each answers the dialog's result (CModalDlgManager::kEndedByDestroy
    // when the window went while it was open: nothing of the window may be touched then).
    virtual INT_PTR EditTitle();
    virtual INT_PTR EditLegend();
    virtual INT_PTR EditCurve(CRSGraphCurveView* view);
    virtual INT_PTR EditAxis(CRSGraphAxisView* view);

    int m_plotLeft = 0;
    int m_plotBottom = 0;
    int m_plotRight = 0;
    int m_plotTop = 0;

private:
    // The curves' texts, each followed by an empty line, then the surface's.
    void WriteViewTexts(std::wostream& os) const;
    CRSGraphAxisView* FindOrMakeAxisView(DWORD axisId, std::vector<std::shared_ptr<CRSGraphAxisView>>* own);
    void ComputeRange(CRSGraphAxisView* view);
    void MarkerOverride(CDC* dc);
    void DrawFrame(CDC* dc, bool firstFace) const;
    void DrawPanels(CDC* dc);
    void RenderBitmap();
    void PaintWindow();
    void InvertLine(CDC* target, int x0, int y0, int x1, int y1);
    void DrawInvertedOverlays(CDC* target);
    void InvalidateCrosshair(int k);
    void InvalidateZoomRect();
    void Zoom();
    void ResetRanges(bool restore);
    // Curves with data, in list order, by visibility.
    std::vector<CRSGraphCurveData*> CurvesWithData(bool visible) const;
    std::vector<CRSGraphAxisView*> MenuAxes() const;
    void AfterShowHide();
    void StackAxes(int rightStart, int topStart, int& leftStack, int& rightStack, int& topStack,
                   int& bottomStack);

    BYTE m_zoomDrag = 0;
    BYTE m_zoomed = 0;
    CReportGraphData* m_graph = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    CRect m_activePanel;
    int m_panelBottom = 0;
    BYTE m_panelMode = 0;
    std::unique_ptr<CRSGraphTitleView> m_titleView;
    int m_topStack = 0;
    std::vector<std::shared_ptr<CRSGraphAxisView>> m_axisViews;
    CRSGraphAxisView* m_depthAxis = nullptr;
    std::unique_ptr<CRSGraphSurfaceView> m_surfaceView;
    std::vector<std::shared_ptr<CRSGraphCurveView>> m_curveViews;
    std::vector<std::shared_ptr<SPanel>> m_panels;
    std::vector<std::shared_ptr<CRSGraphOverlayView>> m_overlayViews;
    std::unique_ptr<CRSGraphLegendView> m_legendView;
    int m_legendX = 0;
    int m_legendY = 0;
    CWnd* m_notify = nullptr;
    BYTE m_freezeRanges = 0;
    BYTE m_firstToLast = 0;
    BYTE m_crosshair[2] = {0, 0};
    int m_crossX[2] = {0, 0};
    int m_crossY[2] = {0, 0};
    int m_zoom[4] = {0, 0, 0, 0};
    int m_panelLeft = 0;
    int m_panelFirstTop = 5;
    int m_panelRight = 0;
    int m_panelLastBottom = 0;
    std::vector<CGraphMenuExtension*> m_extensions;
    bool m_copyDisabled = false;
    // The kept picture of the graph on the screen.
    CDC m_memory;
    CBitmap m_bitmap;
    CBitmap* m_previousBitmap = nullptr;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    bool m_memoryReady = false;
    bool m_bitmapValid = false;
    int m_renderCount = 0;
};
