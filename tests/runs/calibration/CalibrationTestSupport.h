#pragma once
// The calibration windows over a unit started as the program starts it (the in-process simulated
// unit): the unit's calibration system, the simulated unit's calibration block and the texts of
// the unit's event-log entries.
#include "../EventLogFollower.h"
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
    void RecordLog() { m_follower.Follow(Unit()->GetSharedLog()); }
    // The texts of the entries recorded, oldest first.
    const std::vector<std::u16string>& LogTexts() const { return m_follower.texts; }
    int CountLog(const CStr& text) const { return m_follower.Count(text); }
    // Whether a shown message contains the part.
    bool Shown(const CStr& part) const {
        for (const auto& [kind, text] : messages.shown)
            if (text.Find(part) >= 0)
                return true;
        return false;
    }

private:
    NRunsTest::CEventLogFollower m_follower;
};

} // namespace NCalTest
