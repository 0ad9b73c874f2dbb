#pragma once
// The imported pore-data sets a sample's report options hold, empty: what the interactive tests
// give the report options in place of the real sets.
#include "core/data/DataContainer.h"

#include <cstddef>
#include <iosfwd>

class CEmptyImportedSets : public CDataContainer {
public:
    void Clear() override {}
    std::size_t GetSize() const override { return 1; }

protected:
    WORD ReadBody(std::istream&) override { return 1; }
    WORD WriteBody(std::ostream&) override { return 1; }
};
