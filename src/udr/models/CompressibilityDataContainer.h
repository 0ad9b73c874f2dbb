#pragma once
// The stored form of a gas's compressibility data inside a gas description: the table and a
// 16-bit flag whose meaning other programs of the lab give it.
#include "core/data/DataContainer.h"
#include "udr/models/GasCompressibilityTable.h"

class CCompressibilityDataContainer : public CDataContainer {
public:
    CCompressibilityDataContainer() = default;
    CCompressibilityDataContainer(const CCompressibilityDataContainer&) = default;
    CCompressibilityDataContainer& operator=(const CCompressibilityDataContainer&) = default;
    ~CCompressibilityDataContainer() override = default;

    void Clear() override;
    // The version byte, the table and the flag.
    std::size_t GetSize() const override { return m_table.GetSize() + 3; }
    BYTE GetVersion() const override { return 1; }

    CGasCompressibilityTable& GetTable() { return m_table; }
    const CGasCompressibilityTable& GetTable() const { return m_table; }
    WORD GetFlag() const { return m_flag; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CGasCompressibilityTable m_table;
    WORD m_flag = 0;
};
