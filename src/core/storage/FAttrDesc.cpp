/*
 * Reads and writes one attribute, the id before its text; clearing sets the id back to the
 * no-attribute value.
 */
#include "core/storage/FAttrDesc.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

void CFAttrDesc::Clear() {
    m_id = kNoId;
    m_text.Empty();
}

WORD CFAttrDesc::ReadBody(std::istream& is) {
    if (!NStream::Read(is, m_id))
        return 0;
    m_text.Read(is);
    return is ? 1 : 0;
}

WORD CFAttrDesc::WriteBody(std::ostream& os) {
    NStream::Write(os, m_id);
    m_text.Write(os);
    return os ? 1 : 0;
}
