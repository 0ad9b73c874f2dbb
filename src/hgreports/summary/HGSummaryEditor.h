#pragma once
// The main page of the summary: which physical-property rows the page shows and at which pressures
// the densities are taken, the optional graph, interval tables and peak table, the four pass/fail
// tests, and the buttons that open the pages of the graph, the interval lists, the peak table, the
// two row selections and each test.
#include "forms/editors/MMIEditor.h"

class CPorosimetrySummary;
struct zEvent;

class CHGSummaryEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19065;
    static constexpr int kFirstTestBox = 250;
    static constexpr int kFirstTestButton = 254;

    CHGSummaryEditor(CPorosimetrySummary* summary, CContainer* container, UINT templateId = kTemplate);
    ~CHGSummaryEditor() override;

    void RefreshAll() override;
    // The test check boxes name their tests' variables.
    void UpdateTestTexts();

    bool OpenPassFailPage(int test);
    bool OpenPeakTablePage();
    bool OpenPoreStructurePage();
    bool OpenPhysicalPropertiesPage();

private:
    bool HasControl(int id);
    INT OnButton(zEvent* event);

    CPorosimetrySummary* m_summary;
};
