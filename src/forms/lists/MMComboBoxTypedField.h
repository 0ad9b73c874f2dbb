#pragma once
// A combo box bound to a variable of the document being edited: each item carries the value it
// stands for, the item whose value the variable holds is selected when the form opens, and a pick
// writes the item's value into the variable. The int instance stores 32 bits; the 16-bit types
// and the enumerations (16 bits wide) store 16.
//
// An item without a value (kNoItemValue, as AddString gives) is never written into the variable
// and never matches it: its truncated marker would otherwise look like the value 0.
#include "forms/lists/MMComboBoxField.h"

#include <type_traits>

template <class T> class CMMComboBoxTypedField : public CMMComboBoxField {
public:
    // bound must outlive the field.
    CMMComboBoxTypedField(int controlId, T* bound) : CMMComboBoxField(controlId), m_bound(bound) {}

    bool Attach(CMMBaseView* view) override {
        if (!GetControl())
            MatchPendingItems();
        return CMMComboBoxField::Attach(view);
    }

    // 0 (the variable unchanged) while nothing or an item without a value is selected. Items that
    // carry pointers commit their index.
    int CommitChange() override {
        if (!CMMComboBoxField::CommitChange() || !m_bound)
            return 0;
        const int index = GetCurSel();
        if (index < 0)
            return 0;
        if (GetDataMode() != LIST_DATA_VALUE) {
            *m_bound = FromValue(static_cast<DWORD>(index));
            return 1;
        }
        const DWORD value = GetItemData(index);
        if (value == kNoItemValue)
            return 0;
        *m_bound = FromValue(value);
        return 1;
    }

    T* GetBound() const { return m_bound; }

    static T FromValue(DWORD value) {
        if constexpr (std::is_enum_v<T>)
            return static_cast<T>(static_cast<std::underlying_type_t<T>>(value));
        else
            return static_cast<T>(value);
    }

private:
    // In pending order, so that a later explicitly selected item wins over an earlier one.
    void MatchPendingItems() {
        if (!m_bound)
            return;
        for (PendingListItem& item : PendingItems()) {
            if (item.value == kNoItemValue)
                continue;
            if (item.selected)
                *m_bound = FromValue(item.value);
            else if (FromValue(item.value) == *m_bound)
                item.selected = 1;
        }
    }

    T* m_bound;
};

CMMComboBoxTypedField<int>* NewComboBoxTypedFieldInt(int controlId, int* bound);
