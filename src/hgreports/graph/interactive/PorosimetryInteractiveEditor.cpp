/*
 * Connects the controls of the porosimetry page with the data reduction and redraws the panes from
 * its result. A change to a reduction input goes through OnDataInputsChanged, which prepares the
 * data and then calls Refresh; Refresh calculates the summary and has the panes refilled through
 * FillGraph and FillTopTable. Changes that affect just the display skip the preparation.
 * m_summaryRangeFlag is the state most methods share: it decides whether the range window shows
 * and writes the summary's pressure range or the graph item's own range. The sample, graph and
 * summary belong to others, so the page drops its pointers to them when its window goes.
 */
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"

#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/editors/BlankCorrectionCombo.h"
#include "sample/report/T2ReportOptions.h"

#include <tuple>

namespace {

// The summary is looked up by its place in the report list, so this index has to follow the order
// of that list.
constexpr WORD kSummaryPosition = 0;
// The item graph: pore size against the cumulative volume, the overlay column on axis 3.
constexpr int kItemXQuantity = 1;
constexpr int kItemYColumn = 1;
// Agrees with the overlay the page opens with: kDefaultOverlay is 3, and kOverlayEntries pairs 3
// with column 7. Change the two together.
constexpr int kItemDefaultY2Column = 7;
// The summary range's markers on the data graph.
constexpr BYTE kMarkerUpTriangle = 3;
constexpr BYTE kPointsOnly = 2;
constexpr COLORREF kSummaryRangeColour = RGB(0, 0, 225);
// The sample status of entered data: only such a sample takes imported points.
constexpr WORD kEnteredDataStatus = 4;

// The overlay choices in their order: the value and the prepared column that names it.
struct SOverlayEntry {
    WORD value;
    int column;
};
// The array order is the order in the combo, not the numeric order. The column is the value plus 4
// in these rows, for example 3 with 7 and 5 with 9.
constexpr SOverlayEntry kOverlayEntries[] = {{3, 7}, {2, 6}, {5, 9}, {4, 8}};

// A numeric field that stores every valid change at once instead of when it loses the focus: the
// panes follow the number while it is typed.
class CLiveNumericField : public CMMNumericEditField<double> {
public:
    CLiveNumericField(int controlId, TFormattedNumeric<double>* value, int labelId, int unitsLabelId)
        : CMMNumericEditField<double>(controlId, value, labelId, unitsLabelId) {
        m_liveCommit = 1;
    }
};

// Null data is read as state 0, so one call tests both the pointer and the state. Callers
// dereference the data after a true result, which relies on neither prepared state being 0.
bool IsPrepared(const CT2PreparedData* data) {
    const DWORD state = data ? data->GetState() : 0;
    return state == PREPARED_REDUCED_OLD || state == PREPARED_REDUCED;
}

// Stored pressures and the range window use different units; values pass through here on the way
// to the window and through SetFromDisplay on the way back.
double PressureToDisplay(double pressure) {
    return DT2Pressure::Formatter().ToDisplay(pressure);
}

// A null sample, missing options or a missing list gives null, and the page then works without a
// summary range.
CT2Report* SummaryOf(CT2Sample* sample) {
    CT2ReportOptions* options = sample ? sample->GetReportOptions() : nullptr;
    CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
    return list ? list->GetReport(kSummaryPosition) : nullptr;
}

// The summary counts the open pages that give it its range.
void MarkInteractive(CT2Report* item, bool open) {
    if (!item)
        return;
    // The count stays within a BYTE: at 255 another open leaves it at 255, and at 0 another close
    // leaves it at 0, so it cannot wrap round and make an open page look closed.
    const BYTE count = item->GetInteractiveEditorFlag();
    if (open)
        item->SetInteractiveEditorFlag(count < 255 ? count + 1 : count);
    else
        item->SetInteractiveEditorFlag(count > 0 ? count - 1 : 0);
}

} // namespace

