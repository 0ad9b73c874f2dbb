#pragma once
// The interactive page of the Mayer-Stowe item: the share of the voids still empty over the
// particle size top left, the porosity and break-through ratio top right, the cumulative
// percentage over the particle size bottom left and the sample's data with the item's range
// bottom right. Without the particle model the results pane says why.
#include "forms/editors/MMIEditor.h"
#include "hgreports/interactive/T2InteractiveReport.h"

class CMayerStoweReport;

class CMayerStoweInteractiveEditor : public CMMIEditor, public CT2InteractiveReport {
public:
    static constexpr int kVoidPosition = 0;
    static constexpr int kResultsPosition = 1;
    static constexpr int kPercentPosition = 2;

    CMayerStoweInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample, CMayerStoweReport* item);

    void Refresh() override;
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void FillTopTable(CReportOptionsTable* table) override;
    void OnSizeHook(UINT type, int cx, int cy) override;
    // The item is let go of with the window: the object is deleted later, maybe after the sample.
    void PostNcDestroy() override {
        ReleaseItem();
        CMMIEditor::PostNcDestroy();
    }

private:
    CMayerStoweReport* m_mayerStowe;
};
