/*
 * Stores a gas description followed by its factor, and clears both to their defaults.
 */
#include "udr/models/StoichiometryItem.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

void StoichiometryItem::Clear() {
    m_gas.Clear();
    m_factor = 1.0;
}

WORD StoichiometryItem::ReadBody(std::istream& is) {
    double factor = 0;
    // The factor changes only when both reads succeed.
    if (m_gas.Read(is) == 0 || !NStream::Read(is, factor))
        return 0;
    m_factor = factor;
    return 1;
}

WORD StoichiometryItem::WriteBody(std::ostream& os) {
    m_gas.Write(os);
    NStream::Write(os, m_factor);
    return os ? 1 : 0;
}
