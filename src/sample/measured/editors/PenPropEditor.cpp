/*
 * Edits all properties of one penetrometer, either in its own file or inside a sample. The numeric
 * fields are bound directly to the properties, and the blank correction is left to a sub-editor.
 * Every full refresh, whether from the constructor, a reload notice or a caller, passes through
 * RefreshAll, which also applies the lock of a running analysis. The lock state shown last is
 * remembered, so fields are enabled again only on the change from held to free.
 */
#include "sample/measured/editors/PenPropEditor.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/Hub.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMNumericEditField.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/measured/CollectedDataBase.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/BlankSmpSubEditor.h"
#include "sample/measured/editors/PartFileCombo.h"

namespace {

// The two ids after each edit control belong to its label and unit: 106 has 107 and 108.
enum EControl : int {
    ID_CONSTANT = 103,
    ID_ASSEMBLY_MASS = 106,
    ID_VOLUME = 109,
    ID_STEM_VOLUME = 112,
    ID_HEAD_PRESSURE = 115,
};

} // namespace

CPenPropEditor::CPenPropEditor(UINT templateId, CT2PenetrometerProp* properties, CContainer* container)
    : CMMIEditor(templateId, container, properties, properties->GetHub(), properties->GetFileSpec()),
      m_properties(properties) {
    AttachDataObject();
    AddField(new CPartFileCombo(
        kFileCombo, kPartFilesSelector, CStr(u"*.PEN"), [this] { return m_properties->GetText(); },
        [this](const CFileSpec& spec) { return LoadFromFile(spec); }));
    AddField(new CMMNumericEditField<double>(ID_CONSTANT, &properties->m_constant, 104, 105));
    AddField(new CMMNumericEditField<double>(ID_ASSEMBLY_MASS, &properties->m_assemblyMass, 107, 108));
    AddField(new CMMNumericEditField<double>(ID_VOLUME, &properties->m_penVolume, 110, 111));
    AddField(new CMMNumericEditField<double>(ID_STEM_VOLUME, &properties->m_stemVolume, 113, 114));
    AddField(new CMMNumericEditField<double>(ID_HEAD_PRESSURE, &properties->m_headPressure, 116, 117));
    m_blank = new CBlankSmpSubEditor(this, properties);
    // A run that writes the sample's collected data reads these properties again and says so
    // under the key of the properties in that file.
    Hub* hub = properties->GetHub();
    const CFileSpec& spec = properties->GetFileSpec();
    // Without a hub or a file path the key stays empty, which OnNotify and the destructor both
    // test.
    if (hub && !spec.GetPath().IsEmpty())
        m_propertiesKey =
            hub->Register(&GetHubClient(), properties->GetSubsetType(), spec.GetPath(), HUB_SUBSET);
    AttachFields();
    RefreshAll();
}

CPenPropEditor::~CPenPropEditor() {
    // The hub is reached through the properties, so they must outlive this editor.
    Hub* hub = m_properties ? m_properties->GetHub() : nullptr;
    if (hub && !m_propertiesKey.IsEmpty())
        hub->Unregister(&GetHubClient(), m_propertiesKey);
}

void CPenPropEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    CMMIEditor::OnNotify(key, event);
    if (m_propertiesKey.IsEmpty() || !(key == m_propertiesKey) || event.GetKind() != kCollectedReloaded)
        return;
    RefreshAll();
}

void CPenPropEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    // This may enable fields again, so KeepReadOnly has to come after it.
    ShowHeldByRun();
    KeepReadOnly(*this);
}

void CPenPropEditor::ShowHeldByRun() {
    const bool held = m_properties->IsWriteProtected();
    if (held) {
        for (int i = 0; i < GetFieldCount(); ++i)
            GetFieldAt(i)->Disable();
    } else if (m_shownHeld) {
        // This enables fields whatever the correction type is; the blank sub-editor's refresh then
        // sets its button and description by that type.
        for (int i = 0; i < GetFieldCount(); ++i)
            GetFieldAt(i)->Enable(true);
        if (m_blank)
            m_blank->Refresh();
    }
    // Stored last, because the branches above compare with the state of the previous refresh.
    m_shownHeld = held;
    if (CWnd* why = GetDlgItem(kHeldText))
        why->SetWindowText(held ? CStr(kIdsPenHeldByRun).Value() : CStr().Value());
}

bool CPenPropEditor::LoadFromFile(const CFileSpec& spec) {
    return LoadSubsetIntoEditor(*this, *m_properties, spec);
}
