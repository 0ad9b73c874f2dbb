#pragma once
// The field part of every form control: it binds one control of a form (by control id) to data,
// validates what the user typed when the control loses the focus, commits it, and reports errors to
// its form. A concrete field is a window class followed by this part; the window part forwards its
// focus, change and click messages here.
//
// Events a field raises (always with the CMMField* as source): kind 1 clicked, kind 4 value
// committed, kind 12 valid change while typing.
#include "core/text/Str.h"
#include "forms/views/EventServer.h"

#include <vector>

class CMMBaseView;
class CWnd;

enum EFieldEventKind : DWORD {
    FIELD_EVENT_CLICK = 1,
    FIELD_EVENT_COMMITTED = 4,
    FIELD_EVENT_VALID_CHANGE = 12,
};

// Validation results. They live in the field and reach the user through the form's status text;
// they are never thrown.
enum EFieldError : int {
    FIELD_ERROR_NONE = 0,
    FIELD_ERROR_REQUIRED = 1,
    FIELD_ERROR_NUMBER = 2,
    FIELD_ERROR_CHARS = 4,
    FIELD_ERROR_WARNING = 5,
    FIELD_ERROR_SUB_EDITOR = 6,
};

// The string resource of an error code's text; 0 for no error (an empty text).
UINT FieldErrorStringId(int code);

// Shown and enabled states requested before the control exists, applied when it is attached.
enum EFieldRememberedState : int {
    FIELD_STATE_UNSET = 0,
    FIELD_STATE_SHOWN = 1,
    FIELD_STATE_HIDDEN = 2,
    FIELD_STATE_ENABLED = 3,
    FIELD_STATE_DISABLED = 4,
};

// Declares the six hooks through which a field binds and presents windows of its own: Attach,
// GetControl, GetWnd, GetWindows, Enable and Show. Every field that implements all six declares
// them with this line, each with its own bodies.
#define HG_MM_FIELD_WINDOW_OVERRIDES                                                                         \
    bool Attach(CMMBaseView* view) override;                                                                 \
    CWnd* GetControl() override;                                                                             \
    CWnd* GetWnd() override;                                                                                 \
    std::vector<CWnd*> GetWindows() override;                                                                \
    void Enable(bool enable) override;                                                                       \
    void Show(bool show) override

class CMMField : public CEventServer {
public:
    explicit CMMField(int controlId, CMMBaseView* owner = nullptr);
    ~CMMField() override;

    // Binds the field to its form; concrete fields also take over their control. Null re-checks
    // the current binding.
    virtual bool Attach(CMMBaseView* view);
    virtual void SetText(const CStr& text);
    virtual CStr GetText();
    // The control exists, is visible and is enabled.
    virtual bool IsActive();
    // The control while it has a window, else null.
    virtual CWnd* GetControl() = 0;
    // The field's window object, with or without a window.
    virtual CWnd* GetWnd() = 0;
    // The windows making up the field (a control with its labels, a group's buttons).
    virtual std::vector<CWnd*> GetWindows();
    virtual void Enable(bool enable);
    virtual void Disable();
    virtual void SetTrackChanges(bool track);
    virtual void Show(bool show);
    virtual void Hide();
    virtual bool IsEnabled();
    virtual bool IsVisible();
    virtual bool HasFocus();
    virtual void SetFocus();
    virtual bool IsDirty();
    virtual void SetDirty(bool dirty);
    // 1 when the change was committed. Concrete fields store the control's value into their data
    // after this base part answered 1.
    virtual int CommitChange();
    virtual int Validate();
    // Shows the bound data in the control.
    virtual void Refresh();
    virtual bool HasError();
    virtual void SetValid(bool valid, int code, bool report);
    virtual void OnGotFocus(CWnd* oldWnd);
    virtual void OnLostFocus(CWnd* newWnd);
    virtual void LoadErrorText(int code);
    virtual void ShowErrorText();
    virtual void NotifyOwnerModified();
    // Hands the controls the field took over back to the window layer; their own windows stay.
    virtual void ReleaseControls() {}

    // Commits no longer mark the form modified.
    void StopMarkingOwner() { m_marksOwner = 0; }
    // Applies the shown and enabled states requested before the control existed.
    void ReapplyStates();

    int GetControlId() const { return m_controlId; }
    CMMBaseView* GetOwner() const { return m_owner; }
    int GetErrorCode() const { return m_errorCode; }
    const CStr& GetErrorText() const { return m_errorText; }
    bool IsTrackingChanges() const { return m_trackChanges != 0; }

protected:
    int m_controlId;
    CMMBaseView* m_owner;
    CStr m_errorText;
    // What the control shows, kept while the control does not exist.
    CStr m_valueText;
    int m_errorCode = FIELD_ERROR_NONE;
    BYTE m_dirty = 0;
    BYTE m_trackChanges = 1;
    BYTE m_marksOwner = 1;
    int m_shownState = FIELD_STATE_UNSET;
    int m_enabledState = FIELD_STATE_UNSET;
};
