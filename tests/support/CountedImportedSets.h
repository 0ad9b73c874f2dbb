#pragma once
// The imported pore-data sets of a sample's report options as a bare count: what the report-option
// tests store and read back in place of the real sets.
#include "core/data/ByteStream.h"
#include "core/data/DataContainer.h"

#include <cstddef>
#include <istream>
#include <ostream>

class CCountedImportedSets : public CDataContainer {
public:
    void Clear() override { count = 0; }
    std::size_t GetSize() const override { return 3; }
    WORD count = 0;

protected:
    WORD ReadBody(std::istream& is) override { return NStream::Read(is, count) ? 1 : 0; }
    WORD WriteBody(std::ostream& os) override { return NStream::Write(os, count) ? 1 : 0; }
};
