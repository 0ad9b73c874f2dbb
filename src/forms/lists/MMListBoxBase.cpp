/*
 * Holds a list's items as pending until its control exists, then moves them in and works on the
 * control itself. Every add and insert call ends in AddOrInsert, which chooses between the two
 * places by asking GetControl. Attach is the hand-over: it subclasses the window, lets the derived
 * field prepare, reapplies the states and moves the items. Work on the control goes through
 * virtual calls such as AddControlString, SetItemData and SetSel, while the remembered selection
 * and the data mode are kept here.
 */
#include "forms/lists/MMListBoxBase.h"

#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"

CMMListBoxBase::CMMListBoxBase(int controlId) : CMMField(controlId) {}

CMMListBoxBase::CMMListBoxBase(CMMBaseView* owner, int controlId) : CMMField(controlId, owner) {}

CMMListBoxBase::~CMMListBoxBase() = default;

int CMMListBoxBase::AddString(const CStr& text) {
    return AddItem(text, kNoItemValue, false);
}

int CMMListBoxBase::AddItemPointer(const CStr& text, void* pointer, bool select) {
    return AddOrInsert(-1, text, kNoItemValue, pointer, select, true);
}

int CMMListBoxBase::AddItem(const CStr& text, DWORD value, bool select) {
    return AddOrInsert(-1, text, value, nullptr, select, false);
}

int CMMListBoxBase::InsertString(int index, const CStr& text) {
    return InsertItem(index, text, kNoItemValue, false);
}

int CMMListBoxBase::InsertItemPointer(int index, const CStr& text, void* pointer, bool select) {
    // Any negative index becomes -1, the add form, so a sorting control picks the place itself.
    return AddOrInsert(index < 0 ? -1 : index, text, kNoItemValue, pointer, select, true);
}

int CMMListBoxBase::InsertItem(int index, const CStr& text, DWORD value, bool select) {
    return AddOrInsert(index < 0 ? -1 : index, text, value, nullptr, select, false);
}

// index -1 is the add form: it appends and, with select, makes the item the remembered selection.
int CMMListBoxBase::AddOrInsert(int index, const CStr& text, DWORD value, void* pointer, bool select,
                                bool pointerForm) {
    if (m_dataMode == LIST_DATA_NONE)
        m_dataMode = pointerForm ? LIST_DATA_POINTER : LIST_DATA_VALUE;
    if (GetControl()) {
        const int at = index < 0 ? AddControlString(text) : InsertControlString(index, text);
        if (at < 0)
            return at;
        if (pointerForm)
            SetItemDataPointer(at, pointer);
        else
            SetItemData(at, value);
        SetSel(at, select);
        if (index < 0 && select)
            m_selection = at;
        return at;
    }
    PendingListItem item{text, pointerForm ? kNoItemValue : value, static_cast<BYTE>(select ? 1 : 0),
                         pointerForm ? pointer : nullptr};
    // An index at or past the end appends: with 3 items pending, 3 and 7 both give place 3, while
    // 1 shifts the later items up.
    if (index < 0 || index >= static_cast<int>(m_pending.size())) {
        m_pending.push_back(std::move(item));
        return static_cast<int>(m_pending.size()) - 1;
    }
    m_pending.insert(m_pending.begin() + index, std::move(item));
    return index;
}

void CMMListBoxBase::ResetContent() {
    m_pending.clear();
    m_selection = -1;
    SetDirty(false);
}

bool CMMListBoxBase::OnSelectionChanged() {
    return true;
}

int CMMListBoxBase::FindPendingItem(const CStr& text) const {
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].text.Value() == text.Value())
            return static_cast<int>(i);
    }
    return -1;
}

bool CMMListBoxBase::Attach(CMMBaseView* view) {
    if (GetControl())
        return true;
    m_selection = -1;
    CWnd* self = GetWnd();
    if (!self || !m_subclass.Subclass(*this, *self, view))
        return false;
    // The order counts: the hook runs first so that the derived field is ready when SetSel is
    // called for the pending items.
    OnControlSubclassed();
    ReapplyStates();
    MovePendingIntoControl();
    return true;
}

// Each item keeps its own data, also among items of the same text: the data go in with their item
// and travel with it when a sorting control puts a later item before it. Only the places of the
// items to select are followed, so a long list moves in without a walk over every earlier item.
void CMMListBoxBase::MovePendingIntoControl() {
    std::vector<int> selectedPlaces;
    for (const PendingListItem& item : m_pending) {
        const int at = AddControlString(item.text);
        if (at < 0)
            continue;
        // A sorting control may put this item before ones already in. If "b" was selected at 0 and
        // "a" now lands at 0, the place of "b" becomes 1.
        for (int& place : selectedPlaces) {
            if (place >= at)
                ++place;
        }
        if (m_dataMode == LIST_DATA_VALUE)
            SetItemData(at, item.value);
        else if (m_dataMode == LIST_DATA_POINTER)
            SetItemDataPointer(at, item.pointer);
        if (item.selected)
            selectedPlaces.push_back(at);
    }
    // Selecting waits until no more items can shift the places. With several selected items,
    // m_selection ends as the answer for the last one.
    for (int place : selectedPlaces)
        m_selection = SetSel(place, true);
    m_pending.clear();
}

void CMMListBoxBase::Refresh() {
    // SelectIndex is the derived field's, so whatever it does beyond selecting, such as committing
    // or raising an event, happens on a refresh too.
    if (GetControl())
        SelectIndex(m_selection, true);
}

void CMMListBoxBase::ReleaseControls() {
    m_subclass.Release(GetWnd());
}

void CMMListBoxBase::FireList(DWORD kind, int arg) {
    Fire(static_cast<CMMField*>(this), kind, static_cast<DWORD>(m_controlId), arg, 0);
}
