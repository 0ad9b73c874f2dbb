#pragma once
// The typed binding of a field to a data member: check boxes, radio groups and typed combos read
// and write their member through it as a 32-bit number, and their enable rules share it, so a
// rule always sees the value the field last committed.
#include "platform/runtime/WinTypes.h"

class CMMFieldData {
public:
    CMMFieldData() = default;
    CMMFieldData(const CMMFieldData&) = delete;
    CMMFieldData& operator=(const CMMFieldData&) = delete;
    virtual ~CMMFieldData() = default;

    virtual void Set(LONG value) = 0;
    // Widened to 32 bits, with its sign for signed members.
    virtual LONG Get() const = 0;
};

template <class T> class CTypedFieldData : public CMMFieldData {
public:
    // The member must outlive the binding.
    explicit CTypedFieldData(T* bound) : m_bound(bound) {}

    void Set(LONG value) override {
        if (m_bound)
            *m_bound = static_cast<T>(value);
    }
    LONG Get() const override { return m_bound ? static_cast<LONG>(*m_bound) : 0; }

    T* GetBound() const { return m_bound; }

private:
    T* m_bound;
};
