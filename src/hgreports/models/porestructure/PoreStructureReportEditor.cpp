/*
 * Builds the settings page of the pore-structure item and ties its controls to the item's own
 * members. The fields get pointers into the item, so no separate copy of the settings is held here
 * and the item must outlive the page. The constructor adds the fields first, then attaches and
 * refreshes them, and applies the read-only state last. Open supplies the function that creates
 * the editor.
 */
#include "hgreports/models/porestructure/PoreStructureReportEditor.h"

#include "core/storage/FileSpec.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/EventServer.h"
#include "hgreports/models/ModelEditorPage.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

// Signed and unsigned forms of one integer type may alias each other, so access through this
// pointer is well defined.
short* Flag(WORD& value) {
    // The flags are 0 or 1: their bits read the same as a signed word.
    return reinterpret_cast<short*>(&value);
}

} // namespace

CPoreStructureReportEditor::CPoreStructureReportEditor(CPoreStructureReport* item, CContainer* container,
                                                       Hub* hub, const CFileSpec& spec)
    : CMMIEditor(IDD_PORE_STRUCTURE_EDITOR, container, item, hub, spec), m_item(item) {
    AttachDataObject();
    // The buttons are given in the order of the EArea values, BET 0 and total pore 1.
    AddField(new CMMRadioField(IDC_PORE_STRUCTURE_AREA_BET, IDC_PORE_STRUCTURE_AREA_TOTAL,
                               &item->AreaSourceRef()));
    AddField(new CMMCheckField(IDC_MODEL_SHOW_GRAPH, Flag(item->ShowGraphRef())));
    AddField(new CMMCheckField(IDC_MODEL_SHOW_TABLE, Flag(item->ShowTableRef())));
    AddField(new CMMNumericEditField<double>(IDC_PORE_STRUCTURE_CONSTANT, &item->ConstantRef()));
    AddField(new CMMNumericEditField<double>(IDC_PORE_STRUCTURE_EXPONENT, &item->ExponentRef()));
    auto* range = new CMMButtonField(IDC_MODEL_PRESSURE_RANGE);
    // The click handler is attached only if the page accepted the field.
    if (AddField(range))
        range->Subscribe(this, &CPoreStructureReportEditor::OnPressureRange, FIELD_EVENT_CLICK,
                         IDC_MODEL_PRESSURE_RANGE, IDC_MODEL_PRESSURE_RANGE);
    AttachFields();
    RefreshAll();
    KeepReadOnly(*this);
}

CPoreStructureReportEditor::~CPoreStructureReportEditor() = default;

INT CPoreStructureReportEditor::OnPressureRange(zEvent* /*event*/) {
    m_item->EditPressureRange(this);
    return 1;
}

bool CPoreStructureReportEditor::Open(CPoreStructureReport* item, CContainer* container) {
    return OpenModelEditorPage(container, IDD_PORE_STRUCTURE_EDITOR, item,
                               [item](CContainer* child, Hub* hub, const CFileSpec& spec) {
                                   // The item pointer is captured by value, so the function does
                                   // not depend on the locals of Open.
                                   new CPoreStructureReportEditor(item, child, hub, spec);
                               });
}