// Builds the page in a fixed order: panes, then fields, then the contents of the combos, then the
// first Refresh. m_params stays null without a sample or report options, and OpenIntrusionOptions
// then refuses to open.
CPorosimetryInteractiveEditor::CPorosimetryInteractiveEditor(CContainer* container, Hub* hub,
                                                             CT2Sample* sample, CPorosimetryGraph* graph)
    : CT2InteractiveEditor(kTemplate, container, hub, sample, graph),
      m_penetrometer(sample ? sample->GetPenetrometerProp() : nullptr),
      m_params(sample && sample->GetReportOptions() ? &sample->GetReportOptions()->GetParams() : nullptr),
      m_graph(graph), m_summary(SummaryOf(sample)), m_sample(sample) {
    // Counted here once and taken back once, in PostNcDestroy or, failing that, in the destructor.
    MarkInteractive(m_summary, true);
    CreateDefaultTopTable(kTablePosition, kTableLabelSplit);
    CreateGraphWindow(kItemGraphPosition, true);
    CreateRangeGraphWindow(kRangePosition, true);
    UpdateRangeWindow();
    CreateFields();
    AttachFields();
    FillChoiceCombos();
    UpdateImportButtons();
    // Without a summary item there is no summary range to edit.
    if (!m_summary) {
        for (int id : {ID_SUMMARY_RANGE, ID_SUMMARY_MIN, ID_SUMMARY_MAX}) {
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(FALSE);
        }
    }
    // Has to follow CreateFields: Refresh returns early while m_summaryCheck is null, and the
    // check would then not be matched to the item's range kind.
    Refresh();
    // The page was sized before its panes existed: place them now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

// After PostNcDestroy m_summary is null and this call does nothing, so a closed page is not
// counted down twice. It matters when the object is destroyed without that step.
CPorosimetryInteractiveEditor::~CPorosimetryInteractiveEditor() {
    MarkInteractive(m_summary, false);
}

void CPorosimetryInteractiveEditor::PostNcDestroy() {
    // The count is taken back while the pointer is still set; clearing m_summary afterwards turns
    // the destructor's call into a no-op. The base call comes last, after the pointers have been
    // dropped.
    MarkInteractive(m_summary, false);
    m_summary = nullptr;
    m_graph = nullptr;
    m_sample = nullptr;
    m_penetrometer = nullptr;
    m_params = nullptr;
    CT2InteractiveEditor::PostNcDestroy();
}

// Binds controls straight to the values they edit, in the sample, the summary or this page.
// Controls whose owner is missing get no field: no penetrometer means no blank correction, no
// mercury properties means no contact angles.
void CPorosimetryInteractiveEditor::CreateFields() {
    if (m_penetrometer) {
        auto* blank = new CBlankCorrectionCombo(m_penetrometer, ID_BLANK_CORRECTION);
        if (AddField(blank))
            blank->Subscribe(this, &CPorosimetryInteractiveEditor::OnDataFieldChanged, LIST_EVENT_SELECTION,
                             ID_BLANK_CORRECTION, ID_BLANK_CORRECTION);
    }
    CT2AnalysisCond* conditions = m_sample ? m_sample->GetAnalysisCond() : nullptr;
    if (conditions && conditions->m_mercury) {
        CMercuryProperties& mercury = *conditions->m_mercury;
        // Both angle fields write into the sample's own mercury properties as the user types, and
        // each valid change prepares the data again with the new angle.
        for (auto [id, angle, label, units] : {std::tuple{ID_ADVANCING_ANGLE, &mercury.m_advancingAngle,
                                                          ID_ADVANCING_LABEL, ID_ADVANCING_UNITS},
                                               std::tuple{ID_RECEDING_ANGLE, &mercury.m_recedingAngle,
                                                          ID_RECEDING_LABEL, ID_RECEDING_UNITS}}) {
            auto* field = new CLiveNumericField(id, angle, label, units);
            if (AddField(field))
                field->Subscribe(this, &CPorosimetryInteractiveEditor::OnDataFieldChanged,
                                 FIELD_EVENT_VALID_CHANGE, id, id);
        }
    }
    m_overlayField = new CMMComboBoxTypedField<WORD>(ID_OVERLAY, &m_overlay);
    if (AddField(m_overlayField))
        m_overlayField->Subscribe(this, &CPorosimetryInteractiveEditor::OnOverlayChanged,
                                  LIST_EVENT_SELECTION, ID_OVERLAY, ID_OVERLAY);
    // The two choices are bound through references supplied by the base side of the page, not to
    // members of this class; FillGraph reads them back with GetIntrusionChoice and
    // GetExtrusionChoice.
    m_intrusionField = new CMMComboBoxTypedField<WORD>(ID_INTRUSION_CHOICE, IntrusionChoiceRef());
    m_extrusionField = new CMMComboBoxTypedField<WORD>(ID_EXTRUSION_CHOICE, ExtrusionChoiceRef());
    for (auto* field : {m_intrusionField, m_extrusionField}) {
        if (AddField(field))
            field->Subscribe(this, &CPorosimetryInteractiveEditor::OnDataFieldChanged, LIST_EVENT_SELECTION,
                             ID_INTRUSION_CHOICE, ID_EXTRUSION_CHOICE);
    }
    // The flags are 0 or 1: their bits read the same as a signed word.
    auto* second = new CMMCheckField(ID_SECOND_CURVE, reinterpret_cast<short*>(SecondCurveRef()));
    if (AddField(second))
        second->Subscribe(this, &CPorosimetryInteractiveEditor::OnSecondCurveChanged, FIELD_EVENT_CLICK,
                          ID_SECOND_CURVE, ID_SECOND_CURVE);
    if (m_summary) {
        // These are references into the summary itself, so a typed number changes its pressure
        // range directly and OnSummaryFieldChanged has nothing left to copy.
        const TRangeRefs range = m_summary->PressureRangeRefs();
        m_summaryMin =
            new CLiveNumericField(ID_SUMMARY_MIN, range.first, ID_SUMMARY_MIN_LABEL, ID_SUMMARY_MIN_UNITS);
        m_summaryMax =
            new CLiveNumericField(ID_SUMMARY_MAX, range.second, ID_SUMMARY_MAX_LABEL, ID_SUMMARY_MAX_UNITS);
        m_summaryCheck = new CMMCheckField(ID_SUMMARY_RANGE, reinterpret_cast<short*>(&m_summaryRangeFlag));
        AddField(m_summaryCheck);
        // The check has to exist before this loop, which ties both number fields to it.
        // UpdateSummaryFields sets the same enabled state when the flag is changed by code and not
        // by a click.
        for (auto* field : {m_summaryMin, m_summaryMax}) {
            if (!AddField(field))
                continue;
            m_summaryCheck->EnableWhenChecked(field, true);
            field->Subscribe(this, &CPorosimetryInteractiveEditor::OnSummaryFieldChanged,
                             FIELD_EVENT_VALID_CHANGE, ID_SUMMARY_MIN, ID_SUMMARY_MAX);
        }
        m_summaryCheck->Subscribe(this, &CPorosimetryInteractiveEditor::OnSummaryCheckChanged,
                                  FIELD_EVENT_CLICK, ID_SUMMARY_RANGE, ID_SUMMARY_RANGE);
    }
    auto* options = new CMMButtonField(ID_INTRUSION_OPTIONS);
    if (AddField(options))
        options->Subscribe(this, &CPorosimetryInteractiveEditor::OnButtonClicked, FIELD_EVENT_CLICK,
                           ID_INTRUSION_OPTIONS, ID_INTRUSION_OPTIONS);
    m_pasteButton = new CMMButtonField(ID_PASTE_POINTS);
    m_importButton = new CMMButtonField(ID_IMPORT_POINTS);
    for (auto* button : {m_pasteButton, m_importButton}) {
        if (AddField(button))
            button->Subscribe(this, &CPorosimetryInteractiveEditor::OnButtonClicked, FIELD_EVENT_CLICK,
                              ID_PASTE_POINTS, ID_IMPORT_POINTS);
    }
}

// Fills the lists and selects the entry that matches the bound value. The overlay entries take
// their names from the prepared columns, so the combo and the data use the same captions.
void CPorosimetryInteractiveEditor::FillChoiceCombos() {
    m_overlayField->ResetContent();
    m_overlayField->AddItem(CStr(kNoneText), OVERLAY_NONE, m_overlay == OVERLAY_NONE);
    for (const SOverlayEntry& entry : kOverlayEntries)
        m_overlayField->AddItem(GetPreparedColumnCaption(entry.column, true), entry.value,
                                m_overlay == entry.value);
    for (auto* field : {m_intrusionField, m_extrusionField}) {
        // Read before the list is cleared, so the entry to select is known whatever clearing does
        // to the field.
        const WORD current = *field->GetBound();
        field->ResetContent();
        // The choice is also the offset of its text: SHOW_NONE (0) gives 20032, SHOW_FIRST_CYCLE
        // (1) gives 20033 and SHOW_EVERY_CYCLE (2) gives 20034. The enum values and the three text
        // ids must therefore stay consecutive and in step.
        for (WORD choice : {SHOW_NONE, SHOW_FIRST_CYCLE, SHOW_EVERY_CYCLE})
            field->AddItem(CStr(static_cast<UINT>(kNoneText + choice)), choice, current == choice);
    }
}

void CPorosimetryInteractiveEditor::UpdateImportButtons() {
    // The same status test guards ImportPoints, so the buttons and the action agree on which
    // samples take points.
    const bool entered = m_sample && m_sample->GetStatus() == kEnteredDataStatus;
    for (auto* button : {m_pasteButton, m_importButton}) {
        if (button)
            button->Enable(entered);
    }
}

// ---- The panes --------------------------------------------------------------------------------

void CPorosimetryInteractiveEditor::CalculateSummary() {
    // With unprepared data the method returns before calculating, and the summary keeps whatever
    // results it had.
    CT2PreparedData* data = GetRangeData();
    if (!m_summary || !IsPrepared(data))
        return;
    // The physical properties are what the page shows; the model results stay for the report.
    if (auto* summary = dynamic_cast<CPorosimetrySummary*>(m_summary))
        summary->Calculate(m_sample, *data, false, ESummaryScope::PhysicalPropertiesOnly);
    else
        m_summary->Calculate(*data);
}

void CPorosimetryInteractiveEditor::Refresh() {
    // Comes before the panes are refilled, because FillTopTable takes its rows from the summary's
    // results.
    CalculateSummary();
    CInteractive::Refresh();
    if (!m_summaryCheck)
        return;
    const bool pressureKind = m_graph && m_graph->IsPressureRangeKind();
    // The summary range is a pressure range, so the mode ends when the item's range becomes one of
    // pore or particle size. The flag is cleared first, since both the check and the fields are
    // set from it, and the window goes back to the item's range.
    if (m_summaryRangeFlag != 0 && !pressureKind) {
        m_summaryRangeFlag = 0;
        m_summaryCheck->Refresh();
        UpdateRangeWindow();
    }
    m_summaryCheck->Enable(pressureKind);
    UpdateSummaryFields();
}

// The summary's fields are open only while the check is set (and so only for a pressure range).
void CPorosimetryInteractiveEditor::UpdateSummaryFields() {
    for (auto* field : {m_summaryMin, m_summaryMax}) {
        if (field)
            field->Enable(m_summaryRangeFlag != 0);
    }
}

void CPorosimetryInteractiveEditor::SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) {
    if (!graph)
        return;
    if (position == kItemGraphPosition) {
        // Leaving here means the graph has no axes yet; the FindAxis(1) test in FillGraph
        // recognises that state and adds them later.
        if (!IsPrepared(GetRangeData()))
            return;
        AddPreparedDataAxis(graph, kItemXQuantity, kItemYColumn, kItemDefaultY2Column);
        graph->SetTitle(m_graph->GetInteractiveEditorName(0));
        return;
    }
    if (position != kRangePosition)
        return;
    // The general setup runs first, then curve 0 is restyled as the summary range's markers.
    // UpdateDataCurves relies on the same curve index when it writes their points.
    SetUpDataGraph(model, graph);
    if (CRSGraphCurveData* markers = graph->GetCurve(0)) {
        markers->SetName(CStr(kSummaryRangeCurveText));
        // The default style goes on first, as the marker, colour and line settings below replace
        // parts of it.
        ApplyDefaultCurveStyle(markers, kPointsOnly, 0, 0);
        markers->SetMarker(kMarkerUpTriangle);
        markers->SetColor(kSummaryRangeColour);
        markers->SetLineStyle(0);
    }
}

