#pragma once
// The field part shared by combo boxes, list boxes and check-list boxes. An owner may fill the
// list before the control exists (the items wait as pending items and move into the control when
// the field attaches); the field remembers the selection, commits it, and raises events when the
// user selects, double-clicks or ticks an item.
//
// Items carry either a 32-bit value or a pointer, decided by the first item added for the life of
// the field. Plain strings carry kNoItemValue.
#include "forms/fields/FieldSubclass.h"
#include "forms/fields/MMField.h"

#include <vector>

// The value of an item that carries none.
constexpr DWORD kNoItemValue = 0x80000000;

// Events of list fields besides those of every field (source the CMMField*, id its control id).
enum EListFieldEventKind : DWORD {
    LIST_EVENT_CLICK = 1,         // combo: list dropped down (arg the selection); list view: click
    LIST_EVENT_SELECTION = 3,     // arg the new selection
    LIST_EVENT_DOUBLE_CLICK = 5,  // arg the caret index
    LIST_EVENT_CHECK_CHANGED = 7, // arg the item whose tick changed
};

struct PendingListItem {
    CStr text;
    DWORD value = kNoItemValue;
    BYTE selected = 0;
    void* pointer = nullptr;
};

enum EListDataMode : int {
    LIST_DATA_NONE = 0,
    LIST_DATA_VALUE = 1,
    LIST_DATA_POINTER = 2,
};

class CMMListBoxBase : public CMMField {
public:
    explicit CMMListBoxBase(int controlId);
    CMMListBoxBase(CMMBaseView* owner, int controlId);
    ~CMMListBoxBase() override;

    // The add and insert forms answer the item's index: in the control once it exists, else in
    // the pending list.
    virtual int AddString(const CStr& text);
    virtual int AddItemPointer(const CStr& text, void* pointer, bool select);
    virtual int AddItem(const CStr& text, DWORD value, bool select);
    virtual int InsertString(int index, const CStr& text);
    virtual int InsertItemPointer(int index, const CStr& text, void* pointer, bool select);
    virtual int InsertItem(int index, const CStr& text, DWORD value, bool select);
    virtual int SelectString(const CStr& text, bool state) = 0;
    virtual int SelectIndex(int index, bool state) = 0;
    virtual int GetCurSel() = 0;
    virtual bool IsSelected(int index) = 0;
    virtual CStr GetItemText(int index) = 0;
    virtual DWORD GetItemData(int index) = 0;
    virtual void* GetItemDataPointer(int index) = 0;
    virtual int SetItemData(int index, DWORD value) = 0;
    virtual int SetItemDataPointer(int index, void* pointer) = 0;
    // No items, no selection, not dirty; the data mode stays.
    virtual void ResetContent();
    virtual const std::vector<int>& GetSelectedIndices() = 0;
    // Called whenever the selection changes; false stops the commit that would follow.
    virtual bool OnSelectionChanged();
    // The control-level selection (or tick) of one item.
    virtual int SetSel(int index, bool state) = 0;
    virtual int AddControlString(const CStr& text) = 0;
    virtual int InsertControlString(int index, const CStr& text) = 0;
    // -1 when no item has exactly that text. The empty text searches the pending items.
    virtual int FindStringExact(const CStr& text) = 0;

    // Takes over the template's control and moves the pending items into it.
    bool Attach(CMMBaseView* view) override;
    void Refresh() override;
    void ReleaseControls() override;

    int FindPendingItem(const CStr& text) const;
    int GetDataMode() const { return m_dataMode; }
    int GetSelection() const { return m_selection; }
    const std::vector<PendingListItem>& GetPendingItems() const { return m_pending; }

protected:
    // Right after the control was taken over, before the remembered states and the pending items
    // reach it.
    virtual void OnControlSubclassed() {}
    // Raises a list event with this field as the source.
    void FireList(DWORD kind, int arg);
    // The pending items, for fields that look at them before they move into the control.
    std::vector<PendingListItem>& PendingItems() { return m_pending; }

    int m_selection = -1;
    std::vector<int> m_selectedIndices;

private:
    int AddOrInsert(int index, const CStr& text, DWORD value, void* pointer, bool select, bool pointerForm);
    void MovePendingIntoControl();

    std::vector<PendingListItem> m_pending;
    int m_dataMode = LIST_DATA_NONE;
    CFieldSubclass m_subclass;
};
