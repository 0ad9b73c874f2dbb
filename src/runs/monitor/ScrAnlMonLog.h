#pragma once
// Follows the unit's log records during a run, so that the run is wound down only after the last
// record announced before its end has reached the sample logs. The unit numbers its records
// 16-bit, wrapping from 65535 to 0; "arrived" means received at or past announced in that circle.
#include "link/ScrCommTransport.h"

#include <iosfwd>

class CScrAnlMon;

class CScrAnlMonLog : public CScrDataNotify {
public:
    static constexpr WORD kVersion = 1;
    static constexpr UINT kSavedSize = 6;
    enum EMode : int { kIdle = 0, kFollowing = 1, kFinal = 2 };

    CScrAnlMonLog(CScrCommTransport* transport, CScrAnlMon& mon);

    // The unit's log range: `end` is the number its next record will get.
    void OnRange(WORD first, WORD end) override;
    void OnRecordNumber(WORD number) override;

    // Joins the channel (again) and follows the run from the unit's current log range on.
    void Follow();
    // The final part: ends at once (detaching the sample logs and counting down) when the last
    // announced record has arrived; otherwise when it arrives.
    void BeginFinal();
    // Ends the final part without waiting further.
    void Abandon();
    bool HasArrived() const;

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    WORD GetAnnounced() const { return m_announced; }
    WORD GetReceived() const { return m_received; }

    void Save(std::ostream& os) const;
    bool Load(std::istream& is);

private:
    void End();

    CScrAnlMon& m_mon;
    WORD m_announced = 0;
    WORD m_received = 0;
    int m_mode = kIdle;
};
