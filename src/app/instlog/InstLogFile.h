#pragma once
// The storage of a unit's event log: "Hardware/<serial>.log", a plain run of binary records,
// oldest first. Every new entry of the log is appended as one record; once a day, on the first
// append, the file is rewritten without the entries that outlived their category's keep days
// (unit INI keys "Analysis", "Calibration", "Message", "Service", "Conductivity"), and
// "LogFileUpdate" notes the day.
#include "app/instlog/InstLogBase.h"

#include <iosfwd>

namespace NInstLog {
class CLogIndex;
}

class CInstLogFile : public NInstLog::CData, public NInstLog::CObserver {
public:
    // However old, the newest this many entries survive every pruning.
    static constexpr std::size_t kAlwaysKept = 10'000;

    explicit CInstLogFile(std::weak_ptr<NInstLog::CConfig> config);

    void OnEntry(const NInstLog::SEntry& entry) override { AppendEntry(entry); }
    CFileSpec GetLogFileSpec(const NInstLog::UnitConfigPtr& unit) const override;
    // Nothing to do: the file is the export.
    void ExportToFile(const CFileSpec& /*spec*/) override {}
    NInstLog::CIterator CreateIterator(int maxCount, const NInstLog::SFilter& filter) override;
    // Appends the entry as one record, then prunes. A record that cannot be written whole is cut
    // off again; an append that fails is told once in the application log until one succeeds.
    void AppendEntry(const NInstLog::SEntry& entry) override;
    NInstLog::CObserver* AsObserver() override { return this; }

    // One record of the current version; whether the stream is still good.
    static bool WriteRecord(std::ostream& os, WORD category, const CDateTime& time, const CStr& text);
    // At most once a day: the file without outdated entries, replacing the old one only once the
    // new one is complete on disk. A file that is there but cannot be read is left alone; from a
    // record that cannot be read on, the file is kept byte for byte.
    void PruneOldEntries();

    const CFileSpec& GetFileSpec() const { return m_file; }

private:
    bool WriteAppended(const NInstLog::SEntry& entry);
    void ReportAppendFailure(int error);

    std::weak_ptr<NInstLog::CConfig> m_config;
    CFileSpec m_file;
    // The file's framing from the last read, so that a refill parses only what was appended.
    std::shared_ptr<NInstLog::CLogIndex> m_index;
    bool m_appendFailureReported = false;
};

std::shared_ptr<NInstLog::CData> CreateInstLogFile(const std::shared_ptr<NInstLog::CConfig>& config);
