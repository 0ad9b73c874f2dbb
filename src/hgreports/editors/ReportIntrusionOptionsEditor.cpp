/*
 * Edits reduction settings in the report parameters and the range settings of a graph, writing to
 * both directly through bound fields. It works in two modes, set by the observer pointer: with an
 * observer, changes are reported to it and the range limits are left off the page; without one,
 * the page shows and reverts the limits itself. A copy of the graph taken at construction is the
 * source for undoing range changes. OpenIntrusionOptionsPage opens the page in the mode without an
 * observer.
 */
#include "hgreports/editors/ReportIntrusionOptionsEditor.h"

#include "app/OptionKeyNotify.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportListData.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"
#include "sample/report/editors/ReportOptsEditor.h"

namespace {

// The two radio groups are bounded by their first and last ids, both included: 2341 to 2343 and
// 3181 to 3183 give three choices each.
enum EControl : int {
    ID_OPTION_A = 104,
    ID_OPTION_B = 105,
    ID_CORRECT = 2340,
    ID_SOURCE_FIRST = 2341,
    ID_SOURCE_LAST = 2343,
    ID_RANGE_FIRST = 3181,
    ID_RANGE_LAST = 3183,
    ID_PRESSURE_MIN = 3161,
    ID_PRESSURE_MAX = 3162,
    ID_PRESSURE_UNITS = 3164,
    ID_PORE_MIN = 3173,
    ID_PORE_MAX = 3174,
    ID_PORE_UNITS = 3176,
    ID_PARTICLE_MIN = 3177,
    ID_PARTICLE_MAX = 3178,
    ID_PARTICLE_UNITS = 3180,
};

// The previous generation's report list has no compressibility correction on this page.
constexpr int kPreviousListFlag = 23;
constexpr WORD kMainGraphPosition = 2;

// A free function because the base class needs the hub before this object's members exist. An
// owner that is not a report-options page, or one without options, gives a null hub.
Hub* HubOf(CMMBaseView* owner) {
    auto* options = dynamic_cast<CReportOptsEditor*>(owner);
    return options && options->GetOptions() ? options->GetOptions()->GetHub() : nullptr;
}

} // namespace

// Neither params nor graph may be null, and both must outlive the page, whose fields point into
// them. The graph is copied in the initializer list, before any field is bound to it, so the copy
// holds the values from before the first edit.
CReportIntrusionOptionsEditor::CReportIntrusionOptionsEditor(CT2ReportParams* params,
                                                             CPorosimetryGraph* graph, CMMBaseView* owner,
                                                             UINT templateId, CContainer* page,
                                                             IIntrusionOptionsObserver* observer)
    : CMMIEditor(templateId, page, params, HubOf(owner), CFileSpec::NullSpec()), m_observer(observer),
      m_params(params), m_graph(graph), m_savedGraph(*graph) {
    AttachDataObject();
    CreateFields();
    AttachFields();
    RefreshAll();
}

void CReportIntrusionOptionsEditor::CreateFields() {
    // Connects one field's clicks to a handler for an inclusive id range; a check box passes its
    // own id as both ends.
    const auto subscribe = [this](CMMField* field, int first, int last,
                                  INT (CReportIntrusionOptionsEditor::*handler)(zEvent*)) {
        field->Subscribe(this, handler, FIELD_EVENT_CLICK, static_cast<DWORD>(first),
                         static_cast<DWORD>(last));
    };
    // The flags are 0 or 1: their bits read the same as a signed word.
    for (auto [id, flag] : {std::pair{ID_OPTION_A, &m_params->reductionOptionA},
                            std::pair{ID_OPTION_B, &m_params->reductionOptionB}}) {
        auto* box = new CMMCheckField(id, reinterpret_cast<short*>(flag));
        if (AddField(box))
            subscribe(box, id, id, &CReportIntrusionOptionsEditor::OnFieldChanged);
    }
    auto* correct =
        new CMMCheckField(ID_CORRECT, reinterpret_cast<short*>(&m_params->correctCompressibility));
    auto* source = new CMMRadioField(ID_SOURCE_FIRST, ID_SOURCE_LAST, &m_params->compressibilitySource);
    if (AddField(correct))
        subscribe(correct, ID_CORRECT, ID_CORRECT, &CReportIntrusionOptionsEditor::OnFieldChanged);
    if (AddField(source)) {
        subscribe(source, ID_SOURCE_FIRST, ID_SOURCE_LAST, &CReportIntrusionOptionsEditor::OnFieldChanged);
        // The source of the correction has meaning only when the correction is on, so the group
        // follows the check box.
        correct->EnableWhenChecked(source, true);
    }
    auto* range = new CMMRadioField(ID_RANGE_FIRST, ID_RANGE_LAST, m_graph->RangeKindRef());
    if (AddField(range))
        subscribe(range, ID_RANGE_FIRST, ID_RANGE_LAST, &CReportIntrusionOptionsEditor::OnRangeChanged);
    // The graph item's own editor shows the ranges itself.
    if (m_observer)
        return;
    // Each pair points straight at the graph's limits, which is why RevertData has to restore them
    // by hand from the copy.
    AddRangePair(ID_PRESSURE_MIN, ID_PRESSURE_MAX, ID_PRESSURE_UNITS, m_graph->PressureRangeRefs());
    AddRangePair(ID_PORE_MIN, ID_PORE_MAX, ID_PORE_UNITS, m_graph->PoreSizeRangeRefs());
    AddRangePair(ID_PARTICLE_MIN, ID_PARTICLE_MAX, ID_PARTICLE_UNITS, m_graph->ParticleSizeRangeRefs());
}

