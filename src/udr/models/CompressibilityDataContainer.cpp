/*
 * Streams the table and then the flag, an order that reading and writing must share.
 */
#include "udr/models/CompressibilityDataContainer.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

void CCompressibilityDataContainer::Clear() {
    m_table.Clear();
    m_flag = 0;
}

WORD CCompressibilityDataContainer::ReadBody(std::istream& is) {
    WORD flag = 0;
    if (!m_table.Read(is) || !NStream::Read(is, flag))
        return 0;
    // Assigned only after both reads succeed; a failed read keeps the old flag.
    m_flag = flag;
    return 1;
}

WORD CCompressibilityDataContainer::WriteBody(std::ostream& os) {
    m_table.Write(os);
    NStream::Write(os, m_flag);
    return os ? 1 : 0;
}
