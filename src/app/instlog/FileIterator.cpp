#include "app/instlog/FileIterator.h"

#include "core/data/ByteStream.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <deque>
#include <filesystem>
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

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    // Through the plain-file open as every file of the program: a pipe or a device under the log's
    // name is no log, and opening it for reading could wait for ever.
    int openError = 0;
    const std::unique_ptr<std::iostream> stream = NPlatform::OpenRegularFile(path, false, openError);
    if (!stream)
        return false;
    // In one read of the size the file has now (what is appended meanwhile waits for the next read).
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        stream->read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(stream->gcount()));
        return true;
    }
    std::ostringstream whole;
    whole << stream->rdbuf();
    bytes = std::move(whole).str();
    return true;
}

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

// Reads the bytes where they are: an istringstream would first copy the whole file.
class CByteViewBuf : public std::streambuf {
public:
    explicit CByteViewBuf(const std::string& bytes) {
        char* first = const_cast<char*>(bytes.data());
        setg(first, first, first + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        const off_type size = egptr() - eback();
        const off_type base = dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::cur ? gptr() - eback()
                                                          : size;
        const off_type at = base + offset;
        if (!(which & std::ios_base::in) || at < 0 || at > size)
            return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return pos_type(at);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

// The record that starts at the offset, if one reads there; its end on success.
bool ReadRecordAt(std::istream& in, std::size_t offset, SRecord& record, std::size_t& end) {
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
    ScanLog(bytes, [&items](SLogItem& item) { items.push_back(std::move(item)); });
    return items;
}

bool ReadRecordAt(const std::string& bytes, std::size_t offset, SRecord& record) {
    CByteViewBuf view(bytes);
    std::istream in(&view);
    std::size_t end = 0;
    return ReadRecordAt(in, offset, record, end);
}

void ScanLog(const std::string& bytes, const std::function<void(SLogItem&)>& visit, std::size_t from) {
    CByteViewBuf view(bytes);
    std::istream in(&view);
    std::size_t offset = from;
    while (offset < bytes.size()) {
        SLogItem item;
        item.begin = offset;
        if (ReadRecordAt(in, offset, item.record, item.end)) {
            item.readable = true;
            offset = item.end;
            visit(item);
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
        visit(item);
        offset = next;
    }
}

CLogBytes::CLogBytes(std::string bytes) : m_memory(std::move(bytes)), m_size(m_memory.size()) {}

CLogBytes::~CLogBytes() = default;

bool CLogBytes::Open(const std::string& path) {
    m_file.reset();
    m_memory.clear();
    m_size = 0;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::is_regular_file(path, error)
                                    ? std::filesystem::file_size(path, error)
                                    : std::uintmax_t{0};
    if (error || size == 0) {
        if (!ReadWholeFile(path, m_memory))
            return false;
        m_size = m_memory.size();
        return true;
    }
    int openError = 0;
    std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(path, false, openError);
    if (!file)
        return false;
    // What is appended after this waits for the next read.
    m_file = std::move(file);
    m_size = static_cast<std::size_t>(size);
    return true;
}

std::string CLogBytes::Read(std::size_t begin, std::size_t end) {
    end = std::min(end, m_size);
    if (begin >= end)
        return std::string();
    if (!m_file)
        return m_memory.substr(begin, end - begin);
    std::string bytes(end - begin, '\0');
    m_file->clear();
    m_file->seekg(static_cast<std::streamoff>(begin));
    m_file->read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(m_file->gcount(), 0)));
    return bytes;
}

// A file rewritten or replaced under the same name almost never keeps its first and last
// stretches before the mark and its length there; hashing those is far cheaper than the whole.
std::size_t CLogIndex::PrefixMark(CLogBytes& bytes) const {
    constexpr std::size_t kSample = 65536;
    const std::size_t head = std::hash<std::string>{}(bytes.Read(0, std::min(m_framed, kSample)));
    const std::size_t tail =
        std::hash<std::string>{}(bytes.Read(m_framed > kSample ? m_framed - kSample : 0, m_framed));
    return head ^ (tail * 31) ^ m_framed;
}

void CLogIndex::Update(const std::string& bytes) {
    CLogBytes memory(bytes);
    Update(memory);
}

void CLogIndex::Update(CLogBytes& bytes) {
    const bool kept = m_framed <= bytes.Size() && PrefixMark(bytes) == m_framedMark;
    if (!kept) {
        m_items.clear();
        m_framed = 0;
    }
    while (!m_items.empty() && m_items.back().end > m_framed)
        m_items.pop_back();
    // A record only looks ahead, so what follows the framed part scans alone, its offsets moved.
    const std::size_t base = m_framed;
    ScanLog(bytes.Read(base, bytes.Size()), [this, base](SLogItem& item) {
        m_items.push_back(
            SItem{base + item.begin, base + item.end, item.readable, item.record.category, item.record.time});
        if (item.readable)
            m_framed = base + item.end;
    });
    // The mark of a framed part that did not move is the one just compared.
    if (!kept || m_framed != base)
        m_framedMark = PrefixMark(bytes);
}

} // namespace NInstLog

CFileIterator::CFileIterator(std::weak_ptr<NInstLog::CConfig> config, const CFileSpec& file,
                             const NInstLog::SFilter& filter, int maxCount,
                             std::shared_ptr<NInstLog::CLogIndex> index)
    : m_config(std::move(config)) {
    if (!index)
        index = std::make_shared<NInstLog::CLogIndex>();
    Read(file, filter, maxCount, *index);
    m_current = m_entries.begin();
}

void CFileIterator::Read(const CFileSpec& file, const NInstLog::SFilter& filter, int maxCount,
                         NInstLog::CLogIndex& index) {
    const auto config = m_config.lock();
    if (!config)
        return;
    NInstLog::CLogBytes bytes;
    m_opened = bytes.Open(file.GetLocalPath());
    if (!m_opened)
        return;
    index.Update(bytes);
    // Only the newest admitted stretches are kept; their records are read again for their texts.
    std::deque<const NInstLog::CLogIndex::SItem*> kept;
    for (const NInstLog::CLogIndex::SItem& item : index.Items()) {
        // A damaged stretch has no category or time to filter by; it shows where entries are missing.
        if (item.readable && !filter.Accepts(item.category, item.time))
            continue;
        kept.push_back(&item);
        if (maxCount > 0 && kept.size() > static_cast<std::size_t>(maxCount))
            kept.pop_front();
    }
    // Every record read checks what remains of its stream, which on the file itself costs two
    // seeks each time: the stretch holding the kept records is read in one piece first.
    const std::size_t first = kept.empty() ? 0 : kept.front()->begin;
    const std::string texts = kept.empty() ? std::string() : bytes.Read(first, kept.back()->end);
    for (const NInstLog::CLogIndex::SItem* item : kept) {
        NInstLog::SRecord record;
        NInstLog::SEntry entry =
            item->readable && NInstLog::ReadRecordAt(texts, item->begin - first, record)
                ? NInstLog::SEntry(config->FindEventDesc(record.category, -1), record.text, record.time)
                : DamagedEntry();
        if (filter.newestFirst)
            m_entries.push_front(std::move(entry));
        else
            m_entries.push_back(std::move(entry));
    }
}

// Its own kind, so that the window and the report name it as what it is rather than as the
// first category; it has no time, since the record's own cannot be read.
NInstLog::SEntry CFileIterator::DamagedEntry() {
    NInstLog::SEntry entry;
    entry.desc = std::make_shared<const NInstLog::SEventDesc>(0, NInstLog::kDamagedCategory, 0, 0, 0, 0);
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
