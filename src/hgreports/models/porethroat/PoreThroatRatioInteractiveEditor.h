#pragma once
// The interactive page of the pore-throat ratio item: the ratios over the intruded share top
// left, their table bottom left (or why there are none), an empty pane top right and the sample's
// data with the item's range bottom right.
#include "hgreports/interactive/T2InteractiveEditor.h"

class CPoreThroatRatio;

class CPoreThroatRatioInteractiveEditor : public CT2InteractiveEditor {
public:
    static constexpr int kGraphPosition = 0;
    static constexpr int kBlankPosition = 1;
    static constexpr int kTablePosition = 2;

    CPoreThroatRatioInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample,
                                      CPoreThroatRatio* item);

    void Refresh() override;
    CReportStdTable* CreateSideTable() override;
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void FillSideTable(CReportStdTable* table) override;

private:
    CPoreThroatRatio* m_ratio;
};
