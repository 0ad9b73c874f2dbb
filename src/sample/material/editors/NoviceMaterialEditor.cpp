/*
 * Puts a material-file combo and an edit button into an owner's form and ties both to one
 * CT2MaterialProp. A file picked in the combo is loaded into the properties and then shown through
 * the owner. The button opens the full editor on the same object, not on a copy, so nothing has to
 * be carried back when it closes. Meanwhile the combo is disabled, and OnFullEditorGone refreshes
 * it and decides whether it may be used again.
 */
#include "sample/material/editors/NoviceMaterialEditor.h"

#include "forms/editors/Container.h"
#include "forms/editors/ContainerShell.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/material/editors/MaterialEditor.h"
#include "sample/measured/editors/PartFileCombo.h"

CNoviceMaterialEditor::CNoviceMaterialEditor(CMMBaseView* owner, CT2MaterialProp* properties, int comboId)
    : CSubEditor(owner), m_properties(properties), m_comboId(comboId) {
    // Without an owner or properties no field is made, so the lambda below never meets null
    // properties.
    if (!owner || !properties)
        return;
    AddField(new CPartFileCombo(
        m_comboId, kPartFilesSelector, CStr(u"*.MTP"), [this] { return m_properties->GetText(); },
        [this](const CFileSpec& spec) { return LoadFromFile(spec); }));
    auto* edit = new CMMButtonField(kEditButton);
    // The click is subscribed only when AddField accepted the button.
    if (AddField(edit))
        edit->Subscribe(this, &CNoviceMaterialEditor::OnEditClicked, FIELD_EVENT_CLICK, kEditButton,
                        kEditButton);
    // The owner has to attach first, as the loop below passes over fields that have no control
    // yet.
    owner->AttachFields();
    for (CMMField* field : GetFields()) {
        if (!field->GetControl())
            continue;
        // The flag is held at 0 during the refresh and then put back to its earlier value, so a
        // field that already had 0 keeps it.
        const BYTE saved = field->firing;
        field->firing = 0;
        field->Refresh();
        field->firing = saved;
    }
}

CNoviceMaterialEditor::~CNoviceMaterialEditor() = default;

CMaterialEditor* CNoviceMaterialEditor::GetFullEditor() const {
    // The cast holds because the factory in OpenFullEditor creates nothing but a CMaterialEditor;
    // a null editor stays null.
    return static_cast<CMaterialEditor*>(m_full.GetEditor());
}

void CNoviceMaterialEditor::Refresh() {
    CSubEditor::Refresh();
    // Whatever the owner enabled meanwhile: the full editor still edits these properties.
    if (!m_full.IsOpen())
        return;
    if (CMMField* combo = FindField(m_comboId); combo && combo->GetControl())
        combo->Enable(false);
}

bool CNoviceMaterialEditor::LoadFromFile(const CFileSpec& spec) {
    // The owner is told only after a successful load, so a failed one returns false without
    // touching its window.
    if (!m_properties || !LoadSubsetFromFile(*m_properties, spec))
        return false;
    return ShowLoadedPart(GetOwner());
}

void CNoviceMaterialEditor::OpenFullEditor() {
    auto* page = dynamic_cast<Editor*>(GetOwner());
    if (!m_properties)
        return;
    // The combo is disabled in the factory, at the moment the page is created. Loading another
    // file from here would replace the values the full editor is working on.
    const auto make = [this](CContainer* frame) -> Editor* {
        if (CMMField* combo = FindField(m_comboId); combo && combo->GetControl())
            combo->Enable(false);
        return new CMaterialEditor(CMaterialEditor::kTemplate, m_properties, frame);
    };
    m_full.Open(page, CMaterialEditor::kTemplate, make, [this] { OnFullEditorGone(); });
}

INT CNoviceMaterialEditor::OnEditClicked(zEvent* /*event*/) {
    OpenFullEditor();
    return 1;
}

void CNoviceMaterialEditor::OnFullEditorGone() {
    CMMField* combo = FindField(m_comboId);
    if (!combo || !combo->GetControl())
        return;
    // The combo names the material the full editor left.
    const BYTE saved = combo->firing;
    combo->firing = 0;
    combo->Refresh();
    combo->firing = saved;
    // An owner that is not an Editor counts as not read-only, so the combo is enabled again; in a
    // read-only window it stays disabled.
    auto* page = dynamic_cast<Editor*>(GetOwner());
    combo->Enable(!(page && IsInReadOnlyWindow(*page)));
}
