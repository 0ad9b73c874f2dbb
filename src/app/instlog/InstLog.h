#pragma once
// A unit's event log: entries made here go to every observer, the stored data first among them,
// and reading goes to the stored data.
#include "app/instlog/InstLogBase.h"

#include <set>

class CInstLog : public NInstLog::CInstLogBase {
public:
    // When the configuration has its data, the data observes the log and names its file.
    explicit CInstLog(const NInstLog::ConfigPtr& config);
    // Observers are not told.
    ~CInstLog() override;
    CInstLog(const CInstLog&) = delete;
    CInstLog& operator=(const CInstLog&) = delete;

    void AddFormattedEntry(const NInstLog::EventDescPtr& desc, const CDateTime& time,
                           const std::vector<double>& arguments, int flag) override;
    void AddEntry(int category, const CDateTime& time, const CStr& text, int flag) override;
    // Empty without stored data.
    NInstLog::CIterator CreateIterator(int maxCount, const NInstLog::SFilter& filter) override;
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>& out) override;
    void AddObserver(NInstLog::CObserver* observer) override;
    void RemoveObserver(NInstLog::CObserver* observer) override;

    // The view factory's window for the kind, or null when there is no factory.
    CWnd* CreateView(CWnd* parent, RECT rectangle, int kind);
    void ExportToFile(const CFileSpec& spec);
    const CFileSpec& GetLogFileSpec() const { return m_logFile; }

private:
    struct SShared {
        NInstLog::ConfigPtr config;
        std::set<NInstLog::CObserver*> observers;
    };

    void NotifyObservers(const NInstLog::SEntry& entry);

    std::unique_ptr<SShared> m_shared;
    CFileSpec m_logFile;
};
