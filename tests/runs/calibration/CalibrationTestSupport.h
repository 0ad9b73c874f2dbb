#pragma once
// The calibration windows over a unit started as the program starts it (the in-process simulated
// unit): the unit's calibration system, the simulated unit's calibration block and the texts of
// the unit's event-log entries.
#include "../service/ServiceTestSupport.h"

#include "app/instlog/InstLog.h"
#include "instrument/cal/CalSystem.h"

#include <string>
#include <vector>

namespace NCalTest {

class CCalibrationTest : public NServiceTest::CServiceTest {
protected:
    static CCalSystem& Cal() { return *Unit()->GetCalSystem(); }
    // Entries written to the unit's event log from now on.
    void RecordLog() {
        m_log = Unit()->GetSharedLog();
        if (m_log)
            m_log->AddObserver(&m_recorder);
    }
    ~CCalibrationTest() override {
        if (m_log)
            m_log->RemoveObserver(&m_recorder);
    }
    // The texts of the entries recorded, oldest first.
    const std::vector<std::u16string>& LogTexts() const { return m_recorder.texts; }
    int CountLog(const CStr& text) const {
        int count = 0;
        for (const std::u16string& entry : LogTexts())
            count += entry == text.Value() ? 1 : 0;
        return count;
    }
    // Whether a shown message contains the part.
    bool Shown(const CStr& part) const {
        for (const auto& [kind, text] : messages.shown)
            if (text.Find(part) >= 0)
                return true;
        return false;
    }

private:
    struct SRecorder : NInstLog::CObserver {
        void OnEntry(const NInstLog::SEntry& entry) override { texts.push_back(entry.text.Value()); }
        std::vector<std::u16string> texts;
    };
    std::shared_ptr<CInstLog> m_log;
    SRecorder m_recorder;
};

} // namespace NCalTest
