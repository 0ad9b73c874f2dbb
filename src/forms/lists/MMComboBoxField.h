#pragma once
// A combo-box field: the list base over a combo box. A selection by the user is committed at once
// (unless the owner switches that off) and raised as event 3; dropping the list down can be raised
// as event 1 instead of reaching OnDropDown.
#include "forms/lists/MMListBoxBase.h"
#include "platform/controls/ComboBox.h"

class CMMComboBoxField : public CComboBox, public CMMListBoxBase {
public:
    explicit CMMComboBoxField(int controlId);
    // Creates the combo box in the owner's window; style 0 is a visible drop-down list tab stop.
    CMMComboBoxField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId);

    // The text of a drop-down combo changed (after the commit); the list dropped down while
    // fire-on-drop-down is clear.
    virtual void OnEditChanged() {}
    virtual void OnDropDown() {}

    void SetFireOnDropDown(bool on) { m_fireOnDropDown = on ? 1 : 0; }
    void SetCommitOnSelection(bool on) { m_commitOnSelection = on ? 1 : 0; }
    bool GetCommitOnSelection() const { return m_commitOnSelection != 0; }

    // The first item that begins with text; -1 when none.
    int SelectString(const CStr& text, bool state) override;
    int SelectIndex(int index, bool state) override;
    int GetCurSel() override;
    bool IsSelected(int index) override;
    CStr GetItemText(int index) override;
    DWORD GetItemData(int index) override;
    void* GetItemDataPointer(int index) override;
    int SetItemData(int index, DWORD value) override;
    int SetItemDataPointer(int index, void* pointer) override;
    void ResetContent() override;
    const std::vector<int>& GetSelectedIndices() override;
    int SetSel(int index, bool state) override;
    int AddControlString(const CStr& text) override;
    int InsertControlString(int index, const CStr& text) override;
    int FindStringExact(const CStr& text) override;

    using CMMField::SetFocus;
    using CMMListBoxBase::AddString;
    using CMMListBoxBase::InsertString;
    CWnd* GetControl() override;
    CWnd* GetWnd() override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnSelChange();

    BYTE m_fireOnDropDown = 0;
    BYTE m_commitOnSelection = 1;
};