void CPorosimetryInteractiveEditor::FillGraph(int position, CReportGraphData* graph) {
    if (!graph)
        return;
    if (position == kRangePosition) {
        UpdateDataCurves(graph, false);
        return;
    }
    if (position != kItemGraphPosition)
        return;
    CT2PreparedData* data = GetRangeData();
    // The graph is not touched while the data is unprepared: the pane shows the reason from the
    // data, or an empty reason when there is no data object.
    if (!IsPrepared(data)) {
        const CStr why = data ? data->GetStatusMessage() : CStr();
        ShowPositionMessage(why, CStr(kMessageText), kItemGraphPosition);
        return;
    }
    // Removes a message left by an earlier failed preparation before the curves are drawn.
    HidePositionMessage(kItemGraphPosition);
    // Data prepared only now (after an import or a new range) get the axes they lacked.
    if (!graph->FindAxis(1)) {
        AddPreparedDataAxis(graph, kItemXQuantity, kItemYColumn, kItemDefaultY2Column);
        graph->SetTitle(m_graph->GetInteractiveEditorName(0));
    }
    m_graph->FillInteractiveGraph(GetModel(), *graph, *data, PreparedColumnForOverlayType(m_overlay),
                                  GetIntrusionChoice(), GetExtrusionChoice());
}

