#pragma once
// Reads a unit's log file and keeps the entries a filter admits, at most a given number of the
// newest, in the order the filter asks for. The file is open only while the iterator is made.
#include "app/instlog/InstLogBase.h"

#include <iosfwd>
#include <list>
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

} // namespace NInstLog

class CFileIterator : public NInstLog::CIteratorImpl {
public:
    CFileIterator(std::weak_ptr<NInstLog::CConfig> config, const CFileSpec& file,
                  const NInstLog::SFilter& filter, int maxCount);

    void Next() override;
    bool AtEnd() const override { return m_current == m_entries.end(); }
    const NInstLog::SEntry& Current() const override;

    // Whether the file could be opened (a missing file cannot).
    bool FileOpened() const { return m_opened; }
    std::size_t GetCount() const { return m_entries.size(); }
    // The entry shown in place of a stretch that cannot be read: no time, the null descriptor.
    static NInstLog::SEntry DamagedEntry();

private:
    void Read(const CFileSpec& file, const NInstLog::SFilter& filter, int maxCount);

    std::list<NInstLog::SEntry> m_entries;
    std::list<NInstLog::SEntry>::const_iterator m_current;
    std::weak_ptr<NInstLog::CConfig> m_config;
    bool m_opened = false;
};
