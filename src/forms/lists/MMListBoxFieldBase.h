#pragma once
// What the list-box field and the check-list field answer alike: the list base's item access
// and selection queries, read straight from their list control, and the list's own selection.
#include "forms/lists/MMListBoxBase.h"
#include "platform/controls/ListBox.h"

#include <vector>

template <class TList> class TMMListBoxFieldBase : public TList, public CMMListBoxBase {
public:
    using CMMListBoxBase::CMMListBoxBase;

    using CMMField::GetText;
    using CMMField::SetFocus;
    using CMMListBoxBase::AddString;
    using CMMListBoxBase::InsertString;

    CWnd* GetControl() override { return this->GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr; }
    CWnd* GetWnd() override { return this; }

    int FindStringExact(const CStr& text) override {
        if (text.IsEmpty())
            return this->FindPendingItem(text);
        return TList::FindStringExact(-1, text.c_str());
    }

    // The remembered selection.
    int GetCurSel() override { return m_selection; }
    bool IsSelected(int index) override { return this->GetControl() && TList::GetSel(index) > 0; }
    CStr GetItemText(int index) override { return CStr(TList::GetText(index)); }
    DWORD GetItemData(int index) override { return static_cast<DWORD>(TList::GetItemData(index)); }
    void* GetItemDataPointer(int index) override { return TList::GetItemDataPtr(index); }
    int SetItemData(int index, DWORD value) override { return TList::SetItemData(index, value); }
    int SetItemDataPointer(int index, void* pointer) override {
        return TList::SetItemDataPtr(index, pointer);
    }

    void ResetContent() override {
        CMMListBoxBase::ResetContent();
        if (this->GetControl())
            TList::ResetContent();
    }

    const std::vector<int>& GetSelectedIndices() override {
        m_selectedIndices.clear();
        if (!this->GetControl())
            return m_selectedIndices;
        const int count = TList::GetCount();
        for (int i = 0; i < count; ++i) {
            if (TList::GetSel(i) > 0)
                m_selectedIndices.push_back(i);
        }
        return m_selectedIndices;
    }

protected:
    // Selects (state set) or clears the item in the list itself; -1 on failure or without a
    // control, else the index (0 for a negative one).
    int SelectInList(int index, bool state) {
        if (!this->GetControl())
            return -1;
        const bool multiple = (this->GetStyle() & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
        // No item to select: index -1 would select every item of a multiple-selection list.
        if (multiple && index < 0 && state)
            return -1;
        const int result = multiple ? TList::SetSel(index, state ? TRUE : FALSE) : this->SetCurSel(index);
        if (result == LB_ERR)
            return -1;
        return index < 0 ? 0 : index;
    }
};