// The table gets no rows when the summary is missing, is of another type, or the data is
// unprepared.
void CPorosimetryInteractiveEditor::FillTopTable(CReportOptionsTable* table) {
    CT2PreparedData* data = GetRangeData();
    auto* summary = dynamic_cast<CPorosimetrySummary*>(m_summary);
    if (table && summary && IsPrepared(data))
        summary->AddPhysicalPropertyRows(*data, *table, true);
}

void CPorosimetryInteractiveEditor::UpdateDataCurves(CReportGraphData* graph, bool rebuild) {
    // The base call makes the sample's data curves; the summary's range and markers are then laid
    // over them.
    CT2InteractiveReport::UpdateDataCurves(graph, rebuild);
    if (!graph || !m_summary)
        return;
    const auto [low, high] = GetSummaryDisplayRange();
    // In this mode the window must show the summary's range again after an update, in place of the
    // item's own.
    if (m_summaryRangeFlag != 0)
        SetRange(kRangePosition, low, high);
    CRSGraphCurveData* markers = graph->GetCurve(0);
    CDataSetColumn* x = markers ? markers->GetColumn(CURVE_SLOT_X) : nullptr;
    CDataSetColumn* y = markers ? markers->GetColumn(CURVE_SLOT_Y) : nullptr;
    if (!x || !y)
        return;
    // Emptied before the range-kind test, so that a range of another kind leaves curve 0 without
    // points instead of with old pressure markers.
    x->Clear();
    y->Clear();
    if (!m_graph->IsPressureRangeKind())
        return;
    // One marker at each end of the range, on the zero line: a summary range of 10 to 200 in
    // display units gives the points (10, 0) and (200, 0).
    const double xs[2] = {low, high};
    const double ys[2] = {0.0, 0.0};
    x->AppendNumbers(xs, 2);
    y->AppendNumbers(ys, 2);
    // The upper bound is twice the formatter's maximum in display units, so a marker at the very
    // end of the pressure scale still lies well inside it.
    MarkInRangeExcept(markers, 0.0, 2.0 * PressureToDisplay(DT2Pressure::Formatter().GetMaximum()), {0, 0});
}

