/*
 * Counts the days left in a service cycle and draws them, or a bold overdue notice once the count
 * is negative. Clear loads the cycle length and reset time from the unit's settings and ends in
 * Recompute, which the timer and Reset also use: it derives the count, sets the timer again and
 * notifies when the count changes. Without a config Clear and Reset do nothing, and until the
 * first Recompute Draw paints just the frame.
 */
#include "instrument/diag/ServiceDueDiag.h"

#include "app/ProgramFile.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/IniFile.h"
#include "instrument/InstConfigBase.h"
#include "instrument/UnitMenuHost.h"
#include "platform/runtime/Clock.h"
#include "platform/window/WinConst.h"

#include <boost/format.hpp>

#include <climits>
#include <cstdint>
#include <string>

namespace {

CStr Number(long long value) {
    std::u16string text;
    for (char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    return CStr(text);
}

} // namespace

CServiceDueDiag::CServiceDueDiag(std::shared_ptr<CInstConfigBase> config, int maxCycleDays, const CStr& title,
                                 const CStr& overdueFormat, const CStr& cycleKey, const CStr& resetKey)
    : m_config(std::move(config)), m_maxCycleDays(maxCycleDays), m_title(title),
      m_overdueFormat(overdueFormat), m_cycleKey(cycleKey), m_resetKey(resetKey) {
    m_timer.SetEventHandler(this);
}

CServiceDueDiag::~CServiceDueDiag() {
    m_timer.Stop();
}

long long CServiceDueDiag::LeadingInteger(const CStr& text) {
    const std::u16string& s = text.Value();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    long long value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        // Stops before the next digit could overflow: past this test, ten times the value plus 9
        // still fits. Longer numbers saturate at the limit of their sign.
        if (value > (LLONG_MAX - 9) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + (s[i] - u'0');
    }
    return negative ? -value : value;
}

int CServiceDueDiag::DaysLeft(double cycleDays, std::time_t resetTime, std::time_t now) {
    const double seconds = static_cast<double>(now - resetTime);
    // With a 30-day cycle, 29.4 days after the reset 0.6 + 0.5 = 1.1 gives 1. At 31.4 days -1.4 +
    // 0.5 = -0.9 gives 0, so the count turns negative only from 1.5 days past the cycle.
    return static_cast<int>(cycleDays - seconds / 86400.0 + 0.5);
}

void CServiceDueDiag::Clear() {
    if (!m_config)
        return;
    // Every read of the record comes here for each item: the settings file is named once, and the
    // reset time is written back only when the file does not hold it as written already.
    CIniFile ini(GetProgramIniSpec());
    CStr text;
    m_config->ReadUnitString(m_cycleKey, text, Number(m_maxCycleDays), &ini);
    long long cycle = LeadingInteger(text);
    // Text without a number reads as 0 and falls back to the maximum here, as do negative and too
    // large cycles.
    if (cycle < 1 || cycle > m_maxCycleDays)
        cycle = m_maxCycleDays;
    m_cycleDays = static_cast<float>(cycle);
    CStr stored;
    m_config->ReadUnitString(m_resetKey, stored, CStr(), &ini, true);
    // A missing or empty key is created with now.
    text = stored.IsEmpty() ? Number(NPlatform::CurrentClock().Now()) : stored;
    // The stored time is a 32-bit count of seconds.
    m_resetTime = static_cast<std::time_t>(static_cast<std::int32_t>(LeadingInteger(text)));
    // Comparing the texts also normalizes the key: a stored "12x" reads as 12 and is rewritten as
    // "12".
    const CStr written = Number(m_resetTime);
    if (stored != written)
        m_config->WriteUnitString(m_resetKey, written, &ini);
    Recompute();
}

void CServiceDueDiag::Recompute() {
    // The timer is set before the early return below, or an unchanged count would end the hourly
    // updates.
    m_timer.Stop();
    m_timer.Start(kRecomputeMs);
    const int days = DaysLeft(m_cycleDays, m_resetTime, NPlatform::CurrentClock().Now());
    // The first result is announced even when it equals the initial 0.
    if (m_valid && days == m_daysLeft)
        return;
    m_daysLeft = days;
    m_valid = 1;
    NotifyChanged();
}

bool CServiceDueDiag::Reset(bool ask) {
    if (!m_config)
        return false;
    if (ask && !AskUserYesNoId(kIdsAskReset).IsYes())
        return false;
    m_resetTime = NPlatform::CurrentClock().Now();
    m_config->WriteUnitString(m_resetKey, Number(m_resetTime));
    Recompute();
    return true;
}

bool CServiceDueDiag::CanReset() const {
    return CUnitMenuHost::IsServiceMode();
}

// Takes nothing from the stream, matching WriteBody, which puts nothing in it; reading just
// triggers the reload.
WORD CServiceDueDiag::ReadBody(std::istream& /*is*/) {
    Clear();
    return 1;
}

WORD CServiceDueDiag::WriteBody(std::ostream& /*os*/) {
    return 1;
}

void CServiceDueDiag::Draw(const RECT& rect, CDC* dc) {
    DrawFrame(rect, dc);
    if (!m_valid)
        return;
    const bool overdue = m_daysLeft < 0;
    const CStr title = overdue ? CStr(FormatFromString(m_overdueFormat) % -m_daysLeft) : m_title;
    RECT titleBox{};
    RECT valueBox{};
    LayoutTitle(title, rect, dc, titleBox, valueBox);
    DrawTextIn(dc, title, titleBox, FW_NORMAL, 12, RGB(0, 0, 0), DT_WORDBREAK | DT_VCENTER);
    const UINT format = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
    if (overdue)
        DrawTextIn(dc, CStr(kIdsOverdue), valueBox, FW_BOLD, 20, kOverdueColour, format);
    else
        DrawTextIn(dc, Number(m_daysLeft), valueBox, FW_NORMAL, 32, kValueColour, format);
}
