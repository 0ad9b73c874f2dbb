/*
 * Runs the settings page of one graph by binding its fields to pointers into the graph, so an edit
 * lands in the graph's own settings and not in a copy held here. Construction creates the fields,
 * fills the two combos, attaches everything and refreshes. A new x quantity or data type then
 * passes through one chain: fresh axis options, refilled overlay choice, new title, new window
 * caption, and a refilled item list on the report-options page. CPorosimetryGraph::Edit opens the
 * page and recognises one that is already open for the same graph.
 */
#include "hgreports/editors/PoreGraphEditor.h"

#include "core/units/UnitFamilies.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/DialogFont.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "platform/window/Wnd.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include <boost/format.hpp>

namespace {

// A FIRST and LAST pair bounds a radio group, both ends included: 104 to 106 spans three ids and
// 560 to 563 spans four. The three switches must stay consecutive, because CreateFields adds 0 to
// 2 to ID_SWITCH_1.
enum EControl : int {
    ID_SWITCH_1 = 101,
    ID_SWITCH_2 = 102,
    ID_SWITCH_3 = 103,
    ID_X_FIRST = 104,
    ID_X_LAST = 106,
    ID_SCALE_FIRST = 107,
    ID_SCALE_LAST = 108,
    ID_SECOND_X_FIRST = 560,
    ID_SECOND_X_LAST = 563,
    ID_X_AUTO = 109,
    ID_X_MIN_UNITS = 110,
    ID_X_MIN = 111,
    ID_X_MAX = 112,
    ID_X_MAX_UNITS = 113,
    ID_DATA_TYPE = 114,
    ID_OVERLAY = 115,
    ID_Y_AUTO = 116,
    ID_Y_MIN_UNITS = 117,
    ID_Y_MIN = 118,
    ID_Y_MAX = 119,
    ID_Y_MAX_UNITS = 120,
    ID_INTRUSION_FIRST = 121,
    ID_INTRUSION_LAST = 123,
    ID_EXTRUSION_FIRST = 124,
    ID_EXTRUSION_LAST = 126,
};

// Both counts are exclusive loop bounds: data types run from 0 to 18 and overlays from 0 to 10.
// The two lists are compared code by code, so their numbering has to stay aligned.
constexpr WORD kDataTypeCount = 19;
constexpr WORD kOverlayCount = 11;
constexpr WORD kOverlayNone = 9;
constexpr WORD kOverlayImported = 10;
// Imported distributions are volumes and areas (data types 0 to 3) against a size.
constexpr WORD kFirstNonVolumeType = 4;

} // namespace

// The order matters: CreateFields sets the combo pointers that both fill methods dereference, and
// RefreshAll needs the axis fields. The graph must not be null and must outlive the page, since
// the fields keep pointers into it.
CPoreGraphEditor::CPoreGraphEditor(CContainer* container, CPorosimetryGraph* graph, UINT templateId, Hub* hub,
                                   const CFileSpec& spec)
    : CMMIEditor(templateId, container, graph, hub, spec), m_graph(graph) {
    AttachDataObject();
    CreateFields();
    FillDataTypeCombo();
    FillOverlayCombo();
    AttachFields();
    RefreshAll();
    SetCaption();
}

CPoreGraphEditor::~CPoreGraphEditor() = default;

