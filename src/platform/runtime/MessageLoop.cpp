#include "platform/runtime/MessageLoop.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/LoopHost.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

namespace NPlatform {
namespace {

// Windows refuses posts beyond this many waiting messages; a runaway poster then loses
// messages instead of exhausting memory.
constexpr std::size_t kQueueLimit = 10000;
constexpr std::size_t kPumpLimit = 100000;
constexpr LONG kIdleLimit = 100000;
constexpr UINT kMinimumElapse = 10;
// Due times are compared by signed 32-bit difference, which holds for periods below 2^31 ms.
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

struct SPosted {
    HWND target;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// The live targets and the posted messages share one lock: a post either lands before the
// target dies (and is dropped with it) or sees that it is gone.
class CPostedQueue {
public:
    void Register(CMsgTarget* target) {
        std::lock_guard lock(m_mutex);
        m_live.insert(target);
    }

    void Unregister(CMsgTarget* target) {
        std::lock_guard lock(m_mutex);
        m_live.erase(target);
        std::erase_if(m_queue, [target](const SPosted& m) { return m.target == target; });
    }

    bool IsLive(CMsgTarget* target) {
        std::lock_guard lock(m_mutex);
        return m_live.contains(target);
    }

    bool Post(const SPosted& message) {
        std::lock_guard lock(m_mutex);
        if (!m_live.contains(message.target) || m_queue.size() >= kQueueLimit)
            return false;
        m_queue.push_back(message);
        if (m_host && !m_wakePending) {
            m_wakePending = true;
            m_host->Wake();
        }
        return true;
    }

    std::optional<SPosted> Pop() {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return std::nullopt;
        SPosted message = m_queue.front();
        m_queue.pop_front();
        return message;
    }

    bool Empty() {
        std::lock_guard lock(m_mutex);
        return m_queue.empty();
    }

    // Called as delivery starts: any post from now on needs a wake of its own.
    void ClearWakePending() {
        std::lock_guard lock(m_mutex);
        m_wakePending = false;
    }

    void SetHost(ILoopHost* host) {
        std::lock_guard lock(m_mutex);
        m_host = host;
        m_wakePending = false;
        if (m_host && !m_queue.empty()) {
            m_wakePending = true;
            m_host->Wake();
        }
    }

    ILoopHost* Host() {
        std::lock_guard lock(m_mutex);
        return m_host;
    }

private:
    std::mutex m_mutex;
    std::unordered_set<CMsgTarget*> m_live;
    std::deque<SPosted> m_queue;
    ILoopHost* m_host = nullptr;
    bool m_wakePending = false;
};

struct STimer {
    HWND hwnd;
    UINT_PTR id;
    DWORD elapse;
    TIMERPROC proc;
    DWORD due;
};

bool IsDue(DWORD due, DWORD now) {
    return static_cast<std::int32_t>(now - due) >= 0;
}

class CTimerTable {
public:
    UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc, DWORD now) {
        std::lock_guard lock(m_mutex);
        STimer* timer = id != 0 || hwnd ? Find(hwnd, id) : nullptr;
        if (!timer) {
            m_timers.push_back({hwnd, hwnd ? id : NewThreadId(), 0, nullptr, 0});
            timer = &m_timers.back();
        }
        timer->elapse = std::clamp(elapse, kMinimumElapse, kMaximumElapse);
        timer->proc = proc;
        timer->due = now + timer->elapse;
        return timer->id;
    }

    bool Kill(HWND hwnd, UINT_PTR id) {
        std::lock_guard lock(m_mutex);
        return std::erase_if(m_timers, [&](const STimer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
    }

    void KillAll(HWND hwnd) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_timers, [hwnd](const STimer& t) { return t.hwnd == hwnd; });
    }

    // The timers due at `now`, the latest first; ties keep the order of setting.
    std::vector<std::pair<HWND, UINT_PTR>> Due(DWORD now) {
        std::lock_guard lock(m_mutex);
        std::vector<const STimer*> due;
        for (const STimer& t : m_timers) {
            if (IsDue(t.due, now))
                due.push_back(&t);
        }
        std::stable_sort(due.begin(), due.end(),
                         [now](const STimer* a, const STimer* b) { return now - a->due > now - b->due; });
        std::vector<std::pair<HWND, UINT_PTR>> keys;
        for (const STimer* t : due)
            keys.emplace_back(t->hwnd, t->id);
        return keys;
    }

    // Moves a timer that is still set and still due to its next period and hands back what
    // to call. Earlier call-backs of the same pass may have killed or reset it.
    std::optional<STimer> TakeForFiring(HWND hwnd, UINT_PTR id, DWORD now) {
        std::lock_guard lock(m_mutex);
        STimer* timer = Find(hwnd, id);
        if (!timer || !IsDue(timer->due, now))
            return std::nullopt;
        timer->due = now + timer->elapse;
        return *timer;
    }

    // A new clock has its own tick count: every timer starts a fresh period on it.
    void Rebase(DWORD now) {
        std::lock_guard lock(m_mutex);
        for (STimer& t : m_timers)
            t.due = now + t.elapse;
    }