// The units id goes to the maximum alone, as the pair shares one units label. The sub-editor is
// given both fields so that it can treat them as one range.
void CReportIntrusionOptionsEditor::AddRangePair(int minId, int maxId, int unitsId, TRangeRefs range) {
    auto* minimum = new CMMNumericEditField<double>(minId, range.first);
    auto* maximum = new CMMNumericEditField<double>(maxId, range.second, 0, unitsId);
    AddField(minimum);
    AddField(maximum);
    new CMMMinMaxSubEditor<double>(this, minimum, maximum);
}

// With the previous list flag set, the correction box is hidden and its source group disabled.
// This follows the base refresh, and the read-only handling comes after both.
void CReportIntrusionOptionsEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    const bool previousList = GetOptionKeyFlag(kPreviousListFlag) != 0;
    if (CMMField* correct = FindField(ID_CORRECT))
        correct->Show(!previousList);
    // The radio group is one field, found by its first id. It is only ever disabled here; enabling
    // it is left to its link with the check box.
    if (CMMField* source = FindField(ID_SOURCE_FIRST); source && previousList)
        source->Enable(false);
    KeepReadOnly(*this);
}

// The base class restores the parameters, but the range settings belong to the graph and are put
// back here one by one. With an observer the limits are skipped, since this page did not show
// them. The refresh comes last because the fields read the restored values.
void CReportIntrusionOptionsEditor::RevertData() {
    CMMIEditor::RevertData();
    if (!m_observer) {
        m_graph->SetPressureRange(m_savedGraph.GetPressureRange().first,
                                  m_savedGraph.GetPressureRange().second);
        m_graph->SetPoreSizeRange(m_savedGraph.GetPoreSizeRange().first,
                                  m_savedGraph.GetPoreSizeRange().second);
        m_graph->SetParticleSizeRange(m_savedGraph.GetParticleSizeRange().first,
                                      m_savedGraph.GetParticleSizeRange().second);
    }
    // The range kind is on the page in both modes, so it is restored with or without an observer.
    m_graph->SetRangeKind(m_savedGraph.GetRangeKind());
    if (m_observer)
        m_observer->OnRangeChanged(0);
    RefreshAll();
}

// The observer is told the new value of what changed: a box's state or a group's choice.
INT CReportIntrusionOptionsEditor::OnFieldChanged(zEvent* event) {
    if (!m_observer || !event)
        return 0;
    // The values are read from the parameters, not from the event, so the fields must have stored
    // them before the click is reported.
    switch (static_cast<int>(event->id)) {
    case ID_OPTION_A:
        m_observer->OnFieldChanged(m_params->reductionOptionA);
        break;
    case ID_OPTION_B:
        m_observer->OnFieldChanged(m_params->reductionOptionB);
        break;
    case ID_CORRECT:
        m_observer->OnFieldChanged(m_params->correctCompressibility);
        break;
    // Takes the source group, whose event can carry any id from 2341 to 2343; the other subscribed
    // ids have their own cases above.
    default:
        m_observer->OnFieldChanged(m_params->compressibilitySource);
        break;
    }
    return 0;
}

INT CReportIntrusionOptionsEditor::OnRangeChanged(zEvent* /*event*/) {
    if (m_observer)
        m_observer->OnRangeChanged(m_graph->GetRangeKind());
    return 0;
}

bool OpenIntrusionOptionsPage(CReportOptsEditor& editor, CContainer& container) {
    CT2ReportOptions* options = editor.GetOptions();
    CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
    // The cast also gives null when there is no report at that position or it is not a porosimetry
    // graph, and the page is then not opened.
    auto* graph = list ? dynamic_cast<CPorosimetryGraph*>(list->GetReport(kMainGraphPosition)) : nullptr;
    if (!graph)
        return false;
    return OpenChildPage(
        &container, CReportIntrusionOptionsEditor::kTemplate, {},
        [&](CContainer* child) {
            // The null observer selects the mode in which the page shows and reverts the three
            // ranges. The parameters are passed by address, so edits reach the options that the
            // report uses.
            new CReportIntrusionOptionsEditor(&options->GetParams(), graph, &editor,
                                              CReportIntrusionOptionsEditor::kTemplate, child, nullptr);
        },
        &editor);
}
