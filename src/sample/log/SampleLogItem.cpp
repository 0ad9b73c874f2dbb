/*
 * Reads and writes one log entry, the stamp first and then the text, accepting two stored forms of
 * the text.
 */
#include "sample/log/SampleLogItem.h"

#include "core/data/ByteStream.h"

namespace {

constexpr int kStringMarker = 0xE0;

} // namespace

CSampleLogItem::CSampleLogItem() {
    m_stamp.Clear();
}

void CSampleLogItem::Clear() {
    m_stamp.Clear();
    m_text.Empty();
}

WORD CSampleLogItem::ReadBody(std::istream& is) {
    if (!m_stamp.Read(is))
        return 0;
    // Peeking leaves the marker in the stream, so m_text.Read still meets it; otherwise a length
    // follows.
    if (is.peek() == kStringMarker) {
        m_text.Read(is);
        return is ? 1 : 0;
    }
    WORD length = 0;
    if (!NStream::Read(is, length))
        return 0;
    m_text.ReadNarrow(is, length);
    return is ? 1 : 0;
}

WORD CSampleLogItem::WriteBody(std::ostream& os) {
    m_stamp.Write(os);
    m_text.Write(os);
    return os ? 1 : 0;
}
