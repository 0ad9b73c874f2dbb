/*
 * Keeps a group of a form's fields and applies enabling, hiding and searches to them in the order
 * they were added. AddField passes each field to the form first, so the list holds borrowed
 * pointers. Construction and destruction keep the form's register of sub-editors in step.
 */
#include "forms/editors/SubEditor.h"

#include "forms/fields/MMField.h"
#include "forms/views/MMBaseView.h"

CSubEditor::CSubEditor(CMMBaseView* owner) : m_owner(owner) {
    if (m_owner)
        m_owner->RegisterSubEditor(this);
}

CSubEditor::~CSubEditor() {
    // A form already being destroyed is not asked to change its register.
    if (m_owner && !m_owner->IsDestroying())
        m_owner->UnregisterSubEditor(this);
}

void CSubEditor::Refresh() {}

void CSubEditor::ReservedHook() {}

void CSubEditor::EnableAll() {
    for (CMMField* field : m_fields)
        field->Enable(true);
}

void CSubEditor::DisableAll() {
    for (CMMField* field : m_fields)
        field->Disable();
}

void CSubEditor::HideAll() {
    for (CMMField* field : m_fields)
        field->Hide();
}

CMMField* CSubEditor::IsAnyDirty() {
    for (CMMField* field : m_fields) {
        if (field->IsDirty())
            return field;
    }
    return nullptr;
}

CMMField* CSubEditor::HasAnyError() {
    for (CMMField* field : m_fields) {
        if (field->HasError())
            return field;
    }
    return nullptr;
}

void CSubEditor::ForwardViewHookA() {
    if (m_owner)
        m_owner->ViewHookA(0, 0, 0);
}

void CSubEditor::ForwardViewHookB() {
    if (m_owner)
        m_owner->ViewHookB(0, 0, 0);
}

bool CSubEditor::AddField(CMMField* field) {
    if (!field)
        return false;
    if (!m_owner) {
        // Without a form nobody would own it.
        delete field;
        return false;
    }
    // A refused field stays out of the list, so the group calls never reach a pointer the form did
    // not take.
    if (!m_owner->AddField(field))
        return false;
    m_fields.push_back(field);
    return true;
}

// With duplicate identifiers the field added first is found.
CMMField* CSubEditor::FindField(int controlId) const {
    for (CMMField* field : m_fields) {
        if (field->GetControlId() == controlId)
            return field;
    }
    return nullptr;
}
