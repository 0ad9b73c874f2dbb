#pragma once
// Gives plain data the data-container stream protocol (version byte, then body) without making it
// a subset of an open file: the directory data and the attribute group are read this way from a
// file that is only being looked at.
#include "core/data/DataContainer.h"

#include <cstddef>
#include <iosfwd>

namespace NSubsetFile {

// T supplies Clear(), GetBodySize(), ReadBody(is, version) -> bool and WriteBody(os) -> bool.
template <class T> class TData : public CDataContainer {
public:
    explicit TData(T& data) : m_data(data) {}

    void Clear() override { m_data.Clear(); }
    std::size_t GetSize() const override { return 1 + m_data.GetBodySize(); }
    BYTE GetVersion() const override { return 2; }

protected:
    WORD ReadBody(std::istream& is) override { return m_data.ReadBody(is, GetVersionByte()) ? 1 : 0; }
    WORD WriteBody(std::ostream& os) override { return m_data.WriteBody(os) ? 1 : 0; }

private:
    T& m_data;
};

} // namespace NSubsetFile
