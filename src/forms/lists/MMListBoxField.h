#pragma once
// A list-box field: the list base over a list box. Disabling the field does not grey the list;
// it stops the field from selecting and from answering the user (the enabled copy), so the list
// stays readable and scrollable. The list widens its horizontal scroll range to fit every text
// added.
#include "forms/lists/MMListBoxFieldBase.h"
#include "platform/controls/ListBox.h"

class CMMListBoxField : public TMMListBoxFieldBase<CListBox> {
public:
    explicit CMMListBoxField(int controlId);
    // Creates the list in the owner's window; style 0 is a visible, bordered, sorted list with a
    // vertical scroll bar that notifies its parent.
    CMMListBoxField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId);

    int SelectString(const CStr& text, bool state) override;
    int SelectIndex(int index, bool state) override;
    // -1 while the field is disabled or has no control.
    int SetSel(int index, bool state) override;
    int AddControlString(const CStr& text) override;
    int InsertControlString(int index, const CStr& text) override;

    // Only the enabled copy follows; the window keeps its state.
    void Enable(bool enable) override;
    bool IsEnabledCopy() const { return m_enabledCopy != 0; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnControlSubclassed() override;
    void WidenExtentFor(const CStr& text);

    BYTE m_enabledCopy = 1;
};
