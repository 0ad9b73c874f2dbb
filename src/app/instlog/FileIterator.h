#pragma once
// Reads a unit's log file and keeps the entries a filter admits, at most a given number of the
// newest, in the order the filter asks for. The file is open only while the iterator is made.
#include "app/instlog/InstLogBase.h"

#include <fstream>
#include <functional>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace NInstLog {

// One record as stored: version (0, 1 or 2), text, category, time stamp.
struct SRecord {
    WORD version = 0;
    CStr text;
    WORD category = 0;
    CDateTime time;
};

// False at the end of the file, on a damaged record (a length or byte count beyond what
// remains, an unknown text form, a text with a terminator before its end, a time stamp with a
// field out of its range, a short read) and on a version above 2.
bool ReadRecord(std::istream& is, SRecord& record);

// The file's bytes in one read; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// One stretch of a log file: a record that reads, or the bytes from one that does not up to the
// next record that does (or the end of the file).
struct SLogItem {
    bool readable = false;
    SRecord record;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The whole file, oldest first. Records are framed but carry no marker, so after a damaged record
// the reader looks byte by byte for the next place where a whole record reads: one damaged record
// hides only itself.
std::vector<SLogItem> ScanLog(const std::string& bytes);
// The same stretches handed one by one to `visit` as they are read, so that a reader that keeps
// only some of them never holds the whole file's records; the scan starts at `from`, which must be
// where a stretch begins.
void ScanLog(const std::string& bytes, const std::function<void(SLogItem&)>& visit, std::size_t from = 0);
// The record that starts at the offset, if one reads there whole.
bool ReadRecordAt(const std::string& bytes, std::size_t offset, SRecord& record);

// The bytes of a log file as they are when it is opened, read range by range, so that a read
// that needs only the file's ends and its newest records does not copy the whole file. A file
// that is not a regular one, and the bytes handed in by a caller, are held in memory whole.
class CLogBytes {
public:
    CLogBytes() = default;
    explicit CLogBytes(std::string bytes);
    CLogBytes(const CLogBytes&) = delete;
    CLogBytes& operator=(const CLogBytes&) = delete;
    ~CLogBytes();

    // False when the file cannot be opened.
    bool Open(const std::string& path);
    std::size_t Size() const { return m_size; }
    // The bytes from begin up to end (at most Size()); fewer where the file ends earlier now.
    std::string Read(std::size_t begin, std::size_t end);

private:
    std::string m_memory;
    std::unique_ptr<std::iostream> m_file;
    std::size_t m_size = 0;
};

// The framing of a log file as last read: each stretch's place, and a readable record's category
// and time, without its text. A later read of the same file parses only what was appended since;
// the bytes up to the end of the last readable record must still be those indexed (a pruned,
// replaced or cut file is indexed again from its start).
class CLogIndex {
public:
    struct SItem {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool readable = false;
        WORD category = 0;
        CDateTime time;
    };

    void Update(const std::string& bytes);
    // The same over a file's bytes: only the ends of the framed part and what follows it are read.
    void Update(CLogBytes& bytes);
    const std::vector<SItem>& Items() const { return m_items; }

private:
    std::size_t PrefixMark(CLogBytes& bytes) const;

    std::vector<SItem> m_items;
    // The bytes before this offset are framed for good: a damaged stretch at the end may still
    // become a record as the file grows.
    std::size_t m_framed = 0;
    std::size_t m_framedMark = 0;
};

} // namespace NInstLog

class CFileIterator : public NInstLog::CIteratorImpl {
public:
    // The index is the file's from earlier reads, kept by the log for the next one; none: the
    // file is framed afresh.
    CFileIterator(std::weak_ptr<NInstLog::CConfig> config, const CFileSpec& file,
                  const NInstLog::SFilter& filter, int maxCount,
                  std::shared_ptr<NInstLog::CLogIndex> index = nullptr);

    void Next() override;
    bool AtEnd() const override { return m_current == m_entries.end(); }
    const NInstLog::SEntry& Current() const override;

    // Whether the file could be opened (a missing file cannot).
    bool FileOpened() const { return m_opened; }
    std::size_t GetCount() const { return m_entries.size(); }
    // The entry shown in place of a stretch that cannot be read: no time, the null descriptor.
    static NInstLog::SEntry DamagedEntry();

private:
    void Read(const CFileSpec& file, const NInstLog::SFilter& filter, int maxCount,
              NInstLog::CLogIndex& index);

    std::list<NInstLog::SEntry> m_entries;
    std::list<NInstLog::SEntry>::const_iterator m_current;
    std::weak_ptr<NInstLog::CConfig> m_config;
    bool m_opened = false;
};
