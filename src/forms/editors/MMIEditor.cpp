/*
 * Connects an editor page to the change hub for its file and turns mode notices into enabled or
 * disabled fields. Fields are listed with a mask first; a notice for the registered key then
 * applies its code to that list.
 */
#include "forms/editors/MMIEditor.h"

#include "core/catalogue/Hub.h"
#include "forms/editors/CodeRequest.h"
#include "forms/fields/MMField.h"

CMMIEditor::CMMIEditor(UINT templateId, CContainer* container, CDataContainer* data, Hub* hub,
                       const CFileSpec& spec, const RECT& rect)
    : Editor(templateId, container, data, rect), m_hubClient(hub, this) {
    if (hub && !spec.IsNull())
        m_fileKey = hub->Register(&m_hubClient, 0, spec.GetPath(), 1);
}

CMMIEditor::~CMMIEditor() = default;

void CMMIEditor::AddModeField(CMMField* field, WORD mask) {
    m_modeFields.push_back({field, mask});
}

// With mask 3, a field listed under 2 is disabled and one under 4 is enabled, or left as it was
// when leaveOthers is set.
void CMMIEditor::ApplyModeMask(WORD mask, bool leaveOthers) {
    for (const SModeField& entry : m_modeFields) {
        if (entry.mask & mask)
            entry.field->Disable();
        else if (!leaveOthers)
            entry.field->Enable(true);
    }
}

// Others are not left alone here, so each code replaces the last and code 0 enables every listed
// field again.
void CMMIEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    if (m_fileKey.IsEmpty() || !(key == m_fileKey))
        return;
    if (const CodeRequest* code = AsCodeRequest(event, CODE_REQUEST_MODE_MASK))
        ApplyModeMask(code->GetCode(), false);
}

int CMMIEditor::OnQuery(const CHubKey& /*key*/, CBaseRequest& /*request*/) {
    return 2;
}
