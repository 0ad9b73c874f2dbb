/*
 * Recomputes a Reverberi report item over the range data and draws the outcome in the page's
 * panes. Calculate fills the item's results, and the pane methods then ask the item to set up or
 * fill its graphs, so a calculation has to come before a refresh. The surface pane also carries
 * the message shown when there are no results.
 */
#include "hgreports/reverberi/ReverberiInteractiveEditor.h"

#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/document/T2Sample.h"

namespace {

// These pane numbers double as the report's graph kinds: SetUpGraph and FillGraph pass the
// position on as the kind. Renumbering a pane would therefore draw another kind in it.
constexpr int kVolumeDifferences = 0;
constexpr int kLogDifferentials = 1;
constexpr int kSurface = 2;

} // namespace

CReverberiReportInteractiveEditor::CReverberiReportInteractiveEditor(CContainer* container, Hub* hub,
                                                                     CT2Sample* sample,
                                                                     CReverberiReport* item)
    : CT2InteractiveEditor(IDD_REVERBERI_INTERACTIVE, container, hub, sample, item), m_report(item) {
    Calculate();
    // Every intrusion cycle, no extrusion.
    SetCurveChoices(2, 0);
    CreateGraphWindow(kSurface, true);
    CreateGraphWindow(kVolumeDifferences, true);
    CreateGraphWindow(kLogDifferentials, true);
    CreateRangeGraphWindow(kRangePosition, true);
    UpdateRangeWindow();
    AttachFields();
    // Repeated once the range window and the fields are in place, so the refresh below draws
    // results for the range data as they stand now.
    Calculate();
    CInteractive::Refresh();
}

void CReverberiReportInteractiveEditor::Calculate() {
    CT2PreparedData* data = GetRangeData();
    // Without data, or with data in a state below PREPARED_REDUCED_OLD, the item keeps the results
    // it already has.
    if (data && data->GetState() >= PREPARED_REDUCED_OLD)
        m_report->Calculate(*data);
}

void CReverberiReportInteractiveEditor::SetUpGraph(int position, CReportModel& model,
                                                   CReportGraphData* graph) {
    switch (position) {
    case kVolumeDifferences:
    case kLogDifferentials:
        m_report->SetUpResultGraph(&model, graph, position);
        break;
    case kSurface:
        m_report->SetUpSurfaceGraph(&model, graph);
        UpdateSurfaceMessage();
        break;
    case kRangePosition:
        SetUpDataGraph(model, graph);
        break;
    default:
        break;
    }
}

void CReverberiReportInteractiveEditor::FillGraph(int position, CReportGraphData* graph) {
    switch (position) {
    case kVolumeDifferences:
    case kLogDifferentials:
        m_report->FillResultGraph(&GetModel(), graph, position);
        break;
    case kSurface:
        m_report->FillSurfaceGraph(&GetModel(), graph);
        // The message is checked at each fill as well as at setup, because a new range can bring
        // results or take them away.
        UpdateSurfaceMessage();
        break;
    case kRangePosition:
        UpdateDataCurves(graph, false);
        break;
    default:
        break;
    }
}

void CReverberiReportInteractiveEditor::UpdateSurfaceMessage() {
    if (m_report->GetResults().empty())
        ShowPositionMessage(CStr(IDS_REVERBERI_NO_RESULTS), CStr(IDS_POSITION_MESSAGE_TITLE), kSurface);
    else
        HidePositionMessage(kSurface);
}

void CReverberiReportInteractiveEditor::Refresh() {
    Calculate();
    CInteractive::Refresh();
}

bool CReverberiReport::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int /*index*/) {
    return OpenInteractivePage(parent, IDD_REVERBERI_INTERACTIVE, [&](CContainer* container) {
        // The page works on this very item, not on a copy, so its calculations replace the results
        // held here.
        new CReverberiReportInteractiveEditor(container, hub, sample, this);
    });
}
