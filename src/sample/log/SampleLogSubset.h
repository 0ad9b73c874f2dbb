#pragma once
// One of the separately stored parts in which older sample files kept their log (subset types 1100,
// 1101, ...): read only, each appending its entries to the log.
#include "core/storage/SubsetFileLinks.h"

class CSampleLog;

class CSampleLogSubset : public CSubsetItem {
public:
    CSampleLogSubset(CSampleLog& log, WORD index) : m_log(log), m_index(index) {}

    WORD GetSubsetType() const override;
    void Clear() override {}
    std::size_t GetSize() const override { return 0; }
    // Any version byte: the parts were never written with another layout.
    WORD Read(std::istream& is) override;

protected:
    WORD ReadBody(std::istream& is) override;
    // Parts are never written again: the log writes itself whole.
    WORD WriteBody(std::ostream& os) override;

private:
    CSampleLog& m_log;
    WORD m_index;
};
