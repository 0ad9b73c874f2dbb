#pragma once
// The interactive page of the pore-structure item: the intrusion curve with the threshold marker
// top left, the item's settings and the material's values top right, the results bottom left and
// the sample's data with the item's calculation range bottom right. Every change of a field is
// stored at once, the data are prepared again and the results follow.
#include "hgreports/interactive/T2InteractiveEditor.h"

#include <optional>

class CPoreStructureReport;
struct zEvent;

class CPoreStructureInteractiveEditor : public CT2InteractiveEditor {
public:
    static constexpr int kGraphPosition = 0;
    static constexpr int kResultsPosition = 2;
    // The form's controls.
    static constexpr int kSurfaceArea = 146;
    static constexpr int kSurfaceAreaUnits = 148;
    static constexpr int kTotalPoreArea = 3172;
    static constexpr int kHasDensities = 139;
    static constexpr int kBulkDensity = 140;
    static constexpr int kApparentDensity = 143;
    static constexpr int kHasFormationFactor = 149;
    static constexpr int kFormationFactor = 150;

    CPoreStructureInteractiveEditor(CContainer* container, Hub* hub, CT2Sample* sample,
                                    CPoreStructureReport* item);
    ~CPoreStructureInteractiveEditor() override;

    void Refresh() override;
    void OnRangeChanged(int position, double low, double high) override;
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override;
    void FillGraph(int position, CReportGraphData* graph) override;
    void FillTopTable(CReportOptionsTable* table) override;

    CPoreStructureReport* GetPoreStructureItem() const { return m_item; }

private:
    void CreateFields();
    void Calculate();
    void ShowTotalPoreArea();
    INT OnFieldChanged(zEvent* event);

    CPoreStructureReport* m_item;
    // The main graph's total pore area: neither a drag nor a field of this page changes the main
    // graph's range or the sample's measured data, so it is worked out once per page.
    std::optional<double> m_mainGraphArea;
};
