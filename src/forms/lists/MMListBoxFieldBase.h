#pragma once
// What the list-box field and the check-list field answer alike: the list base's item access
// and selection queries, read straight from their list control.
#include "forms/lists/MMListBoxBase.h"

#include <vector>

template <class TList> class TMMListBoxFieldBase : public TList, public CMMListBoxBase {
public:
    using CMMListBoxBase::CMMListBoxBase;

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
};