void CPoreGraphEditor::CreateFields() {
    // The struct is a local copy, but its members point at the graph's settings, so the fields
    // stay bound after it goes out of scope.
    CPorosimetryGraph::SSettingRefs refs = m_graph->GetSettingRefs();
    // The switches are 0 or 1: their bits read the same as a signed word.
    CMMCheckField* boxes[3] = {};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new CMMCheckField(ID_SWITCH_1 + i, reinterpret_cast<short*>(refs.switches[i]));
        AddField(boxes[i]);
    }
    // The first two switches depend on the third: they are available while it is unchecked.
    boxes[2]->EnableWhenUnchecked(boxes[0], true);
    boxes[2]->EnableWhenUnchecked(boxes[1], true);
    auto* xQuantity = new CMMRadioField(ID_X_FIRST, ID_X_LAST, refs.xQuantity);
    if (AddField(xQuantity))
        xQuantity->Subscribe(this, &CPoreGraphEditor::OnXQuantityChanged, FIELD_EVENT_CLICK, ID_X_FIRST,
                             ID_X_LAST);
    AddField(new CMMRadioField(ID_SCALE_FIRST, ID_SCALE_LAST, refs.xScale));
    AddField(new CMMRadioField(ID_SECOND_X_FIRST, ID_SECOND_X_LAST, refs.secondX));
    m_xAxis =
        AddAxis(m_graph->GetXAxisOptions(), ID_X_AUTO, ID_X_MIN, ID_X_MIN_UNITS, ID_X_MAX, ID_X_MAX_UNITS);
    m_dataType = new CMMComboBoxTypedField<WORD>(ID_DATA_TYPE, refs.dataType);
    if (AddField(m_dataType))
        m_dataType->Subscribe(this, &CPoreGraphEditor::OnDataTypeChanged, LIST_EVENT_SELECTION, ID_DATA_TYPE,
                              ID_DATA_TYPE);
    m_overlay = new CMMComboBoxTypedField<WORD>(ID_OVERLAY, refs.overlay);
    AddField(m_overlay);
    AddField(new CMMRadioField(ID_INTRUSION_FIRST, ID_INTRUSION_LAST, refs.intrusionDisplay));
    AddField(new CMMRadioField(ID_EXTRUSION_FIRST, ID_EXTRUSION_LAST, refs.extrusionDisplay));
    m_yAxis =
        AddAxis(m_graph->GetYAxisOptions(), ID_Y_AUTO, ID_Y_MIN, ID_Y_MIN_UNITS, ID_Y_MAX, ID_Y_MAX_UNITS);
}

// Binds one axis to its automatic flag and two limits; each limit takes its control id followed by
// the id of its units label. The fields point into the axis options object, so later code must
// change that object in place and not replace it.
CPoreGraphEditor::SAxisFields CPoreGraphEditor::AddAxis(CGraphAxisOptions& axis, int checkId, int minId,
                                                        int minUnits, int maxId, int maxUnits) {
    SAxisFields fields;
    // The flag is 0 or 1: its bits read the same as a signed word.
    fields.automatic = new CMMCheckField(checkId, reinterpret_cast<short*>(&axis.autoScale));
    fields.minimum = new CMMNumericEditField<double>(minId, &axis.minimum, 0, minUnits);
    fields.maximum = new CMMNumericEditField<double>(maxId, &axis.maximum, 0, maxUnits);
    AddField(fields.automatic);
    AddField(fields.minimum);
    AddField(fields.maximum);
    // With automatic scaling checked the limits are not the user's to set, so both follow the box
    // being unchecked.
    fields.automatic->EnableWhenUnchecked(fields.minimum, true);
    fields.automatic->EnableWhenUnchecked(fields.maximum, true);
    new CMMMinMaxSubEditor<double>(this, fields.minimum, fields.maximum);
    return fields;
}

// Rebuilds the list from nothing, so it can be called again when names change. The selected entry
// comes from the graph's stored data type, not from what the combo showed before.
void CPoreGraphEditor::FillDataTypeCombo() {
    m_dataType->ResetContent();
    const WORD current = *m_graph->GetSettingRefs().dataType;
    for (WORD code = 0; code < kDataTypeCount; ++code)
        m_dataType->AddItem(GetDataTypeName(code), code, code == current);
}

// Offers the overlays that suit the current data type and x quantity, so it has to run again after
// either changes. With data type 5, codes 5 and 10 are left out and nine entries remain; with data
// type 2 against a size, only code 2 is left out.
void CPoreGraphEditor::FillOverlayCombo() {
    CPorosimetryGraph::SSettingRefs refs = m_graph->GetSettingRefs();
    // A clash is settled in the graph itself before the list is built: overlay 3 turns into 9 when
    // the data type becomes 3. Done later, the loop would look for a selection that it skips.
    if (*refs.overlay == *refs.dataType)
        *refs.overlay = kOverlayNone;
    m_overlay->ResetContent();
    const bool importedFits = *refs.dataType < kFirstNonVolumeType && *refs.xQuantity != CALC_PRESSURE;
    for (WORD code = 0; code < kOverlayCount; ++code) {
        if (code == *refs.dataType || (code == kOverlayImported && !importedFits))
            continue;
        m_overlay->AddItem(GetOverlayTypeName(code), code, code == *refs.overlay);
    }
}

// Despite the name no pointer changes here: the three fields reread the options object they were
// bound to in AddAxis. Call it after assigning new options, or the page keeps showing the old
// limits.
void CPoreGraphEditor::RebindAxis(const SAxisFields& fields) {
    fields.automatic->Refresh();
    fields.maximum->Refresh();
    fields.minimum->Refresh();
}

void CPoreGraphEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    RebindAxis(m_xAxis);
    RebindAxis(m_yAxis);
    // Comes after the refreshes, so that read-only handling is applied to fields already brought
    // up to date.
    KeepReadOnly(*this);
}

