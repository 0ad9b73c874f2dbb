#pragma once
// One page for how a sample's intrusion data are reduced (two reduction options, the
// compressibility correction and its source, all in the report parameters) and over which range
// the intrusion graph item reports (the range kind and, when the page stands alone, the three
// ranges). The graph item is changed directly; the page keeps a copy of it as it was, which its
// revert puts back.
#include "forms/editors/MMIEditor.h"
#include "hgreports/graph/PorosimetryGraph.h"

class CContainer;
class CReportOptsEditor;
class CT2ReportParams;
struct zEvent;

// Told of every change on the page, by the graph item's own editor that opened it.
class IIntrusionOptionsObserver {
public:
    virtual ~IIntrusionOptionsObserver() = default;
    virtual void OnFieldChanged(int value) = 0;
    virtual void OnRangeChanged(int value) = 0;
};

class CReportIntrusionOptionsEditor : public CMMIEditor {
public:
    // Opened from the report options; the graph item's editor uses kGraphEditorTemplate.
    static constexpr UINT kTemplate = 19090;
    static constexpr UINT kGraphEditorTemplate = 19115;

    CReportIntrusionOptionsEditor(CT2ReportParams* params, CPorosimetryGraph* graph, CMMBaseView* owner,
                                  UINT templateId, CContainer* page, IIntrusionOptionsObserver* observer);

    void RefreshAll() override;
    // The parameters from the snapshot; the ranges (without an observer) and the range kind from
    // the copy taken when the page opened.
    void RevertData() override;

    CPorosimetryGraph* GetGraph() const { return m_graph; }
    const CPorosimetryGraph& GetSavedGraph() const { return m_savedGraph; }

private:
    void CreateFields();
    void AddRangePair(int minId, int maxId, int unitsId, TRangeRefs range);
    INT OnFieldChanged(zEvent* event);
    INT OnRangeChanged(zEvent* event);

    IIntrusionOptionsObserver* m_observer;
    CT2ReportParams* m_params;
    CPorosimetryGraph* m_graph;
    CPorosimetryGraph m_savedGraph;
};

// Button 539 of the report-options page: the intrusion page of the list's main graph (position
// 2), brought forward when open. False when the list has no graph there.
bool OpenIntrusionOptionsPage(CReportOptsEditor& editor, CContainer& container);
