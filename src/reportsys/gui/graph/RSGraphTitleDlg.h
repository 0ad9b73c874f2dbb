#pragma once
// The graph title dialog: the title dialog of tables (template 1053) over a graph's first text
// item. The subtitle is not edited here.
#include "platform/window/ModalDlgManager.h"
#include "reportsys/gui/ReportTableDialogs.h"

class CReportGraphData;

class CRSGraphTitleDlg : public CRSTableTitleDlg {
public:
    explicit CRSGraphTitleDlg(CReportGraphData& graph, CWnd* parent = nullptr);
    // Then the title item gets the text and the font.
    void OnOK() override;

private:
    CReportGraphData& m_graph;
};

// Opens the title dialog over parent, held by the window's dialog manager; the result as for
// EditCurveSettings (-1 too when the graph has no title item). On IDOK the caller hides its
// crosshairs, lays out again and repaints.
INT_PTR EditGraphTitle(CWnd* parent, CModalDlgManager& manager, CReportGraphData& graph);
