/*
 * Runs a page on which edited settings and material values feed the pore-structure calculation at
 * once. A field event reaches OnFieldChanged, which drops the stored main-graph pore area,
 * prepares the data again and refreshes; Refresh calculates before it redraws. A range drag keeps
 * the stored area. The fields are bound by pointer to the item and to the sample's material, so
 * both have to outlive them.
 */
#include "hgreports/models/porestructure/PoreStructureInteractiveEditor.h"

#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMStaticField.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/model/ReportGraphData.h"
#include "sample/document/T2Sample.h"
#include "sample/material/T2MaterialProp.h"

#include <functional>
#include <utility>

namespace {

// The widest span the threshold marker is marked over: twice the pressure formatter's maximum.
constexpr double kMarkerSpan = 2 * 61000.0;

// A numeric field that stores every valid edit at once. A refused value (accept answers false)
// is not stored: the bound value keeps the last accepted one while the field shows the text.
class CLiveNumericField : public CMMNumericEditField<double> {
public:
    // The accept test is optional: without one, nothing is refused here and the base class alone
    // decides what is stored.
    CLiveNumericField(int controlId, TFormattedNumeric<double>* value, int labelId = 0, int unitsLabelId = 0,
                      std::function<bool(double)> accept = {})
        : CMMNumericEditField<double>(controlId, value, labelId, unitsLabelId), m_accept(std::move(accept)) {
        m_liveCommit = 1;
    }

    void CommitNow() override {
        if (!Refused())
            CMMNumericEditField<double>::CommitNow();
    }
    // Leaving the field does not store a refused value either; it stays shown and marked.
    int CommitChange() override { return Refused() ? 1 : CMMNumericEditField<double>::CommitChange(); }

private:
    // Text that does not parse is not refused here but left to the base class's commit; the accept
    // test sees parsed numbers alone.
    bool Refused() {
        double typed = 0;
        return m_accept && ParseValue(typed) == FIELD_ERROR_NONE && !m_accept(typed);
    }

    std::function<bool(double)> m_accept;
};

// C++ lets the signed and unsigned forms of one integer type share storage, so the check box works
// on the material's flag itself and not on a copy.
short* Flag(WORD& value) {
    // The flags are 0 or 1: their bits read the same as a signed word.
    return reinterpret_cast<short*>(&value);
}

} // namespace

