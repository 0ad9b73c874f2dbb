#pragma once
// Follows a unit's event log for a test: the texts of the entries written while it follows,
// oldest first. It stops following when it goes.
#include "app/instlog/InstLog.h"
#include "core/text/Str.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NRunsTest {

class CEventLogFollower : public NInstLog::CObserver {
public:
    CEventLogFollower() = default;
    CEventLogFollower(const CEventLogFollower&) = delete;
    CEventLogFollower& operator=(const CEventLogFollower&) = delete;
    ~CEventLogFollower() override { Stop(); }

    // Follows the log (none: nothing) from now on, instead of the one followed before.
    void Follow(std::shared_ptr<CInstLog> log) {
        Stop();
        m_log = std::move(log);
        if (m_log)
            m_log->AddObserver(this);
    }
    // Lets go of the log; the texts recorded stay.
    void Stop() {
        if (m_log)
            m_log->RemoveObserver(this);
        m_log.reset();
    }
    void OnEntry(const NInstLog::SEntry& entry) override { texts.push_back(entry.text.Value()); }

    // The entries of exactly that text.
    int Count(const CStr& text) const {
        int count = 0;
        for (const std::u16string& entry : texts)
            count += entry == text.Value() ? 1 : 0;
        return count;
    }

    std::vector<std::u16string> texts;

private:
    std::shared_ptr<CInstLog> m_log;
};

} // namespace NRunsTest
