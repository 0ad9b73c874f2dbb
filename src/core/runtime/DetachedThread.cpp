/*
 * Runs a worker object on a detached std::thread, and builds a mutex and a counting semaphore from
 * std::mutex and std::condition_variable. Start creates the thread while holding the control's
 * section; ThreadProc waits there until the state leaves 0, then goes through Run and OnExit and
 * deletes the object. Thread ids tie the parts together: a mutex stores its owner's id, and a
 * per-thread list of held mutexes lets a thread that ends release what it still holds.
 */
#include "core/runtime/DetachedThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace NThread {

struct SThreadControl {
    CDetachedThread* owner;
    std::atomic<LONG> references{1};
    bool hasThread = false;
    LONG state = 0;
    DWORD threadId = 0;
    int priority = 0;
    int exitCode = -1;
    // Guards start-up and the state; the created thread waits on `resumed` until it may run.
    mutable std::mutex section;
    std::condition_variable resumed;
};

struct SMutexState {
    std::mutex lock;
    std::condition_variable released;
    DWORD owner = 0;
    bool abandoned = false;
};

struct SSemaphoreState {
    std::mutex lock;
    std::condition_variable signalled;
    LONG count = 0;
    LONG maximum = 0;
};

namespace {

constexpr LONG kMaxSemaphoreCount = 2147483647;

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId() {
    DWORD id = g_nextThreadId.fetch_add(1);
    // The counter can wrap to 0, which is skipped because 0 marks a free mutex and a thread that
    // has no id yet.
    while (id == 0)
        id = g_nextThreadId.fetch_add(1);
    return id;
}

// The mutexes the calling thread holds. When the thread ends still holding one, the mutex is freed
// and marked abandoned, so that the next owner learns that what it guards may be half changed.
class CHeldMutexes {
public:
    // Runs at thread end because the list is thread-local. Mutexes already destroyed are skipped
    // through their weak pointers; locking one keeps its state alive during the release.
    ~CHeldMutexes() {
        for (const std::weak_ptr<SMutexState>& weak : m_held) {
            const std::shared_ptr<SMutexState> state = weak.lock();
            if (!state)
                continue;
            std::lock_guard guard(state->lock);
            if (state->owner != m_threadId)
                continue;
            state->owner = 0;
            state->abandoned = true;
            state->released.notify_one();
        }
    }

    void Add(const std::shared_ptr<SMutexState>& state) {
        m_threadId = CurrentThreadId();
        m_held.push_back(state);
    }

    void Remove(const SMutexState* state) {
        std::erase_if(m_held, [state](const std::weak_ptr<SMutexState>& weak) {
            const std::shared_ptr<SMutexState> held = weak.lock();
            return !held || held.get() == state;
        });
    }

private:
    DWORD m_threadId = 0;
    std::vector<std::weak_ptr<SMutexState>> m_held;
};

thread_local CHeldMutexes t_heldMutexes;

} // namespace

DWORD CurrentThreadId() {
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}

int PriorityFromCode(int priorityCode) {
    switch (priorityCode) {
    case 0:
        return -2;
    case 1:
        return -1;
    case 3:
        return 1;
    case 4:
        return 2;
    default:
        return 0;
    }
}

// ---- CDetachedThread ----

CDetachedThread::CDetachedThread() : m_control(std::make_unique<SThreadControl>()) {
    m_control->owner = this;
}

CDetachedThread::~CDetachedThread() = default;

int CDetachedThread::Start(int priorityCode, unsigned /*stackSize*/) {
    SThreadControl& control = *m_control;
    std::lock_guard guard(control.section);
    // A second thread on the same object would delete it twice.
    if (control.hasThread)
        return TR_NO_HANDLE;
    // The id is set before the thread exists, so that ThreadProc finds it ready. A failed creation
    // resets it and leaves hasThread false, so Start may be called again.
    control.threadId = NewThreadId();
    try {
        std::thread(&CDetachedThread::ThreadProc, this).detach();
    } catch (const std::system_error&) {
        control.threadId = 0;
        return TR_NO_HANDLE;
    }
    control.hasThread = true;
    ResumeLocked(priorityCode);
    return TR_DONE;
}

bool CDetachedThread::SetPriorityAndResume(int priorityCode) {
    std::lock_guard guard(m_control->section);
    if (!m_control->hasThread)
        return false;
    ResumeLocked(priorityCode);
    return true;
}

void CDetachedThread::ResumeLocked(int priorityCode) {
    SThreadControl& control = *m_control;
    control.priority = PriorityFromCode(priorityCode);
    // Only 0 moves to 1: a later call changes the recorded priority but cannot take a finished
    // thread (3) back to running.
    if (control.state == 0)
        control.state = 1;
    control.resumed.notify_all();
}

LONG CDetachedThread::GetState() const {
    std::lock_guard guard(m_control->section);
    return m_control->state;
}

DWORD CDetachedThread::GetThreadId() const {
    std::lock_guard guard(m_control->section);
    return m_control->threadId;
}

int CDetachedThread::GetPriority() const {
    std::lock_guard guard(m_control->section);
    return m_control->priority;
}

int CDetachedThread::GetExitCode() const {
    return m_control->exitCode;
}

