/*
 * Edits the text and font of a graph's title item through the table title dialog, working on
 * copies until it is accepted.
 */
#include "reportsys/gui/graph/RSGraphTitleDlg.h"

#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTextData.h"

CRSGraphTitleDlg::CRSGraphTitleDlg(CReportGraphData& graph, CWnd* parent)
    : CRSTableTitleDlg(parent), m_graph(graph) {
    if (const CReportTextData* item = graph.GetTitleItem()) {
        title = item->GetText();
        titleFont = item->GetFont();
    }
}

void CRSGraphTitleDlg::OnOK() {
    CRSTableTitleDlg::OnOK();
    // The base class may leave the dialog open, so the item changes only after it has ended with
    // IDOK.
    if (!HasEnded() || EndResult() != IDOK)
        return;
    if (CReportTextData* item = m_graph.GetTitleItem()) {
        item->SetText(title);
        item->SetFont(titleFont);
    }
}

INT_PTR EditGraphTitle(CWnd* parent, CModalDlgManager& manager, CReportGraphData& graph) {
    // Without a title item there is nothing to edit, and no dialog opens.
    if (!graph.GetTitleItem())
        return -1;
    CRSGraphTitleDlg dialog(graph, parent);
    return manager.RunModal(dialog);
}