// Some data type captions hold a %s for the x quantity: "A vs %s" with quantity "B" gives "A vs
// B". It must be filled in first, because the caption is then only an argument to the resource
// format, where a leftover %s would appear as plain text.
CStr CPoreGraphEditor::MakeCaption() const {
    CPorosimetryGraph::SSettingRefs refs = m_graph->GetSettingRefs();
    CStr caption = GetDataTypeCaption(*refs.dataType);
    if (caption.Find(CStr(u"%s")) >= 0)
        caption.Replace(CStr(u"%s"), GetXQuantityCaption(*refs.xQuantity));
    return CStr(FormatFromResource(kCaption) % caption.ToWide());
}

void CPoreGraphEditor::SetCaption() {
    if (GetSafeHwnd())
        SetWindowText(MakeCaption().Value());
}

// The report-options page lists the items by title; it sits in this page's frame or its parent's.
void CPoreGraphEditor::RefreshOptionsList() {
    CContainer* container = GetContainer();
    // The nearest container is tried first and the first options page found ends the search. A
    // null container gives two null candidates, so nothing happens.
    for (CContainer* candidate : {container, container ? container->GetParentContainer() : nullptr}) {
        auto* options = candidate ? dynamic_cast<CReportOptsEditor*>(
                                        candidate->FindPageByTemplate(CReportOptsEditor::kTemplate))
                                  : nullptr;
        if (options) {
            options->FillReportList();
            return;
        }
    }
}

// The title is updated before the list is refilled, because the list shows titles; the base class
// applies last.
void CPoreGraphEditor::Apply() {
    m_graph->UpdateTitle();
    RefreshOptionsList();
    CMMIEditor::Apply();
}

// Reads the new quantity from the graph, so it relies on the radio field having stored the choice
// before the click event arrives. Assigning into the existing options keeps the axis fields'
// pointers valid, but replaces the limits entered for the old quantity. The overlay list is
// rebuilt because the imported entry depends on the x quantity.
INT CPoreGraphEditor::OnXQuantityChanged(zEvent* /*event*/) {
    m_graph->GetXAxisOptions().Assign(MakeXAxisOptions(*m_graph->GetSettingRefs().xQuantity));
    RebindAxis(m_xAxis);
    FillOverlayCombo();
    m_graph->UpdateTitle();
    SetCaption();
    RefreshOptionsList();
    return 0;
}

// Shared by a pick in the combo and by a change of unit. It expects the graph to hold the data
// type already, and updates the title before the options list that displays it.
void CPoreGraphEditor::DataTypeChanged() {
    m_graph->GetYAxisOptions().Assign(MakeDataTypeAxisOptions(*m_graph->GetSettingRefs().dataType));
    RebindAxis(m_yAxis);
    FillOverlayCombo();
    m_graph->UpdateTitle();
    SetCaption();
    RefreshOptionsList();
}

INT CPoreGraphEditor::OnDataTypeChanged(zEvent* /*event*/) {
    // The pick is stored first: the axis and the overlay choice follow the new data type.
    m_dataType->CommitChange();
    DataTypeChanged();
    return 0;
}

// Only the cumulative unit matters here, and only while the page has a window. The data type names
// are fetched again and the y axis gets options built anew, exactly as after a pick, so limits
// entered in the old unit are replaced.
void CPoreGraphEditor::OnUnitChanged(CUnitsType family, short /*code*/) {
    if (!family.IsSameType(Cumulative_T::Instance()) || !GetSafeHwnd())
        return;
    FillDataTypeCombo();
    DataTypeChanged();
}

bool CPorosimetryGraph::Edit(CContainer* container) {
    if (!container)
        return false;
    // The hub and file spec come from the report-options page when that is the current one; from
    // any other page the editor opens with a null hub and the null spec.
    auto* options = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
    CT2ReportOptions* data = options ? options->GetOptions() : nullptr;
    // One page per graph: the ten graphs share the template.
    const auto isThisGraph = [this](const Editor& page) {
        const auto* editor = dynamic_cast<const CPoreGraphEditor*>(&page);
        return editor && editor->GetGraph() == this;
    };
    return OpenChildPage(container, CPoreGraphEditor::kTemplate, isThisGraph, [&](CContainer* child) {
        new CPoreGraphEditor(child, this, CPoreGraphEditor::kTemplate, data ? data->GetHub() : nullptr,
                             data ? data->GetFileSpec() : CFileSpec::NullSpec());
    });
}
