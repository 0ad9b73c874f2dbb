#pragma once
// The drawing view that shows one curve per port while a run goes on. It does not draw by itself:
// it owns a small report model with one graph item, feeds the curves' data columns and lets the
// report system's graph window (a child window over the whole view) draw it. The analysis and
// penetrometer-calibration run views derive from it. Every live graph of the program is on one
// list, so that a settings change reaches them all.
#include "forms/views/EventServer.h"
#include "forms/views/MMDrawView.h"
#include "reportsys/model/ReportModel.h"

#include <memory>
#include <vector>

class CMainFrameBase;
class CReportGraphData;
class CReportGraphWin;
class CRSGraphCurveData;

class CLiveGraphBase : public CMMDrawView {
public:
    static constexpr std::size_t kColourCount = 16;
    static constexpr BYTE kMarkerCount = 9;
    static constexpr DWORD kXAxis = 1;
    static constexpr DWORD kYAxis = 2;
    static constexpr DWORD kHiddenAxis3 = 3;
    static constexpr DWORD kHiddenAxis4 = 4;
    // The option bit of the graph item that the derived views set or clear.
    static constexpr BYTE kOptionBit3 = 1 << 3;
    static const COLORREF kColours[kColourCount];

    // An empty rectangle takes the frame's client area.
    CLiveGraphBase(CMMViewFrame* frame, WORD curveCount, const RECT& rect);
    ~CLiveGraphBase() override;

    // Replaces the curve's two columns with n values each; with append only the values beyond
    // those already held are added. Redraws.
    void SetCurveData(WORD curve, int n, const double* x, const double* y, bool append);
    void SetCurveName(WORD curve, const CStr& name);
    void SetXCaption(const CStr& text);
    void SetYCaption(const CStr& text);
    // The linear flag of the x axis: the derived views set it from their scale setting.
    void SetXAxisFlag(bool linear);
    // Stores n, then LoadSettings and Refresh.
    void SetUnitNumber(int n);
    int GetUnitNumber() const { return m_unitNumber; }
    // "Unit %d" with the unit number: the unit's section of the program's settings file.
    CStr GetSectionName() const;
    // Every curve i gets a curve linked to it over two further columns, in curve i's colour moved
    // halfway to its grey.
    void AddLinkedCurves();
    // Marks renewed, the graph laid out in the client area and repainted.
    void Redraw();
    // The axes take the grid styles of the program's settings; then Redraw.
    void RefreshAxes();

    virtual void OnDataChanged() {}
    virtual void ChooseScale() {}
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    virtual void Refresh() {}

    WORD GetCurveCount() const { return m_curveCount; }
    CReportGraphData& GetGraph() const { return *m_graph; }
    CReportGraphWin* GetGraphWin() const { return m_graphWin.get(); }
    CReportModel& GetModel() { return m_model; }
    CRSGraphCurveData* GetCurve(WORD curve) const;
    // The numbers the curve's x or y column holds.
    const std::vector<double>& GetXValues(WORD curve) const;
    const std::vector<double>& GetYValues(WORD curve) const;
    // How often the graph was laid out again (every Redraw).
    int GetRedrawCount() const { return m_redrawCount; }

    // The program's live graphs, newest first.
    static CLiveGraphBase* GetFirst() { return s_head; }
    CLiveGraphBase* GetNext() const { return m_next; }

    void Draw(CDC* dc) override;
    void OnSizeHook(UINT type, int cx, int cy) override;

protected:
    // SetCurveData without the redraw, for a view that fills several curves and redraws once.
    void StoreCurveData(WORD curve, int n, const double* x, const double* y, bool append);

private:
    INT OnSettingsChanged(zEvent* event);
    void Layout();
    void Unlink();

    int m_unitNumber = 0;
    WORD m_curveCount;
    CReportModel m_model;
    std::unique_ptr<CReportGraphData> m_graph;
    std::unique_ptr<CReportGraphWin> m_graphWin;
    CLiveGraphBase* m_next = nullptr;
    CMainFrameBase* m_settingsServer = nullptr;
    int m_redrawCount = 0;

    static CLiveGraphBase* s_head;
};