CPoreStructureInteractiveEditor::CPoreStructureInteractiveEditor(CContainer* container, Hub* hub,
                                                                 CT2Sample* sample,
                                                                 CPoreStructureReport* item)
    : CT2InteractiveEditor(IDD_PORE_STRUCTURE_INTERACTIVE, container, hub, sample, item), m_item(item) {
    CreateGraphWindow(kGraphPosition, true);
    CreateTopTable(kResultsPosition, 0.5, CStr(IDS_PORE_STRUCTURE_RESULTS));
    CreateRangeGraphWindow(kRangePosition, true);
    UpdateRangeWindow();
    // The fields have to exist before they are attached and refreshed, and the calculation has to
    // precede the redraw and the pore-area text, which show the item's results.
    CreateFields();
    AttachFields();
    RefreshAll();
    Calculate();
    CInteractive::Refresh();
    ShowTotalPoreArea();
    // The page was sized before its panes existed: place them now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

CPoreStructureInteractiveEditor::~CPoreStructureInteractiveEditor() = default;

// Builds the controls in two parts: those bound to the item are made for every page, those bound
// to the material just when the sample has one.
void CPoreStructureInteractiveEditor::CreateFields() {
    auto* area = new CMMRadioField(IDC_PORE_STRUCTURE_AREA_BET, IDC_PORE_STRUCTURE_AREA_TOTAL,
                                   &m_item->AreaSourceRef());
    AddField(area);
    area->Subscribe(this, &CPoreStructureInteractiveEditor::OnFieldChanged, FIELD_EVENT_CLICK,
                    IDC_PORE_STRUCTURE_AREA_BET, IDC_PORE_STRUCTURE_AREA_TOTAL);
    // Adds a numeric field and subscribes to its commits, with its own id as both ends of the id
    // range. The field is returned so that the caller can tie it to a radio button or check box.
    const auto live = [this](CMMNumericEditField<double>* field) {
        AddField(field);
        const auto id = static_cast<DWORD>(field->GetControlId());
        field->Subscribe(this, &CPoreStructureInteractiveEditor::OnFieldChanged, FIELD_EVENT_COMMITTED, id,
                         id);
        return field;
    };
    live(new CLiveNumericField(IDC_PORE_STRUCTURE_CONSTANT, &m_item->ConstantRef()));
    live(new CLiveNumericField(IDC_PORE_STRUCTURE_EXPONENT, &m_item->ExponentRef()));
    // Display text, not an input: ShowTotalPoreArea finds it by its id and writes the value.
    auto* total = new CMMStaticField(kTotalPoreArea);
    AddField(total);
    area->EnableWhenSelected(total, IDC_PORE_STRUCTURE_AREA_TOTAL);

    // Without a material the page keeps the area choice, constant, exponent and total area; the
    // fields below would have no value to point to.
    CT2MaterialProp* material = GetSample() ? GetSample()->GetMaterialProp() : nullptr;
    if (!material)
        return;
    area->EnableWhenSelected(
        live(new CLiveNumericField(kSurfaceArea, &material->betSurfaceArea, 0, kSurfaceAreaUnits)),
        IDC_PORE_STRUCTURE_AREA_BET);

    auto* hasDensities = new CMMCheckField(kHasDensities, Flag(material->hasDensities));
    AddField(hasDensities);
    hasDensities->Subscribe(this, &CPoreStructureInteractiveEditor::OnFieldChanged, FIELD_EVENT_CLICK,
                            kHasDensities, kHasDensities);
    // Bulk below apparent: a value that breaks the order is shown marked and not stored.
    auto* bulk = new CLiveNumericField(kBulkDensity, &material->firstDensity, 141, 142, [material](double v) {
        return v <= material->secondDensity.GetValue();
    });
    // The same test from the other side, which makes the order of entry matter. To go from 1.0 and
    // 2.0 to 3.0 and 4.0, the apparent density has to be entered first, as a bulk density of 3.0
    // is refused while 2.0 is stored.
    auto* apparent =
        new CLiveNumericField(kApparentDensity, &material->secondDensity, 144, 145,
                              [material](double v) { return v >= material->firstDensity.GetValue(); });
    // The two density fields go to this sub-editor and not through AddField; the loop below adds
    // their subscriptions and the link to the check box.
    new CMMMinMaxSubEditor<double>(this, bulk, apparent);
    for (CMMNumericEditField<double>* density : {static_cast<CMMNumericEditField<double>*>(bulk),
                                                 static_cast<CMMNumericEditField<double>*>(apparent)}) {
        const auto id = static_cast<DWORD>(density->GetControlId());
        density->Subscribe(this, &CPoreStructureInteractiveEditor::OnFieldChanged, FIELD_EVENT_COMMITTED, id,
                           id);
        hasDensities->EnableWhenChecked(density, false);
    }

    auto* hasFactor = new CMMCheckField(kHasFormationFactor, Flag(material->hasFormationFactor));
    AddField(hasFactor);
    hasFactor->Subscribe(this, &CPoreStructureInteractiveEditor::OnFieldChanged, FIELD_EVENT_CLICK,
                         kHasFormationFactor, kHasFormationFactor);
    hasFactor->EnableWhenChecked(live(new CLiveNumericField(kFormationFactor, &material->formationFactor)),
                                 false);
}

INT CPoreStructureInteractiveEditor::OnFieldChanged(zEvent* /*event*/) {
    // A field may change what the data are prepared from (the densities), so they are prepared
    // again and the main graph's pore area is worked out anew.
    m_mainGraphArea.reset();
    // Preparing comes first because Refresh calculates from the prepared data, and the pore-area
    // text comes after it because it shows the result.
    PrepareData();
    Refresh();
    ShowTotalPoreArea();
    SetModified(true);
    return 0;
}

// Hands the item the prepared data together with the main graph's pore area. Without range data it
// returns early and the item keeps the results it had.
void CPoreStructureInteractiveEditor::Calculate() {
    CT2PreparedData* data = GetRangeData();
    if (!data)
        return;
    // Worked out on first use and again after a field change has reset it; calculations in
    // between, such as those for a drag, reuse the value.
    if (!m_mainGraphArea)
        m_mainGraphArea = CPoreStructureReport::GetMainGraphPoreArea(*data);
    m_item->CalculateWithPoreArea(*data, *m_mainGraphArea);
}

// Writes the item's current value with its unit, so it belongs after a calculation; a form without
// this field is left alone.
void CPoreStructureInteractiveEditor::ShowTotalPoreArea() {
    if (CMMField* total = FindField(kTotalPoreArea))
        total->SetText(DT2PoreArea(m_item->GetTotalPoreArea()).FormatWithUnit());
}

void CPoreStructureInteractiveEditor::Refresh() {
    Calculate();
    CInteractive::Refresh();
}

void CPoreStructureInteractiveEditor::OnRangeChanged(int position, double low, double high) {
    // The drag moves the item's own range only: the main graph's pore area stays.
    CT2InteractiveReport::OnRangeChanged(position, low, high);
    ShowTotalPoreArea();
}

void CPoreStructureInteractiveEditor::SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) {
    if (position == kRangePosition) {
        SetUpDataGraph(model, graph);
        return;
    }
    // The curve graph is set up just when data exist, while the range graph above is handed on
    // without that test.
    if (position != kGraphPosition || !graph || !GetRangeData())
        return;
    AddPreparedDataAxis(graph, 0, CPoreStructureReport::kGraphColumn, CPoreStructureReport::kNoThirdAxis);
    m_item->AddGraphCurves(GRAPH_POINTS, graph, &model);
    graph->optionByte = 2;
}

void CPoreStructureInteractiveEditor::FillGraph(int position, CReportGraphData* graph) {
    if (position == kRangePosition) {
        UpdateDataCurves(graph, false);
        return;
    }
    const CT2PreparedData* data = GetRangeData();
    if (position != kGraphPosition || !graph || !data)
        return;
    UpdatePreparedDataAxisCaptions(graph, 0, CPoreStructureReport::kGraphColumn,
                                   CPoreStructureReport::kNoThirdAxis);
    // Fills the curves that SetUpGraph had the item add, so the two steps have to agree on their
    // order: index 1 below has to stay the threshold marker.
    m_item->FillGraphCurves(*data, graph);
    // The upper limit, 2 * 61000 = 122000, goes through the pressure formatter's display
    // conversion, so that it follows the displayed unit and does not cut the marker short.
    MarkInRangeExcept(graph->GetCurve(1), 0, DT2Pressure::Formatter().ToDisplay(kMarkerSpan), {});
}

// The rows come from the results the item holds, not from the prepared data, so the table shows
// the last calculation.
void CPoreStructureInteractiveEditor::FillTopTable(CReportOptionsTable* table) {
    if (table)
        m_item->AddResultRows(*table);
}
