#include "app/instlog/FileIterator.h"

#include "core/data/ByteStream.h"

#include <fstream>
#include <sstream>

namespace {
// "damaged entry"
constexpr UINT kIdsDamagedEntry = 2827;
} // namespace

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

// Version 1: u16 n and n narrow characters. A zero byte among them is no character: the count
// is not the record's own (a stretch of other records read as one).
bool ReadCountedText(std::istream& is, CStr& text) {
    WORD count = 0;
    if (!NStream::Read(is, count))
        return false;
    text.ReadNarrow(is, count);
    return static_cast<bool>(is) && text.GetLength() == count;
}

// A length that reaches past the record's own text takes in the records behind it; what gives
// it away is a terminator before the stored end of the text. The wide form stores 7 + 2 (n + 1)
// bytes for n characters (7 for none), the narrow one 8 + n + 1; a counted text has no terminator.
bool TextFillsItsLength(std::streamoff stored, const CStr& text, std::uint8_t form) {
    const auto length = static_cast<std::streamoff>(text.GetLength());
    if (form == kTextMarker)
        return length == 0 ? stored == 7 || stored == 9 : stored == 7 + 2 * (length + 1);
    return stored == 8 + length + 1;
}

// Every field of a stored time within the range the C library gives it, or all zero (no date).
bool IsPlausibleTime(const CDateTime& time) {
    if (time.IsNull())
        return true;
    static constexpr int kLow[] = {0, 0, 0, 1, 0, 0, 0, 0, -1};
    static constexpr int kHigh[] = {61, 59, 23, 31, 11, 1100, 6, 365, 1};
    bool plausible = true;
    std::size_t field = 0;
    auto check = [&](auto... values) {
        ((plausible = plausible && values >= kLow[field] && values <= kHigh[field], ++field), ...);
    };
    CDateTime copy(time);
    copy.Fields(check);
    return plausible;
}

} // namespace

bool ReadRecord(std::istream& is, SRecord& record) {
    if (!NStream::Read(is, record.version) || record.version > 2)
        return false;
    if (record.version == 1) {
        if (!ReadCountedText(is, record.text))
            return false;
    } else {
        const std::streampos textStart = is.tellg();
        const auto form = static_cast<std::uint8_t>(is.peek());
        if (!ReadStreamText(is, record.text) ||
            !TextFillsItsLength(is.tellg() - textStart, record.text, form))
            return false;
    }
    if (!NStream::Read(is, record.category))
        return false;
    return record.time.Read(is) && static_cast<bool>(is) && IsPlausibleTime(record.time);
}

namespace {

// The record that starts at the offset, if one reads there; its end on success.
bool ReadRecordAt(std::istringstream& in, std::size_t offset, SRecord& record, std::size_t& end) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!ReadRecord(in, record))
        return false;
    end = static_cast<std::size_t>(in.tellg());
    return true;
}

// Only versions 0 to 2 start a record, and their version field's high byte is 0: most offsets
// are passed over without a read.
bool MayStartRecord(const std::string& bytes, std::size_t offset) {
    return offset + 2 <= bytes.size() && static_cast<std::uint8_t>(bytes[offset]) <= 2 &&
           bytes[offset + 1] == 0;
}

} // namespace

std::vector<SLogItem> ScanLog(const std::string& bytes) {
    std::vector<SLogItem> items;
    std::istringstream in(bytes);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        SLogItem item;
        item.begin = offset;
        if (ReadRecordAt(in, offset, item.record, item.end)) {
            item.readable = true;
            offset = item.end;
            items.push_back(std::move(item));
            continue;
        }
        std::size_t next = offset + 1;
        SRecord probe;
        std::size_t probeEnd = 0;
        while (next < bytes.size() &&
               !(MayStartRecord(bytes, next) && ReadRecordAt(in, next, probe, probeEnd)))
            ++next;
        item.end = next;
        item.record = SRecord();
        items.push_back(std::move(item));
        offset = next;
    }
    return items;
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
    for (NInstLog::SLogItem& item : NInstLog::ScanLog(whole.str())) {
        // A damaged stretch has no category or time to filter by; it shows where entries are missing.
        if (item.readable && !filter.Accepts(item.record.category, item.record.time))
            continue;
        NInstLog::SEntry entry = item.readable
                                     ? NInstLog::SEntry(config->FindEventDesc(item.record.category, -1),
                                                        item.record.text, item.record.time)
                                     : DamagedEntry();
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

NInstLog::SEntry CFileIterator::DamagedEntry() {
    NInstLog::SEntry entry;
    entry.text = CStr(kIdsDamagedEntry);
    return entry;
}

void CFileIterator::Next() {
    if (m_current != m_entries.end())
        ++m_current;
}

const NInstLog::SEntry& CFileIterator::Current() const {
    return m_current == m_entries.end() ? NInstLog::NullEntry() : *m_current;
}