std::pair<double, double> CPorosimetryInteractiveEditor::GetSummaryDisplayRange() const {
    if (!m_summary)
        return {0.0, 0.0};
    const TRange range = m_summary->GetPressureRange();
    return {PressureToDisplay(range.first.GetValue()), PressureToDisplay(range.second.GetValue())};
}

// Moves the range window without preparing data, so callers that changed a range must do that
// themselves.
void CPorosimetryInteractiveEditor::ShowRangeOfMode() {
    if (m_summaryRangeFlag != 0) {
        const auto [low, high] = GetSummaryDisplayRange();
        SetRange(kRangePosition, low, high);
    } else {
        UpdateRangeWindow();
    }
    // The pane object can exist without a window handle, and there is then nothing to redraw.
    if (CReportGraphWin* window = GetGraphWindow(kRangePosition); window && window->GetSafeHwnd())
        window->Invalidate();
}

void CPorosimetryInteractiveEditor::OnRangeChanged(int position, double low, double high) {
    // One failed condition is enough to send the drag to the base class, which handles it as a
    // change of the item's own range.
    if (m_summaryRangeFlag == 0 || position != kRangePosition || !m_summary ||
        !m_graph->IsPressureRangeKind()) {
        CT2InteractiveReport::OnRangeChanged(position, low, high);
        return;
    }
    // The summary's own range, which its report and the user-defined report are prepared over.
    DT2Pressure first;
    DT2Pressure second;
    // The drag arrives in display units and is converted to stored pressures, the reverse of
    // GetSummaryDisplayRange.
    first.SetFromDisplay(low);
    second.SetFromDisplay(high);
    m_summary->SetPressureRange(first, second);
    // The fields are bound to the values just changed behind their backs, so they have to be told
    // to show them.
    for (auto* field : {m_summaryMin, m_summaryMax}) {
        if (field)
            field->Refresh();
    }
    // Calls the data step directly and not OnRangeInputsChanged, because the drag came from the
    // range window itself.
    OnDataInputsChanged(0);
    SetModified(true);
}

// ---- Reduction inputs ---------------------------------------------------------------------------

int CPorosimetryInteractiveEditor::OnDataInputsChanged(int /*argument*/) {
    // The panes and the summary read the prepared data, so Refresh must come second or they would
    // show the previous reduction.
    PrepareData();
    Refresh();
    return 0;
}

