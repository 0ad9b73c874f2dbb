#pragma once
// The base of the program's worker threads and the small synchronisation wrappers with which a
// worker and the user-interface thread exchange jobs. Every result is a small code; nothing throws.
#include "platform/runtime/WinTypes.h"

#include <memory>

namespace NThread {

enum EThreadResult : int {
    TR_DONE = 0,        // locked, signalled, released, started
    TR_NO_HANDLE = 1,   // the object could not be made, or the thread could not be created
    TR_HELD = 2,        // the mutex is already held by the calling thread; for Start: resuming failed
    TR_SEM_TIMEOUT = 3, // semaphore wait timed out
    TR_TIMEOUT = 4,     // mutex wait timed out; semaphore released beyond its maximum count
    TR_FAILED = 5,      // any other failure
    // The caller now holds the mutex, but its previous owner ended without releasing it: what the
    // mutex guards may be half changed.
    TR_ABANDONED = 6,
};

constexpr DWORD kInfinite = 0xFFFFFFFF;

struct SThreadControl;
struct SMutexState;
struct SSemaphoreState;

// A small number naming the calling thread for as long as it lives; never 0.
DWORD CurrentThreadId();

// The relative priority a priority code asks for: 0 lowest (-2), 1 below normal (-1), 3 above
// normal (+1), 4 highest (+2), anything else normal (0).
int PriorityFromCode(int priorityCode);

// A worker thread. A derived class supplies Run and starts the thread once; from then on the
// thread owns the object and deletes it when Run and OnExit are over. An object whose Start failed
// stays with its creator.
class CDetachedThread {
public:
    CDetachedThread();
    virtual ~CDetachedThread();
    CDetachedThread(const CDetachedThread&) = delete;
    CDetachedThread& operator=(const CDetachedThread&) = delete;

    // 0 started, 1 the thread could not be created, 2 it could not be resumed. The stack size is
    // accepted for the callers' sake: threads get the system's default stack, which is no smaller
    // than any size in use.
    int Start(int priorityCode, unsigned stackSize = 0);
    // Records the priority and lets the created thread run; false when there is no thread.
    bool SetPriorityAndResume(int priorityCode);

    // The thread body; its result is the thread's exit code.
    virtual int Run() = 0;
    // Called after Run, whatever Run did.
    virtual void OnExit() {}

    // 0 made, 1 running, 3 finished.
    LONG GetState() const;
    DWORD GetThreadId() const;
    // The relative priority recorded by SetPriorityAndResume. Threads run at the normal priority:
    // raising one needs privileges a desktop program does not have, and lowering one gains nothing.
    int GetPriority() const;

protected:
    // Run's result, or -1 when Run threw or was skipped; valid from OnExit on.
    int GetExitCode() const;

private:
    static void ThreadProc(CDetachedThread* self);
    void ResumeLocked(int priorityCode);

    std::unique_ptr<SThreadControl> m_control;
};

class CThreadMutex {
public:
    CThreadMutex();
    ~CThreadMutex();
    CThreadMutex(const CThreadMutex&) = delete;
    CThreadMutex& operator=(const CThreadMutex&) = delete;

    // 0 locked; 2 the caller holds it already (no recursive locking, the first lock stays);
    // 4 timed out; 6 locked, but its previous owner ended while holding it; 1 no handle.
    int Lock(DWORD ms = kInfinite);
    // 0 released; 5 when the caller does not hold it; 1 no handle.
    int Unlock();
    // The id of the thread that holds it (CurrentThreadId), 0 when free.
    DWORD GetOwner() const;

private:
    std::shared_ptr<SMutexState> m_state;
};

// Locks a mutex for a scope, without a time limit.
class CMutexLock {
public:
    explicit CMutexLock(CThreadMutex& mutex);
    ~CMutexLock();
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    // Releases the mutex when this lock took it; otherwise (or a second time) nothing.
    void Unlock();
    int GetResult() const { return m_result; }

private:
    CThreadMutex& m_mutex;
    int m_result;
    bool m_held;
};

class CThreadSemaphore {
public:
    // A maximum of 0 means 2147483647. A negative initial count or one above the maximum makes no
    // semaphore: every call then answers 1.
    CThreadSemaphore(LONG initialCount, LONG maximumCount);
    ~CThreadSemaphore();
    CThreadSemaphore(const CThreadSemaphore&) = delete;
    CThreadSemaphore& operator=(const CThreadSemaphore&) = delete;

    // Takes one count, by default waiting without a time limit: 0 signalled, 3 timed out, 1 no handle.
    int Wait(DWORD ms = kInfinite);
    // Gives one count back: 0 done, 4 when the count would pass its maximum, 1 no handle.
    int Release();

private:
    std::unique_ptr<SSemaphoreState> m_state;
};

} // namespace NThread
