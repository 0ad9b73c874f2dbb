#pragma once
// The form part of every dialog and view: it owns the form's fields in tab order, knows the field
// that has the focus, answers whether the form has errors or was modified, moves the keyboard
// focus, and checks that control texts fit their controls.
//
// Calling order of every form: construct it; create its fields and AddField them (directly or
// through sub-editors); once the form's window exists, AttachFields; then RefreshAll after the
// data changed from outside, and HasErrors / IsModified when the form closes.
#include "core/text/Str.h"
#include "forms/views/EventServer.h"

#include <vector>

class CMMField;
class CSubEditor;
class CWnd;

// Control ids of the invisible tab stops that views put first and last in their field list.
constexpr int kFirstTabStopId = 2140;
constexpr int kLastTabStopId = 2141;

struct FieldEntry {
    BYTE attached = 0;
    CMMField* field = nullptr;
};

class CMMBaseView : public CEventServer {
public:
    explicit CMMBaseView(int templateId);
    // Deletes the sub-editors, then the fields.
    ~CMMBaseView() override;

    virtual void SetTitle(const CStr& title);
    virtual CWnd* GetWnd() = 0;
    virtual void RestoreFocus();
    virtual bool IsEnabled();
    virtual bool IsReady();
    // Binds every field not yet attached whose control exists and shows its data; false without
    // a window or when a field could not be bound.
    virtual bool AttachFields();
    virtual bool HasFields();
    virtual void SetModified(bool modified);
    virtual bool IsModified();
    virtual void ShowStatusText(const CStr& text);
    // Some enabled field has an error.
    virtual bool HasErrors();
    // field is null when AttachFields found errors.
    virtual void OnFieldError(CMMField* field);
    virtual void OnFieldErrorCleared(CMMField* field);
    virtual void RefreshAll();
    virtual void AddModeField(CMMField* field, WORD mask);
    virtual void ViewHookA(int a, int b, int c);
    virtual void ViewHookB(int a, int b, int c);
    virtual void ViewHookC();
    virtual void ViewHookD();
    // Alt+key: focuses the control whose text marks key with "&".
    virtual bool HandleMnemonic(UINT key);
    virtual void FocusFirstField();

    // The form owns the field from this call on, whether it is listed or not: a field whose
    // control id is already listed is refused and deleted at once, so keep the pointer only when
    // the answer is true. A field is added before the closing tab stop when that is last.
    bool AddField(CMMField* field);
    // As AddField, at index; an index outside the list appends.
    bool InsertField(CMMField* field, int index);
    CMMField* FindField(int controlId) const;
    // The listed field one of whose windows is wnd.
    CMMField* FindFieldByWindow(const CWnd* wnd) const;
    // Through the listed field with that id, else on the form's control directly.
    void EnableControl(int controlId, bool enable);
    void ShowControl(int controlId, bool show);
    void DisableAllFields();
    // Hands every taken-over control back to the window layer (while the form's window goes).
    void UnsubclassAll();

    CMMField* FindFirstActiveField();
    CMMField* FindLastActiveField();
    CMMField* GetFirstFocusField();
    CMMField* GetLastFocusField();

    // Logs every child control whose text is wider than the control, while the program's
    // settings ask for it ("LogDlgSizeError").
    void CheckAllControlWidths();
    void CheckControlTextWidth(CWnd* child);

    CMMField* GetCurrentField() const { return m_currentField; }
    void SetCurrentField(CMMField* field) { m_currentField = field; }
    void SetFirstFocusField(CMMField* field) { m_firstFocusField = field; }
    void SetLastFocusField(CMMField* field) { m_lastFocusField = field; }
    const CStr& GetTitle() const { return m_title; }
    int GetTemplateId() const { return m_templateId; }
    bool IsDestroying() const { return m_destroying != 0; }
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    CMMField* GetFieldAt(int index) const;
    bool IsFieldAttached(int index) const;

    // Sub-editors register themselves; the form deletes them.
    void RegisterSubEditor(CSubEditor* subEditor);
    void UnregisterSubEditor(CSubEditor* subEditor);
    int GetSubEditorCount() const { return static_cast<int>(m_subEditors.size()); }

private:
    bool CanList(CMMField* field);
    bool ControlExists(CMMField& field, CWnd& window) const;
    CMMField* FieldOfWindow(const CWnd* wnd, bool backwards) const;
    static bool IsTabStopField(const CMMField* field);

    std::vector<FieldEntry> m_fields;
    std::vector<CSubEditor*> m_subEditors;
    CStr m_title;
    CMMField* m_currentField = nullptr;
    CMMField* m_firstFocusField = nullptr;
    CMMField* m_lastFocusField = nullptr;
    BYTE m_modified = 0;
    BYTE m_destroying = 0;
    int m_templateId;
};