// Used when the range was changed elsewhere: the range window is moved to match before the data is
// prepared over it.
int CPorosimetryInteractiveEditor::OnRangeInputsChanged(int argument) {
    ShowRangeOfMode();
    return OnDataInputsChanged(argument);
}

// Shared by the blank correction, the contact angles and the two curve choices. Both choices are
// committed whichever control sent the event, because FillGraph reads the bound values and would
// otherwise draw with the old ones.
INT CPorosimetryInteractiveEditor::OnDataFieldChanged(zEvent* /*event*/) {
    if (m_intrusionField)
        m_intrusionField->CommitChange();
    if (m_extrusionField)
        m_extrusionField->CommitChange();
    OnDataInputsChanged(0);
    return 0;
}

// The overlay picks a column that is already prepared, so the panes are refilled without
// PrepareData or a new summary. The commit comes first because FillGraph reads m_overlay.
INT CPorosimetryInteractiveEditor::OnOverlayChanged(zEvent* /*event*/) {
    m_overlayField->CommitChange();
    CInteractive::Refresh();
    return 0;
}

// Recalculates the summary and refills the panes from the data as it stands; no new preparation is
// made.
INT CPorosimetryInteractiveEditor::OnSecondCurveChanged(zEvent* /*event*/) {
    Refresh();
    return 0;
}

INT CPorosimetryInteractiveEditor::OnSummaryCheckChanged(zEvent* /*event*/) {
    // Set before the two calls below, which both read it. Ticking the check changes which range is
    // shown and edited, not its values, so the data is not prepared again.
    m_summaryRangeFlag = m_summaryCheck->IsChecked() && m_graph->IsPressureRangeKind() ? 1 : 0;
    UpdateSummaryFields();
    ShowRangeOfMode();
    CInteractive::Refresh();
    return 0;
}

INT CPorosimetryInteractiveEditor::OnSummaryFieldChanged(zEvent* /*event*/) {
    // The live field has already stored the number in the summary; the window is moved to it, then
    // the data is prepared again.
    ShowRangeOfMode();
    OnDataInputsChanged(0);
    return 0;
}

INT CPorosimetryInteractiveEditor::OnButtonClicked(zEvent* event) {
    if (!event)
        return 0;
    switch (static_cast<int>(event->id)) {
    case ID_INTRUSION_OPTIONS:
        OpenIntrusionOptions();
        break;
    case ID_PASTE_POINTS:
        ImportPoints(true);
        break;
    case ID_IMPORT_POINTS:
        ImportPoints(false);
        break;
    default:
        break;
    }
    return 0;
}

bool CPorosimetryInteractiveEditor::OpenIntrusionOptions() {
    CContainer* container = GetContainer();
    if (!container || !m_params || !m_graph)
        return false;
    // A page counts as already open when it is of this type and edits this graph; the options page
    // of another graph does not match.
    const auto isThePage = [this](const Editor& page) {
        const auto* options = dynamic_cast<const CReportIntrusionOptionsEditor*>(&page);
        return options && options->GetGraph() == m_graph;
    };
    return OpenChildPage(
        container, CReportIntrusionOptionsEditor::kGraphEditorTemplate, isThePage,
        [this](CContainer* child) {
            new CReportIntrusionOptionsEditor(m_params, m_graph, this,
                                              CReportIntrusionOptionsEditor::kGraphEditorTemplate, child,
                                              AsIntrusionOptionsObserver());
        },
        this);
}

// Checks the status itself because it is public and can be called without the buttons. A failed
// import returns before the page is marked modified or the data prepared again.
bool CPorosimetryInteractiveEditor::ImportPoints(bool fromClipboard) {
    CT2CollectedData* collected = m_sample ? m_sample->GetT2CollectedData() : nullptr;
    if (!collected || m_sample->GetStatus() != kEnteredDataStatus)
        return false;
    if (!collected->ImportPoints(fromClipboard))
        return false;
    SetModified(true);
    OnDataInputsChanged(0);
    return true;
}

// Agrees with GetInteractiveEditorCount, which reports one page for the main graph and none for
// the other graphs.
bool CPorosimetryGraph::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) {
    if (index != 0 || !IsMainGraph())
        return false;
    return OpenInteractivePage(parent, CPorosimetryInteractiveEditor::kTemplate, [&](CContainer* container) {
        new CPorosimetryInteractiveEditor(container, hub, sample, this);
    });
}
