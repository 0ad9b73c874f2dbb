/*
 * Binds the controls of the settings page to the item's fit: two check boxes for the outputs, two
 * numeric fields for the fit range and a button for the calculation pressure range. The fields are
 * given pointers to the item's own members, so there is no separate copy of the settings here. The
 * constructor does all the wiring; afterwards control returns through the click on the button.
 */
#include "hgreports/models/compressibility/MtrlCmprEditor.h"

#include "core/storage/FileSpec.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/views/EventServer.h"
#include "hgreports/models/ModelEditorPage.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

short* Flag(WORD& value) {
    // The flags are 0 or 1: their bits read the same as a signed word.
    return reinterpret_cast<short*>(&value);
}

} // namespace

// The fields point into the item's fit, so the item must stay alive as long as the page does.
CMtrlCmprEditor::CMtrlCmprEditor(CMaterialCompressibility* item, CContainer* container, Hub* hub,
                                 const CFileSpec& spec)
    : CMMIEditor(IDD_COMPRESSIBILITY_EDITOR, container, item, hub, spec), m_item(item) {
    AttachDataObject();
    CMaterialCompressibilityFit& fit = item->GetFit();
    AddField(new CMMCheckField(IDC_MODEL_SHOW_GRAPH, Flag(fit.ShowGraphRef())));
    AddField(new CMMCheckField(IDC_MODEL_SHOW_TABLE, Flag(fit.ShowTableRef())));
    AddField(new CMMNumericEditField<double>(IDC_COMPRESSIBILITY_FIT_MINIMUM, &fit.FitMinimumRef(),
                                             IDC_COMPRESSIBILITY_FIT_MINIMUM_LABEL,
                                             IDC_COMPRESSIBILITY_FIT_MINIMUM_UNITS));
    AddField(new CMMNumericEditField<double>(IDC_COMPRESSIBILITY_FIT_MAXIMUM, &fit.FitMaximumRef(),
                                             IDC_COMPRESSIBILITY_FIT_MAXIMUM_LABEL,
                                             IDC_COMPRESSIBILITY_FIT_MAXIMUM_UNITS));
    auto* range = new CMMButtonField(IDC_MODEL_PRESSURE_RANGE);
    // The click is subscribed just when the page accepted the field.
    if (AddField(range))
        range->Subscribe(this, &CMtrlCmprEditor::OnPressureRange, FIELD_EVENT_CLICK, IDC_MODEL_PRESSURE_RANGE,
                         IDC_MODEL_PRESSURE_RANGE);
    // Attaching, refreshing and the read-only step come after the last AddField, so that they find
    // the complete set of fields.
    AttachFields();
    RefreshAll();
    KeepReadOnly(*this);
}

CMtrlCmprEditor::~CMtrlCmprEditor() = default;

// Passes the work to the item, with this page as the parent; the range it edits is the one that
// limits the calculation, not the two fit limits above.
INT CMtrlCmprEditor::OnPressureRange(zEvent* /*event*/) {
    m_item->EditPressureRange(this);
    return 1;
}

bool CMtrlCmprEditor::Open(CMaterialCompressibility* item, CContainer* container) {
    return OpenModelEditorPage(container, IDD_COMPRESSIBILITY_EDITOR, item,
                               [item](CContainer* child, Hub* hub, const CFileSpec& spec) {
                                   new CMtrlCmprEditor(item, child, hub, spec);
                               });
}
