#pragma once
// The interactive page of the Mayer-Stowe item: the share of the voids still empty over the
// particle size top left, the porosity and break-through ratio top right, the cumulative
// percentage over the particle size bottom left and the sample's data with the item's range
// bottom right. Without the particle model the results pane says why.
#include "hgreports/interactive/T2InteractiveEditor.h"

class CMayerStoweReport;

class CMayerStoweInteractiveEditor : public CT2InteractiveEditor {
public:
    static constexpr int kVoidPosition = 0;
    static constexpr int kResultsPosition = 1;
    static constexpr int kPercentPosition = 2;

    CMayerStoweInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample, CMayerStoweReport* item);

    void Refresh() override;
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void FillTopTable(CReportOptionsTable* table) override;

private:
    CMayerStoweReport* m_mayerStowe;
};
