#pragma once
// A reusable section of a form (a minimum/maximum pair, a sample list, a destination choice): a
// group of the form's fields that is enabled, hidden and asked together. The form owns both the
// fields and the sub-editor.
#include <vector>

class CMMBaseView;
class CMMField;

class CSubEditor {
public:
    // Registers with the owner, which deletes it.
    explicit CSubEditor(CMMBaseView* owner);
    CSubEditor(const CSubEditor&) = delete;
    CSubEditor& operator=(const CSubEditor&) = delete;
    virtual ~CSubEditor();

    // Sub-editors redraw their own data here.
    virtual void Refresh();
    virtual void ReservedHook();
    virtual void EnableAll();
    virtual void DisableAll();
    virtual void HideAll();
    // The first of its fields that is dirty / has an error, or null.
    virtual CMMField* IsAnyDirty();
    virtual CMMField* HasAnyError();
    virtual void ForwardViewHookA();
    virtual void ForwardViewHookB();

    // Hands the field to the form (see CMMBaseView::AddField); kept here only when the form
    // listed it.
    bool AddField(CMMField* field);
    CMMField* FindField(int controlId) const;

    CMMBaseView* GetOwner() const { return m_owner; }
    const std::vector<CMMField*>& GetFields() const { return m_fields; }

private:
    CMMBaseView* m_owner;
    std::vector<CMMField*> m_fields;
};
