#pragma once
// A member of a ring of focusable objects: the report's tab control and its item windows. Tab
// walks the ring forwards, Shift+Tab backwards; at most one member has the focus flag set.

class CFocusItem {
public:
    CFocusItem();
    // Leaves the ring; the neighbours are joined.
    virtual ~CFocusItem();
    CFocusItem(const CFocusItem&) = delete;
    CFocusItem& operator=(const CFocusItem&) = delete;

    virtual bool CanTakeFocus() const { return false; }
    // When the member can take the focus, every other member that has it loses it and this one
    // takes it. Answers whether it could.
    virtual bool TakeFocus();
    virtual void LoseFocus() { m_hasFocus = false; }

    bool HasFocus() const { return m_hasFocus; }
    CFocusItem* NextInRing() const { return m_next; }
    CFocusItem* PreviousInRing() const { return m_previous; }

    // The focus goes to the first member after (before) this one that can take it. When none can,
    // this member keeps or takes it, or loses it when it cannot have it.
    void FocusNext();
    void FocusPrevious();
    // Splices this member's whole ring into the other's ring right after `other`. Members of one
    // ring already are left as they are.
    void JoinRing(CFocusItem* other);
    bool IsInRingOf(const CFocusItem* other) const;

private:
    void FocusWalk(bool forwards);

    CFocusItem* m_previous;
    CFocusItem* m_next;
    bool m_hasFocus = false;
};
