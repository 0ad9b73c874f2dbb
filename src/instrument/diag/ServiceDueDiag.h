#pragma once
// Days left until a part of the unit is due for service: a cycle of days from the unit's settings,
// counted from the last reset. The state lives in the unit's INI section, so nothing of it is in
// the diagnostics record; every read of the record reloads it. An hourly timer keeps the count
// current.
#include "core/runtime/TimeOneShot.h"
#include "instrument/diag/DiagData.h"

#include <ctime>
#include <memory>

class CInstConfigBase;

class CServiceDueDiag : public CDiagData::CDiag, public CTimeOneShotEvH {
public:
    static constexpr DWORD kRecomputeMs = 3'600'000;
    static constexpr UINT kIdsAskReset = 2940;
    static constexpr UINT kIdsOverdue = 2946;

    CServiceDueDiag(std::shared_ptr<CInstConfigBase> config, int maxCycleDays, const CStr& title,
                    const CStr& overdueFormat, const CStr& cycleKey, const CStr& resetKey);
    ~CServiceDueDiag() override;

    int GetWidth() const override { return 140; }
    int GetHeight() const override { return 90; }
    void Draw(const RECT& rect, CDC* dc) override;
    bool Reset(bool ask) override;
    // Only in service mode.
    bool CanReset() const override;

    // Reloads the cycle and the reset time from the unit's section (a missing reset time becomes
    // now and is written) and recomputes.
    void Clear() override;
    std::size_t GetSize() const override { return 1; }
    void OnTimeOut() override { Recompute(); }
    void Recompute();

    bool IsValid() const { return m_valid != 0; }
    int GetDaysLeft() const { return m_daysLeft; }
    float GetCycleDays() const { return m_cycleDays; }
    std::time_t GetResetTime() const { return m_resetTime; }
    // The days left: rounded half up, then cut toward zero.
    static int DaysLeft(double cycleDays, std::time_t resetTime, std::time_t now);
    // The text's leading integer, as the C library reads one; 0 when it has none.
    static long long LeadingInteger(const CStr& text);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CTimeOneShot m_timer;
    BYTE m_valid = 0;
    int m_daysLeft = 0;
    float m_cycleDays = 0;
    std::time_t m_resetTime = 0;
    std::shared_ptr<CInstConfigBase> m_config;
    int m_maxCycleDays;
    CStr m_title;
    CStr m_overdueFormat;
    CStr m_cycleKey;
    CStr m_resetKey;
};
