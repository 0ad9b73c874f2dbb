#include "app/instlog/FileIterator.h"

#include "core/data/ByteStream.h"

#include <fstream>
#include <sstream>

namespace NInstLog {
namespace {

constexpr std::uint8_t kTextMarker = 0xE0;
// The tag that opens the older narrow form of a stored text.
constexpr std::uint32_t kNarrowTextTag = 0x05765768;

// The stored text of versions 0 and 2. CStr checks every byte count against what remains; a
// text that is neither of the two forms is a damaged record, not an empty text.
bool ReadStreamText(std::istream& is, CStr& text) {
    const auto first = is.peek();
    if (first == std::char_traits<char>::eof())
        return false;
    if (static_cast<std::uint8_t>(first) != kTextMarker) {
        const std::streampos start = is.tellg();
        std::uint32_t tag = 0;
        if (!NStream::Read(is, tag) || tag != kNarrowTextTag)
            return false;
        is.seekg(start);
    }
    text.Read(is);
    return static_cast<bool>(is);
}

// Version 1: u16 n and n narrow characters.
bool ReadCountedText(std::istream& is, CStr& text) {
    WORD count = 0;
    if (!NStream::Read(is, count))
        return false;
    text.ReadNarrow(is, count);
    return static_cast<bool>(is);
}

} // namespace

bool ReadRecord(std::istream& is, SRecord& record) {
    if (!NStream::Read(is, record.version) || record.version > 2)
        return false;
    const bool textRead =
        record.version == 1 ? ReadCountedText(is, record.text) : ReadStreamText(is, record.text);
    if (!textRead || !NStream::Read(is, record.category))
        return false;
    return record.time.Read(is) && static_cast<bool>(is);
}

} // namespace NInstLog

CFileIterator::CFileIterator(std::weak_ptr<NInstLog::CConfig> config, const CFileSpec& file,
                             const NInstLog::SFilter& filter, int maxCount)
    : m_config(std::move(config)) {
    Read(file, filter, maxCount);
    m_current = m_entries.begin();
}

void CFileIterator::Read(const CFileSpec& file, const NInstLog::SFilter& filter, int maxCount) {
    const auto config = m_config.lock();
    if (!config)
        return;
    std::ifstream stream(file.GetLocalPath(), std::ios::binary);
    m_opened = stream.is_open();
    if (!m_opened)
        return;
    // Read whole first: every record checks what remains of the stream, which on the file itself
    // costs two seeks each time.
    std::ostringstream whole;
    whole << stream.rdbuf();
    std::istringstream in(std::move(whole).str());
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    NInstLog::SRecord record;
    for (std::streamoff recordStart = 0;; recordStart = in.tellg()) {
        if (!NInstLog::ReadRecord(in, record)) {
            if (recordStart < size)
                m_unreadTail = in.str().substr(static_cast<std::size_t>(recordStart));
            break;
        }
        if (!filter.Accepts(record.category, record.time))
            continue;
        NInstLog::SEntry entry(config->FindEventDesc(record.category, -1), record.text, record.time);
        if (filter.newestFirst)
            m_entries.push_front(std::move(entry));
        else
            m_entries.push_back(std::move(entry));
        if (maxCount > 0 && m_entries.size() > static_cast<std::size_t>(maxCount)) {
            if (filter.newestFirst)
                m_entries.pop_back();
            else
                m_entries.pop_front();
        }
    }
}

void CFileIterator::Next() {
    if (m_current != m_entries.end())
        ++m_current;
}

const NInstLog::SEntry& CFileIterator::Current() const {
    return m_current == m_entries.end() ? NInstLog::NullEntry() : *m_current;
}
