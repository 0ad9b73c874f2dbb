#pragma once
// A part that must become ready while an instrument unit starts reports it to one listener, which
// counts the parts that have reported.
class CInitItem;

class CInitItemNotify {
public:
    virtual ~CInitItemNotify() = default;
    virtual void OnInitItemReady(CInitItem* item) = 0;
};

// A mix-in base: the listener is not owned.
class CInitItem {
public:
    void SetListener(CInitItemNotify* listener) { m_listener = listener; }
    // The argument is not used; any listener is dropped.
    void ClearListener(CInitItemNotify* listener = nullptr);
    // Nothing happens without a listener.
    void NotifyReady();

protected:
    CInitItem() = default;
    CInitItem(const CInitItem&) = default;
    CInitItem& operator=(const CInitItem&) = default;
    // Not virtual: the item is never deleted through this base.
    ~CInitItem() = default;

private:
    CInitItemNotify* m_listener = nullptr;
};
