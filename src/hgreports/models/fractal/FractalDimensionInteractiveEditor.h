#pragma once
// The interactive page of the fractal-dimension item: fit 1 on the range window of the top-left
// pane, the volume above the threshold pressure top right, fit 2 on the range window bottom left
// and the sample's data with the item's calculation range bottom right. Dragging a fit's range
// refits at once and the graph's subtitle shows the new dimension (or that no fit was possible).
#include "hgreports/interactive/T2InteractiveEditor.h"

class CFractalDimension;

class CFractalDimensionInteractiveEditor : public CT2InteractiveEditor {
public:
    static constexpr int kFit1Position = 0;
    static constexpr int kThresholdPosition = 1;
    static constexpr int kFit2Position = 2;

    CFractalDimensionInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample,
                                       CFractalDimension* item);

    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void OnRangeChanged(int position, double low, double high) override;
    void OnUnitsChanged() override;

    CFractalDimension* GetFractalItem() const { return m_fractal; }

private:
    void SetFitRanges();

    CFractalDimension* m_fractal;
};
