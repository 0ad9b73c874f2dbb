#pragma once
// The job that draws a pore-size-distribution history, one state per idle step: the graph, the
// common logarithmic grid, then each sample file opened, prepared and resampled onto the grid as
// one column of the surface. At most one sample document and its prepared data live at a time.
#include "core/runtime/DeferredCallQueue.h"

#include <memory>
#include <vector>

class CReportGraphData;
class CReportModel;
class CReportTypeData;
class CRSGraphSurfaceData;
class CT2PreparedData;
class CT2Sample;
class CT3SPCPSDHistory;
class CStr;

class CT3SPCPSDHistoryPrint : public CInteruptFunc {
public:
    enum EState : int { kGraph = 0, kGrid = 1, kOpen = 2, kPrepare = 3, kColumn = 4, kDone = 5 };
    // The axis ids of the surface.
    static constexpr DWORD kGridAxis = 0;
    static constexpr DWORD kValueAxis = 1;
    static constexpr DWORD kSampleAxis = 2;

    CT3SPCPSDHistoryPrint(CReportTypeData* type, CReportModel* model, CT3SPCPSDHistory* report);
    ~CT3SPCPSDHistoryPrint() override;
    CT3SPCPSDHistoryPrint(const CT3SPCPSDHistoryPrint&) = delete;
    CT3SPCPSDHistoryPrint& operator=(const CT3SPCPSDHistoryPrint&) = delete;

    // The work of the current state; null (the job deleted) once the last state is reached.
    CInteruptFunc* Step() override;

    int GetState() const { return m_state; }
    WORD GetSampleIndex() const { return m_sampleIndex; }
    CReportGraphData* GetGraph() const { return m_graph; }
    CRSGraphSurfaceData* GetSurface() const { return m_surface; }
    // The grid points in base units.
    const std::vector<double>& GetGrid() const { return m_grid; }
    bool HoldsSample() const { return m_sample != nullptr || m_prepared != nullptr; }

    // 20 points per decade between the two limits: the midpoints of edges 0.05 decade apart, the
    // first edge half a step below the lower limit.
    static std::vector<double> MakeGrid(double low, double high);
    // The spline's direction for a data set over a range kind: 0 where the grid values rise along
    // the set (pressure on intrusion, pore size on extrusion), 1 where they fall.
    static DWORD SplineDirection(short dataSet, short rangeKind);
    // The prepared columns the report follows.
    static int ValueColumn(short shownQuantity);
    static int GridColumn(short rangeKind);
    // The distribution of one data set at the grid points, in base units: zeros for an empty or
    // missing set, the spline's values otherwise. False when the spline cannot be built.
    static bool Resample(const CT2PreparedData& prepared, short dataSet, int gridColumn, int valueColumn,
                         DWORD direction, const std::vector<double>& grid, std::vector<double>& values);

private:
    void MakeGraph();
    void MakeGridColumn();
    void OpenSample();
    void PrepareSample();
    void AddSampleColumn();
    // The current sample's column without values, its file named in the log with the reason.
    void AddFailedColumn(UINT reasonId);
    void AppendColumn(const std::vector<double>& values);
    void ReleaseSample();
    WORD GetSampleCount() const;

    int m_state = kGraph;
    WORD m_sampleIndex = 0;
    CReportGraphData* m_graph = nullptr;
    CRSGraphSurfaceData* m_surface = nullptr;
    std::vector<double> m_grid;
    std::unique_ptr<CT2Sample> m_sample;
    std::unique_ptr<CT2PreparedData> m_prepared;
    CReportTypeData* m_type;
    CReportModel* m_model;
    CT3SPCPSDHistory* m_report;
};
