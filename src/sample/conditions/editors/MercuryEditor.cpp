/*
 * Builds the page of the mercury properties and decides whether the density comes from its own
 * field or from the table grid. The constructor binds the fields directly to the properties object
 * and creates the source choice and the grid only for the table template. Each refresh and each
 * click on the source runs UpdateEnables, which lets just one of the two be edited and neither in
 * a read-only window. Committed angles are announced with a frame event.
 */
#include "sample/conditions/editors/MercuryEditor.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MMViewFrame.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/editors/MercuryDensityGrid.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

enum EControl : int {
    ID_ADVANCING = 101,
    ID_RECEDING = 104,
    ID_TENSION = 107,
    ID_DENSITY = 110,
    ID_LINEAR = 113,
    ID_QUADRATIC = 116,
    ID_FIXED = 2327,
    ID_TABLE = 2328,
    ID_GRID = 2329,
};

} // namespace

UINT SelectMercuryTemplate(bool tableOption) {
    return tableOption ? CMercuryEditor::kTableTemplate : CMercuryEditor::kPlainTemplate;
}

CMercuryEditor::CMercuryEditor(UINT templateId, CMercuryProperties* mercury, CContainer* container, Hub* hub,
                               const CFileSpec& spec)
    : CMMIEditor(templateId, container, mercury, hub, spec), m_mercury(mercury) {
    AttachDataObject();
    auto* advancing = new CMMNumericEditField<double>(ID_ADVANCING, &mercury->m_advancingAngle, 102, 103);
    auto* receding = new CMMNumericEditField<double>(ID_RECEDING, &mercury->m_recedingAngle, 105, 106);
    AddField(advancing);
    AddField(receding);
    // The conditions page shows the angles: it hears of them when they are committed.
    advancing->Subscribe(this, &CMercuryEditor::OnAngleCommitted, FIELD_EVENT_COMMITTED, ID_ADVANCING,
                         ID_ADVANCING);
    receding->Subscribe(this, &CMercuryEditor::OnAngleCommitted, FIELD_EVENT_COMMITTED, ID_RECEDING,
                        ID_RECEDING);
    AddField(new CMMNumericEditField<double>(ID_TENSION, &mercury->m_surfaceTension, 108, 109));
    AddField(new CMMNumericEditField<double>(ID_DENSITY, &mercury->m_density, 111, 0));
    // The plain template gets neither the source choice nor the grid, so m_grid stays null and
    // must be tested before use.
    if (templateId == kTableTemplate) {
        auto* source = new CMMRadioField(ID_FIXED, ID_TABLE, &mercury->m_densitySource);
        if (AddField(source))
            source->Subscribe(this, &CMercuryEditor::OnSourceChanged, FIELD_EVENT_CLICK, ID_FIXED, ID_FIXED);
        m_grid = new CMercuryDensityGrid(this, ID_GRID, &mercury->m_densityTable);
    }
    AddField(new CMMNumericEditField<double>(ID_LINEAR, &mercury->m_linear, 114, 115));
    AddField(new CMMNumericEditField<double>(ID_QUADRATIC, &mercury->m_quadratic, 117, 118));
    // The fields are attached after the last one was added, and the first refresh then sets the
    // enabled state.
    AttachFields();
    RefreshAll();
}

void CMercuryEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    UpdateEnables();
}

void CMercuryEditor::UpdateEnables() {
    const bool readOnly = IsInReadOnlyWindow(*this);
    // Without a grid there is no source to choose, and the density field keeps the state the base
    // refresh gave it.
    if (m_grid) {
        const bool fromTable = m_mercury->m_densitySource != 0;
        if (CMMField* density = FindField(ID_DENSITY))
            density->Enable(!readOnly && !fromTable);
        if (fromTable && !readOnly)
            m_grid->EnableAll();
        else
            m_grid->DisableAll();
    }
    // Last, so that the read-only rule is applied over what was enabled above.
    KeepReadOnly(*this);
}

INT CMercuryEditor::OnSourceChanged(zEvent* /*event*/) {
    UpdateEnables();
    return 0;
}

// The news goes out as the frame's closing event; this handler closes nothing itself.
INT CMercuryEditor::OnAngleCommitted(zEvent* /*event*/) {
    Fire(this, FRAME_EVENT_KIND, FRAME_EVENT_CLOSING);
    return 0;
}
