#include "instrument/InstInitScrMon.h"

namespace {

constexpr std::int8_t kIdle = 0;
constexpr std::int8_t kHalted = 3;
constexpr std::int8_t kStoppedState = 4;

} // namespace

CInstInitScrMon::CInstInitScrMon(std::function<void()> complete, CScrCommTransport* lowPressure,
                                 CScrCommTransport* highPressure)
    : m_complete(std::move(complete)) {
    // Registering replays the channel's current run state at once, so both exist first.
    m_low = std::make_unique<CObserver>(*this, lowPressure);
    m_high = std::make_unique<CObserver>(*this, highPressure);
    m_low->Register();
    m_high->Register();
}

CInstInitScrMon::~CInstInitScrMon() {
    m_low.reset();
    m_high.reset();
}

void CInstInitScrMon::CObserver::OnRunState(std::int8_t state) {
    if (state == kIdle) {
        done = true;
    } else if (state == kHalted || state == kStoppedState) {
        if (CScrCommTransport* channel = GetChannel())
            channel->SendAbort();
        done = true;
    }
    m_owner.CheckDone();
}

// Completing may delete this monitor: nothing of it is used afterwards.
void CInstInitScrMon::CheckDone() {
    if (m_completed || !m_low || !m_high || !m_low->done || !m_high->done)
        return;
    m_completed = true;
    const std::function<void()> complete = m_complete;
    if (complete)
        complete();
}
