#pragma once
// The interactive page of the material compressibility item: the fit range on the range window of
// the top-left pane, the fit's results top right, the fitted points bottom left and the sample's
// data with the item's calculation range bottom right. Dragging the fit range refits at once; when
// the report parameters correct the volumes with this item's fit, the data are prepared again on
// every refresh, so the corrected curve of the data graph follows the fit range.
#include "hgreports/interactive/T2InteractiveEditor.h"

class CMaterialCompressibility;

class CMaterialCompressibilityInteractiveEditor : public CT2InteractiveEditor {
public:
    static constexpr int kFitPosition = 0;
    static constexpr int kResultsPosition = 1;
    static constexpr int kPointsPosition = 2;

    CMaterialCompressibilityInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample,
                                              CMaterialCompressibility* item);

    void Refresh() override;
    void OnRangeChanged(int position, double low, double high) override;
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void FillTopTable(CReportOptionsTable* table) override;
    void FillSideTable(CReportStdTable* table) override;
    CReportStdTable* CreateSideTable() override;
    void RebuildSideTable(CReportStdTable* table) override;
    void OnUnitsChanged() override;

    CMaterialCompressibility* GetCompressibilityItem() const { return m_item; }
    // The sample's volumes are corrected with this item's fit, so every refresh prepares again.
    bool PreparesOnRefresh() const { return m_reprepare; }

private:
    // The fit over the range-limited data; false when there are none or the fit failed.
    bool FitRangeData();
    void SetFitRange();

    CMaterialCompressibility* m_item;
    bool m_reprepare = false;
};