void CDetachedThread::ThreadProc(CDetachedThread* self) {
    SThreadControl& control = *self->m_control;
    LONG state = 0;
    {
        // Created suspended: the thread runs once Start has resumed it.
        std::unique_lock lock(control.section);
        // The predicate lets the thread go straight on if it was resumed before the wait began,
        // and sends it back to sleep after a spurious wakeup.
        control.resumed.wait(lock, [&control] { return control.state != 0; });
        // Takes over the id that Start assigned, so CurrentThreadId inside Run equals GetThreadId.
        t_threadId = control.threadId;
        state = control.state;
    }
    int result = -1;
    if (state != 3) {
        try {
            result = self->Run();
        } catch (...) {
            result = -1;
        }
    }
    control.exitCode = result;
    // An exception leaving a thread function would end the program through std::terminate, so
    // those of OnExit are swallowed, as Run's are.
    try {
        self->OnExit();
    } catch (...) {
    }
    {
        std::lock_guard guard(control.section);
        control.state = 3;
    }
    // The guard's scope has to end before this: the section lives in the object, and destroying a
    // locked mutex is undefined. The count starts at 1, so this drop reaches 0 and deletes the
    // object.
    if (control.references.fetch_sub(1) == 1)
        delete self;
}

// ---- CThreadMutex ----

CThreadMutex::CThreadMutex() : m_state(std::make_shared<SMutexState>()) {}

CThreadMutex::~CThreadMutex() = default;

int CThreadMutex::Lock(DWORD ms) {
    if (!m_state)
        return TR_NO_HANDLE;
    SMutexState& state = *m_state;
    const DWORD me = CurrentThreadId();
    std::unique_lock lock(state.lock);
    // Tested before the wait, since a thread waiting for itself with kInfinite would never wake.
    if (state.owner == me)
        return TR_HELD;
    const auto isFree = [&state] { return state.owner == 0; };
    if (ms == kInfinite)
        state.released.wait(lock, isFree);
    else if (!state.released.wait_for(lock, std::chrono::milliseconds(ms), isFree))
        return TR_TIMEOUT;
    state.owner = me;
    // The mark is reported once: the next owner gets TR_ABANDONED, the one after it TR_DONE.
    const bool abandoned = state.abandoned;
    state.abandoned = false;
    t_heldMutexes.Add(m_state);
    return abandoned ? TR_ABANDONED : TR_DONE;
}

int CThreadMutex::Unlock() {
    if (!m_state)
        return TR_NO_HANDLE;
    SMutexState& state = *m_state;
    {
        std::lock_guard guard(state.lock);
        if (state.owner != CurrentThreadId())
            return TR_FAILED;
        state.owner = 0;
        state.released.notify_one();
    }
    t_heldMutexes.Remove(&state);
    return TR_DONE;
}

DWORD CThreadMutex::GetOwner() const {
    if (!m_state)
        return 0;
    std::lock_guard guard(m_state->lock);
    return m_state->owner;
}

// ---- CMutexLock ----

CMutexLock::CMutexLock(CThreadMutex& mutex) : m_mutex(mutex), m_result(mutex.Lock(kInfinite)) {
    // TR_HELD leaves m_held false, so an inner lock on a mutex this thread already holds does not
    // release it early; the outer one does that.
    m_held = m_result == TR_DONE || m_result == TR_ABANDONED;
}

CMutexLock::~CMutexLock() {
    Unlock();
}

void CMutexLock::Unlock() {
    if (!m_held)
        return;
    m_held = false;
    m_mutex.Unlock();
}

// ---- CThreadSemaphore ----

CThreadSemaphore::CThreadSemaphore(LONG initialCount, LONG maximumCount) {
    const LONG maximum = maximumCount == 0 ? kMaxSemaphoreCount : maximumCount;
    // Rejected counts leave m_state null, as (3, 2) does; (1, 0) gives a count of 1 with a maximum
    // of 2147483647.
    if (maximum < 0 || initialCount < 0 || initialCount > maximum)
        return;
    m_state = std::make_unique<SSemaphoreState>();
    m_state->count = initialCount;
    m_state->maximum = maximum;
}

CThreadSemaphore::~CThreadSemaphore() = default;

int CThreadSemaphore::Wait(DWORD ms) {
    if (!m_state)
        return TR_NO_HANDLE;
    SSemaphoreState& state = *m_state;
    std::unique_lock lock(state.lock);
    const auto hasCount = [&state] { return state.count > 0; };
    if (ms == kInfinite)
        state.signalled.wait(lock, hasCount);
    else if (!state.signalled.wait_for(lock, std::chrono::milliseconds(ms), hasCount))
        return TR_SEM_TIMEOUT;
    // Taken under the same lock as the test, so two woken threads cannot take one count.
    --state.count;
    return TR_DONE;
}

int CThreadSemaphore::Release() {
    if (!m_state)
        return TR_NO_HANDLE;
    SSemaphoreState& state = *m_state;
    std::lock_guard guard(state.lock);
    // At the maximum the count stays as it is: with maximum 2 and count 2, the answer is
    // TR_TIMEOUT and no waiter is woken.
    if (state.count >= state.maximum)
        return TR_TIMEOUT;
    ++state.count;
    state.signalled.notify_one();
    return TR_DONE;
}

} // namespace NThread
