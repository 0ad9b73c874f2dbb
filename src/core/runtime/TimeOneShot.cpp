#include "core/runtime/TimeOneShot.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <cstdint>

namespace {

// The process-wide timer list: its head is the timer with the earliest deadline.
CTimeOneShot* g_head = nullptr;
bool g_threadTimerStarted = false;

constexpr UINT kTickMs = 100;

// Deadlines are compared by signed difference so that the order survives the wrap of the tick count.
bool IsEarlier(DWORD a, DWORD b) {
    return static_cast<std::int32_t>(a - b) < 0;
}

void OnThreadTimer(HWND, UINT, UINT_PTR, DWORD) {
    CTimeOneShot::ProcessExpired();
}

} // namespace

CTimeOneShot::CTimeOneShot() {
    EnsureThreadTimer();
}

CTimeOneShot::~CTimeOneShot() {
    Unlink();
}

void CTimeOneShot::EnsureThreadTimer() {
    if (g_threadTimerStarted)
        return;
    g_threadTimerStarted = true;
    SetTimer(nullptr, 0, kTickMs, &OnThreadTimer);
}

CTimeOneShotEvH* CTimeOneShot::SetEventHandler(CTimeOneShotEvH* client) {
    m_client = client;
    return client;
}

void CTimeOneShot::Unlink() {
    m_state = 0;
    if (m_prev)
        m_prev->m_next = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    if (g_head == this)
        g_head = m_next;
    m_prev = nullptr;
    m_next = nullptr;
}

void CTimeOneShot::Start(DWORD ms) {
    Unlink();
    m_state = 1;
    m_duration = ms;
    m_stopwatch.Start();
    m_deadline = GetTickCount() + ms;

    // In front of the first timer that is not earlier: equal deadlines go before those listed.
    CTimeOneShot* prev = nullptr;
    CTimeOneShot* next = g_head;
    while (next && IsEarlier(next->m_deadline, m_deadline)) {
        prev = next;
        next = next->m_next;
    }
    m_prev = prev;
    m_next = next;
    if (next)
        next->m_prev = this;
    if (prev)
        prev->m_next = this;
    else
        g_head = this;
}

void CTimeOneShot::Stop() {
    Unlink();
}

void CTimeOneShot::Expire() {
    Unlink();
    if (m_client)
        m_client->OnTimeOut();
}

void CTimeOneShot::ProcessExpired() {
    const DWORD now = GetTickCount();
    // The head is read afresh every time: a client may stop, start or destroy any timer.
    while (g_head && !IsEarlier(now, g_head->m_deadline))
        g_head->Expire();
}