    std::optional<DWORD> TimeToNext(DWORD now) {
        std::lock_guard lock(m_mutex);
        std::optional<DWORD> next;
        for (const STimer& t : m_timers) {
            const DWORD wait = IsDue(t.due, now) ? 0 : t.due - now;
            next = next ? std::min(*next, wait) : wait;
        }
        return next;
    }

private:
    STimer* Find(HWND hwnd, UINT_PTR id) {
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const STimer& t) { return t.hwnd == hwnd && t.id == id; });
        return it == m_timers.end() ? nullptr : &*it;
    }

    UINT_PTR NewThreadId() {
        for (;;) {
            const UINT_PTR id = m_nextThreadId++;
            if (m_nextThreadId == 0)
                m_nextThreadId = 1;
            if (!Find(nullptr, id))
                return id;
        }
    }

    std::mutex m_mutex;
    std::vector<STimer> m_timers;
    UINT_PTR m_nextThreadId = 1;
};

struct SIdleState {
    std::function<BOOL(LONG)> handler;
    LONG count = 0;
    bool open = false;
};

// Process-wide by nature: one queue, one timer table and one idle state for the user-interface
// thread. They are never destroyed, because targets with static storage may outlive them.
CPostedQueue& Queue() {
    static auto* queue = new CPostedQueue;
    return *queue;
}

CTimerTable& Timers() {
    static auto* timers = new CTimerTable;
    return *timers;
}

SIdleState& Idle() {
    static auto* idle = new SIdleState;
    return *idle;
}

void NotifyTimersChanged() {
    if (ILoopHost* host = Queue().Host())
        host->TimersChanged();
}

void Fire(const STimer& timer, DWORD now) {
    const CHandlerScope handling;
    if (timer.proc) {
        timer.proc(timer.hwnd, WM_TIMER, timer.id, now);
        return;
    }
    timer.hwnd->WindowProc(WM_TIMER, timer.id, 0);
}

} // namespace

CMsgTarget::CMsgTarget() {
    Queue().Register(this);
}

CMsgTarget::~CMsgTarget() {
    Queue().Unregister(this);
    Timers().KillAll(this);
}

bool DeliverPosted(std::size_t limit) {
    Queue().ClearWakePending();
    std::size_t delivered = 0;
    while (delivered < limit) {
        std::optional<SPosted> message = Queue().Pop();
        if (!message)
            break;
        ++delivered;
        const CHandlerScope handling;
        message->target->WindowProc(message->msg, message->wParam, message->lParam);
    }
    if (delivered > 0)
        ResetIdle();
    return Queue().Empty();
}

bool HasPostedMessages() {
    return !Queue().Empty();
}

bool PumpMessages() {
    return DeliverPosted(kPumpLimit);
}

int RunDueTimers() {
    const DWORD now = CurrentClock().TickCount();
    int fired = 0;
    for (const auto& [hwnd, id] : Timers().Due(now)) {
        std::optional<STimer> timer = Timers().TakeForFiring(hwnd, id, now);
        if (!timer)
            continue;
        ++fired;
        Fire(*timer, now);
    }
    if (fired > 0)
        ResetIdle();
    return fired;
}

void RebaseTimers() {
    Timers().Rebase(CurrentClock().TickCount());
    NotifyTimersChanged();
}

std::optional<DWORD> TimeToNextTimer() {
    return Timers().TimeToNext(CurrentClock().TickCount());
}

void SetLoopHost(ILoopHost* host) {
    Queue().SetHost(host);
}

void SetIdleHandler(std::function<BOOL(LONG)> handler) {
    Idle().handler = std::move(handler);
}

void ResetIdle() {
    Idle().count = 0;
    Idle().open = true;
}

bool IdleStep() {
    SIdleState& idle = Idle();
    if (!idle.open || !idle.handler)
        return false;
    // The handler may replace itself, or run a modal loop that idles again underneath.
    const std::function<BOOL(LONG)> handler = idle.handler;
    const LONG count = idle.count++;
    const bool more = handler(count) != FALSE;
    idle.open = more;
    return more;
}

LONG RunIdle() {
    ResetIdle();
    LONG calls = 0;
    while (calls < kIdleLimit && Idle().handler) {
        ++calls;
        if (!IdleStep())
            break;
    }
    return calls;
}

} // namespace NPlatform

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd)
        return FALSE;
    return NPlatform::Queue().Post({hWnd, msg, wParam, lParam}) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd || !NPlatform::Queue().IsLive(hWnd))
        return 0;
    const NPlatform::CHandlerScope handling;
    return hWnd->WindowProc(msg, wParam, lParam);
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (!hWnd && !proc)
        return 0;
    if (hWnd && !NPlatform::Queue().IsLive(hWnd))
        return 0;
    const DWORD now = NPlatform::CurrentClock().TickCount();
    UINT_PTR result = NPlatform::Timers().Set(hWnd, id, elapseMs, proc, now);
    NPlatform::NotifyTimersChanged();
    // Success must read as non-zero, even for a window timer numbered 0.
    return hWnd && result == 0 ? 1 : result;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
    const bool killed = NPlatform::Timers().Kill(hWnd, id);
    if (killed)
        NPlatform::NotifyTimersChanged();
    return killed ? TRUE : FALSE;
}
