#pragma once
// A stored item with no fields of its own: nothing to clear, and a body of no bytes in the file.
// Base is the container it is one of (a data container, a script step).
#include "core/data/DataContainer.h"

#include <cstddef>
#include <iosfwd>

template <class Base> class CEmptyBody : public Base {
public:
    using Base::Base;
    void Clear() override {}
    std::size_t GetSize() const override { return 1; }

protected:
    WORD ReadBody(std::istream&) override { return 1; }
    WORD WriteBody(std::ostream&) override { return 1; }
};
