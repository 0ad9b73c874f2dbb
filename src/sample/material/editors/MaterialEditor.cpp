/*
 * Builds the form that edits one CT2MaterialProp in place. Its fields are bound straight to the
 * object's members, so the properties must outlive the editor. The constructor attaches the data
 * object, creates the fields, attaches them and then refreshes. A file picked in the combo goes
 * through LoadFromFile into the same object, and each refresh ends by applying the read-only rule.
 */
#include "sample/material/editors/MaterialEditor.h"

#include "forms/editors/Container.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/editors/PartFileCombo.h"

namespace {

enum EControl : int {
    ID_HAS_DENSITIES = 139,
    ID_SURFACE_AREA = 146,
    ID_HAS_FORMATION = 149,
    ID_FORMATION = 150,
    ID_HAS_PRESSURE = 155,
    ID_PRESSURE = 156,
    ID_THIRD_DENSITY = 160,
    ID_LINEAR = 113,
    ID_QUADRATIC = 116,
};

// The check boxes bind 16-bit flags.
short* Flag(WORD& flag) {
    // Signed and unsigned variants of one integer type may alias, so the check box can read and
    // write the WORD member in place, with no copy to keep in step.
    return reinterpret_cast<short*>(&flag);
}

} // namespace

CMaterialEditor::CMaterialEditor(UINT templateId, CT2MaterialProp* properties, CContainer* container)
    : CMMIEditor(templateId, container, properties, properties->GetHub(), properties->GetFileSpec()),
      m_properties(properties) {
    // The fields must exist before AttachFields can tie them to controls, and RefreshAll comes
    // last because it shows the values through them. Called from a constructor, RefreshAll runs
    // this class's own version.
    AttachDataObject();
    CreateFields();
    AttachFields();
    RefreshAll();
}

void CMaterialEditor::CreateFields() {
    CT2MaterialProp* p = m_properties;
    // The text is fetched through the lambda whenever the combo asks for it, so after a load it
    // shows the properties' present text and not the one they had at construction.
    AddField(new CPartFileCombo(
        kFileCombo, kPartFilesSelector, CStr(u"*.MTP"), [this] { return m_properties->GetText(); },
        [this](const CFileSpec& spec) { return LoadFromFile(spec); }));
    AddField(new CMMNumericEditField<double>(ID_SURFACE_AREA, &p->betSurfaceArea, 147, 148));
    auto* hasDensities = new CMMCheckField(ID_HAS_DENSITIES, Flag(p->hasDensities));
    AddField(hasDensities);
    auto* first = new CMMNumericEditField<double>(kFirstDensity, &p->firstDensity, 141, 142);
    auto* second = new CMMNumericEditField<double>(kSecondDensity, &p->secondDensity, 144, 145);
    // The first two densities are handed to the min-max pair instead of to AddField, while the
    // third, which belongs to no pair, is added directly.
    m_densities = new CMMMinMaxSubEditor<double>(this, first, second);
    auto* third = new CMMNumericEditField<double>(ID_THIRD_DENSITY, &p->thirdDensity, 161, 162);
    AddField(third);
    // One check box governs all three densities, so they are enabled and disabled together, the
    // two in the pair included.
    for (CMMField* density :
         {static_cast<CMMField*>(first), static_cast<CMMField*>(second), static_cast<CMMField*>(third)})
        hasDensities->EnableWhenChecked(density, false);
    auto* hasFormation = new CMMCheckField(ID_HAS_FORMATION, Flag(p->hasFormationFactor));
    AddField(hasFormation);
    auto* formation = new CMMNumericEditField<double>(ID_FORMATION, &p->formationFactor);
    AddField(formation);
    hasFormation->EnableWhenChecked(formation, false);
    auto* hasPressure = new CMMCheckField(ID_HAS_PRESSURE, Flag(p->hasPressure));
    AddField(hasPressure);
    auto* pressure = new CMMNumericEditField<double>(ID_PRESSURE, &p->pressure, 0, 158);
    AddField(pressure);
    hasPressure->EnableWhenChecked(pressure, false);
    AddField(new CMMNumericEditField<double>(ID_LINEAR, &p->linearCompressibility, 114, 115));
    AddField(new CMMNumericEditField<double>(ID_QUADRATIC, &p->quadraticCompressibility, 117, 118));
}

void CMaterialEditor::RefreshAll() {
    // The base refresh goes first so that KeepReadOnly has the last word on the state of the
    // controls.
    CMMIEditor::RefreshAll();
    KeepReadOnly(*this);
}

bool CMaterialEditor::LoadFromFile(const CFileSpec& spec) {
    return LoadSubsetIntoEditor(*this, *m_properties, spec);
}
