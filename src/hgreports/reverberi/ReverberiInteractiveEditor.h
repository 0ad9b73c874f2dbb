#pragma once
// The interactive page of the Reverberi report: both result graphs (panes 0 and 1), the surface
// (pane 2) and the sample's data graph with the item's range (pane 3), every intrusion cycle drawn
// and no extrusion. Dragging the range recomputes the results over the new range and refills every
// pane.
#include "hgreports/interactive/T2InteractiveEditor.h"

class CReverberiReport;

class CReverberiReportInteractiveEditor : public CT2InteractiveEditor {
public:
    CReverberiReportInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample,
                                      CReverberiReport* item);

    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void Refresh() override;

    CReverberiReport* GetReverberi() const { return m_report; }

private:
    void Calculate();
    // The surface's pane tells why there is nothing to draw while the item has no results.
    void UpdateSurfaceMessage();

    CReverberiReport* m_report;
};
