#pragma once
// A check-list field: the list base over a list whose items have tick boxes. Its "selection" at
// the list-base level is the tick (SetSel ticks and clears); the list's own selection is the
// highlighted item. A tick by the user is committed and raised as event 7.
#include "forms/lists/MMListBoxFieldBase.h"
#include "platform/controls/CheckListBox.h"

class CMMCheckListBoxField : public TMMListBoxFieldBase<CCheckListBox> {
public:
    explicit CMMCheckListBoxField(int controlId);

    // Ticks or clears the item, then raises event 7 for it.
    virtual void SetCheckAndNotify(int index, bool state);
    virtual bool IsChecked(int index);

    // Ticks the first item with exactly that text.
    int SelectString(const CStr& text, bool state) override;
    // Highlights the item (the list's selection), commits and raises event 3.
    int SelectIndex(int index, bool state) override;
    // Ticks (state set) or clears the item's box; answers the index.
    int SetSel(int index, bool state) override;
    int AddControlString(const CStr& text) override;
    int InsertControlString(int index, const CStr& text) override;

    bool Attach(CMMBaseView* view) override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnControlSubclassed() override;

    // Values that derived fields keep per item.
    std::vector<DWORD> m_values;
};
