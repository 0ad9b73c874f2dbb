#pragma once
// A report-style list field (list view) whose columns sort by a click on their heading: the first
// click on a column sorts it with the sort flag set, the next click on the same column toggles
// it. The compare function gets the two items' data and the sort parameter column + 1 (flag set)
// or -(column + 1) (flag clear). Lists of fewer than 3 items are left as they are.
//
// Events (while the field is enabled): 1 click or right click, 5 double click, 3 an item became
// selected; all with argument 0.
#include "forms/fields/FieldSubclass.h"
#include "forms/fields/MMField.h"
#include "platform/controls/ListCtrl.h"

class CMMListCtrlField : public CListCtrl, public CMMField {
public:
    CMMListCtrlField(int controlId, bool multiSelect, PFNLVCOMPARE compare);

    // A key was released on the list (after its own handling).
    virtual void OnKeyUp(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}

    // Clears the selected state of one item, or of every selected item with -1.
    void DeselectItems(int index);
    // A column widthInChars times as wide as the letter "H" in the list's font.
    int InsertColumnChars(int column, const CStr& title, int widthInChars);
    // Marks the sort column's heading and sorts the items by it.
    void ApplySort();
    // The reaction to a click on a column heading.
    void OnColumnClick(int column);

    int GetSortColumn() const { return m_sortColumn; }
    bool GetSortFlag() const { return m_sortFlag != 0; }
    bool IsEnabledCopy() const { return m_enabledCopy != 0; }

    using CMMField::SetFocus;
    bool Attach(CMMBaseView* view) override;
    CWnd* GetControl() override;
    CWnd* GetWnd() override;
    // Only the enabled copy follows; the window keeps its state.
    void Enable(bool enable) override;
    void ReleaseControls() override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void SetHeaderSortMark(int column, int mark);
    void OnNotify(const NMHDR& header);

    int m_sortColumn = -1;
    BYTE m_sortFlag = 0;
    PFNLVCOMPARE m_compare;
    BYTE m_multiSelect;
    BYTE m_enabledCopy = 1;
    CFieldSubclass m_subclass;
};
