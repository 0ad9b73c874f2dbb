#pragma once
// An edit field bound to a text. The text is written back when the control loses the focus.
#include "forms/fields/MMEditField.h"

class CMMTextEditField : public CMMEditField {
public:
    // Printable text that may be empty. limit 0 is the control's own limit.
    CMMTextEditField(int controlId, CStr* text, int limit = 0, int labelId = 0, int unitsLabelId = 0);
    CMMTextEditField(int controlId, CStr* text, int limit, DWORD styleWord, int labelId, int unitsLabelId);
    // Creates its control in the owner's window (see CMMEditField).
    CMMTextEditField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId, CStr* text, int limit,
                     DWORD styleWord, int labelId = 0, int unitsLabelId = 0);

    // A buffer of limit characters that also receives the text on every commit, cut to
    // limit - 1 characters and padded with zeros.
    void SetFixedBuffer(WCHAR* buffer) { m_fixedBuffer = buffer; }
    int GetLimit() const { return m_limit; }

    bool Attach(CMMBaseView* view) override;
    int CommitChange() override;
    // 4 for refused characters, 1 for an empty text that may not be empty.
    int Validate() override;
    void Refresh() override;

private:
    void Bind(CStr* text, int limit, DWORD styleWord);

    CStr* m_bound = nullptr;
    int m_limit = 0;
    WCHAR* m_fixedBuffer = nullptr;
};

// Whoever acts when Enter is released in a CMMTextEditFieldWndMsg (a log view's filter).
class CMMFieldActionOwner {
public:
    virtual ~CMMFieldActionOwner() = default;
    virtual bool IsActionEnabled() = 0;
    virtual void RunAction() = 0;
};

// A text field whose owner runs its action when Enter is released in the control.
class CMMTextEditFieldWndMsg : public CMMTextEditField {
public:
    CMMTextEditFieldWndMsg(int controlId, CStr* text, CMMFieldActionOwner* actionOwner, int limit = 0,
                           int labelId = 0, int unitsLabelId = 0);
    // Creates its control in the owner's window (see CMMTextEditField).
    CMMTextEditFieldWndMsg(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId, CStr* text,
                           CMMFieldActionOwner* actionOwner, int limit, DWORD styleWord);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CMMFieldActionOwner* m_actionOwner;
};
