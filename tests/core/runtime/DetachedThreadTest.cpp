/*
 * Runs detached workers, the owner-tracking mutex and the counting semaphore on real threads. A
 * started worker deletes itself, so its results leave through a promise that its destructor
 * fulfils, and a test uses the object only up to the Start call. The mutex tests probe ownership
 * from a second thread and join it before they read what it found. The last test combines the
 * three: jobs enter a deque under the mutex, and one semaphore count per job wakes the worker.
 */
#include "core/runtime/DetachedThread.h"

#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace NThread;

namespace {

// What a worker saw, handed back when its thread deletes it.
struct SWorkerReport {
    bool ranOnExit = false;
    int exitCode = 0;
    // The tests expect 1 here and in priorityInRun, so the defaults -1 and 99 make a Run that
    // never filled them in fail the checks.
    LONG stateInRun = -1;
    DWORD idInRun = 0;
    DWORD idRecorded = 0;
    int priorityInRun = 99;
};

class CWorker : public CDetachedThread {
public:
    CWorker(int result, bool throws) : m_result(result), m_throws(throws) {}
    // Destruction comes after Run and OnExit, so the report handed over holds what both recorded.
    // A worker that was never started fulfils the promise too, with nobody waiting on it.
    ~CWorker() override { m_done.set_value(m_report); }

    // Call this before Start, because a started worker may already be deleted when Start returns,
    // and only once, because a promise gives out a single future.
    std::future<SWorkerReport> Done() { return m_done.get_future(); }

    // Everything is recorded before the possible throw, so the report is filled in on both ways
    // out.
    int Run() override {
        m_report.stateInRun = GetState();
        m_report.idInRun = CurrentThreadId();
        m_report.idRecorded = GetThreadId();
        m_report.priorityInRun = GetPriority();
        if (m_throws)
            throw std::runtime_error("worker failed");
        return m_result;
    }

    void OnExit() override {
        m_report.ranOnExit = true;
        // The exit code has to be copied here: once the destructor has run there is no object left
        // to ask.
        m_report.exitCode = GetExitCode();
    }

private:
    int m_result;
    bool m_throws;
    SWorkerReport m_report;
    std::promise<SWorkerReport> m_done;
};

// Tries the lock from a fresh thread, which cannot already own the mutex. A lock it gets is
// released before the thread ends, or the mutex would count as abandoned and change the caller's
// next result. The join orders the write to result before the read.
int LockFromOtherThread(CThreadMutex& mutex, DWORD ms) {
    int result = -1;
    std::thread([&] {
        result = mutex.Lock(ms);
        if (result == TR_DONE || result == TR_ABANDONED)
            mutex.Unlock();
    }).join();
    return result;
}

} // namespace

TEST(DetachedThread, AWorkerRunsOnItsOwnThreadAndDeletesItself) {
    auto* worker = new CWorker(7, false);
    std::future<SWorkerReport> done = worker->Done();
    // Priority code 3 stands for priority 1, the value expected from priorityInRun below.
    ASSERT_EQ(worker->Start(3, 0), TR_DONE);
    const SWorkerReport report = done.get(); // the worker is gone from here on
    EXPECT_EQ(report.stateInRun, 1);
    EXPECT_NE(report.idInRun, CurrentThreadId());
    EXPECT_EQ(report.idInRun, report.idRecorded);
    EXPECT_EQ(report.priorityInRun, 1);
    EXPECT_TRUE(report.ranOnExit);
    EXPECT_EQ(report.exitCode, 7);
}

TEST(DetachedThread, AWorkerThatThrowsEndsWithMinusOneAndStillRunsOnExit) {
    auto* worker = new CWorker(7, true);
    std::future<SWorkerReport> done = worker->Done();
    ASSERT_EQ(worker->Start(2, 64 * 1024), TR_DONE);
    const SWorkerReport report = done.get();
    EXPECT_TRUE(report.ranOnExit);
    // Run throws before it can return the 7 given to the constructor, so the exit code comes from
    // the exception path.
    EXPECT_EQ(report.exitCode, -1);
}

TEST(DetachedThread, PriorityCodes) {
    struct SCase {
        int code;
        int priority;
    };
    // Codes 0 to 4 give the code minus 2, so 3 gives 1. Codes outside that range, here 5, -1 and
    // 100, fall back to 0, the same as code 2.
    const SCase cases[] = {{0, -2}, {1, -1}, {2, 0}, {3, 1}, {4, 2}, {5, 0}, {-1, 0}, {100, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(PriorityFromCode(c.code), c.priority) << "code " << c.code;
}

TEST(DetachedThread, AnUnstartedObjectStaysWithItsCreator) {
    // A stack object works only because it is never started; a started worker would delete itself,
    // and this one did not come from new.
    CWorker worker(0, false);
    EXPECT_EQ(worker.GetState(), 0);
    EXPECT_FALSE(worker.SetPriorityAndResume(2)) << "there is no thread to resume";
    EXPECT_EQ(worker.GetState(), 0);
}

TEST(ThreadMutex, RelockingByTheOwnerGivesTwoAndKeepsTheFirstLock) {
    CThreadMutex mutex;
    EXPECT_EQ(mutex.GetOwner(), 0u);
    EXPECT_EQ(mutex.Lock(), TR_DONE);
    EXPECT_EQ(mutex.Lock(), TR_HELD);
    EXPECT_EQ(mutex.GetOwner(), CurrentThreadId());
    EXPECT_EQ(LockFromOtherThread(mutex, 0), TR_TIMEOUT);
    // One Unlock undoes both Lock calls: TR_HELD adds no nesting count, so the second Unlock finds
    // nothing to release.
    EXPECT_EQ(mutex.Unlock(), TR_DONE);
    EXPECT_EQ(mutex.Unlock(), TR_FAILED) << "no longer held";
    EXPECT_EQ(LockFromOtherThread(mutex, 0), TR_DONE);
}

TEST(ThreadMutex, OnlyTheOwnerCanUnlock) {
    CThreadMutex mutex;
    ASSERT_EQ(mutex.Lock(), TR_DONE);
    int result = -1;
    std::thread([&] { result = mutex.Unlock(); }).join();
    EXPECT_EQ(result, TR_FAILED);
    EXPECT_EQ(mutex.GetOwner(), CurrentThreadId());
    mutex.Unlock();
}

TEST(ThreadMutex, AScopedLockWhoseLockingFailedReleasesNothing) {
    CThreadMutex mutex;
    ASSERT_EQ(mutex.Lock(), TR_DONE);
    {
        CMutexLock lock(mutex);
        // The outer Lock already belongs to this thread, so the guard took nothing. Neither its
        // explicit Unlock nor its destructor may then release the mutex, or the outer section
        // would lose its protection halfway.
        EXPECT_EQ(lock.GetResult(), TR_HELD);
        lock.Unlock();
    }
    EXPECT_EQ(mutex.GetOwner(), CurrentThreadId()) << "the first lock stays held";
    mutex.Unlock();

    {
        CMutexLock lock(mutex);
        EXPECT_EQ(lock.GetResult(), TR_DONE);
        EXPECT_EQ(mutex.GetOwner(), CurrentThreadId());
    }
    EXPECT_EQ(mutex.GetOwner(), 0u) << "released at the end of the scope";
}

TEST(ThreadMutex, AMutexAbandonedByItsOwnerIsReported) {
    CThreadMutex mutex;
    std::thread([&] { EXPECT_EQ(mutex.Lock(), TR_DONE); }).join();
    EXPECT_EQ(mutex.GetOwner(), 0u);

    // TR_ABANDONED still hands over ownership, so the caller has to unlock as after TR_DONE.
    // Taking the mutex also clears the mark, and the next Lock gives TR_DONE.
    EXPECT_EQ(mutex.Lock(), TR_ABANDONED);
    EXPECT_EQ(mutex.GetOwner(), CurrentThreadId());
    EXPECT_EQ(mutex.Unlock(), TR_DONE);
    EXPECT_EQ(mutex.Lock(), TR_DONE) << "reported once";
    mutex.Unlock();
}

TEST(ThreadMutex, AWaiterWakesWhenTheOwnerEndsWithoutReleasing) {
    CThreadMutex mutex;
    // The first semaphore holds the test back until the owner has the mutex; the second keeps the
    // owner alive until the waiter thread has been created.
    CThreadSemaphore locked(0, 1);
    CThreadSemaphore mayEnd(0, 1);
    std::thread owner([&] {
        mutex.Lock();
        locked.Release();
        mayEnd.Wait();
    });
    locked.Wait();
    int result = -1;
    std::thread waiter([&] {
        result = mutex.Lock();
        mutex.Unlock();
    });
    // The waiter may be blocked in Lock by now or not have reached it yet. Either way it must see
    // TR_ABANDONED, so the result does not depend on timing.
    mayEnd.Release();
    owner.join();
    waiter.join();
    EXPECT_EQ(result, TR_ABANDONED);
}

TEST(ThreadMutex, AScopedLockReleasesAnAbandonedMutexItTook) {
    CThreadMutex mutex;
    std::thread([&] { mutex.Lock(); }).join();
    {
        CMutexLock lock(mutex);
        EXPECT_EQ(lock.GetResult(), TR_ABANDONED);
    }
    EXPECT_EQ(mutex.GetOwner(), 0u);
}

TEST(ThreadSemaphore, ReleasingBeyondTheMaximumGivesFour) {
    CThreadSemaphore semaphore(0, 1);
    EXPECT_EQ(semaphore.Release(), TR_DONE);
    // The count already stands at its maximum of 1. The refused Release leaves it there, so
    // exactly one Wait succeeds and the next, with no time to wait, times out.
    EXPECT_EQ(semaphore.Release(), TR_TIMEOUT);
    EXPECT_EQ(semaphore.Wait(), TR_DONE);
    EXPECT_EQ(semaphore.Wait(0), TR_SEM_TIMEOUT);
}

TEST(ThreadSemaphore, AMaximumOfZeroMeansTheLargestCount) {
    // The start value is one below 2147483647, the largest LONG, so one Release fits and the
    // second is refused.
    CThreadSemaphore semaphore(2147483646, 0);
    EXPECT_EQ(semaphore.Release(), TR_DONE);
    EXPECT_EQ(semaphore.Release(), TR_TIMEOUT);
}

TEST(ThreadSemaphore, AnImpossibleCountMakesNoSemaphore) {
    struct SCase {
        LONG initial;
        LONG maximum;
    };
    // The cases are an initial count above the maximum, a negative initial count and a negative
    // maximum. The constructor reports nothing itself; the failure shows as TR_NO_HANDLE from
    // later calls.
    for (const SCase& c : {SCase{2, 1}, SCase{-1, 5}, SCase{0, -3}}) {
        CThreadSemaphore semaphore(c.initial, c.maximum);
        EXPECT_EQ(semaphore.Release(), TR_NO_HANDLE) << c.initial << "/" << c.maximum;
        EXPECT_EQ(semaphore.Wait(0), TR_NO_HANDLE) << c.initial << "/" << c.maximum;
    }
}

// The exchange the workers are built for: jobs appended under the mutex, one semaphore count each.
TEST(ThreadSemaphore, AWorkerTakesJobsInTheOrderTheyWereQueued) {
    // Works on references to the test's locals, which therefore have to outlive it; the final
    // taken.get() waits for the destructor to deliver the list.
    class CJobWorker : public CDetachedThread {
    public:
        CJobWorker(CThreadMutex& mutex, CThreadSemaphore& ready, std::deque<int>& jobs,
                   std::promise<std::vector<int>>& done)
            : m_mutex(mutex), m_ready(ready), m_jobs(jobs), m_done(done) {}
        ~CJobWorker() override { m_done.set_value(m_taken); }
        int Run() override {
            for (;;) {
                // Wait before locking: a worker that slept on the semaphore while holding the
                // mutex would keep the producer from ever adding a job. One count stands for one
                // queued job, so front() has an element to return.
                m_ready.Wait();
                CMutexLock lock(m_mutex);
                const int job = m_jobs.front();
                m_jobs.pop_front();
                // A negative job is the end mark. It is taken off the queue but not recorded, so
                // the -1 is missing from the expected list.
                if (job < 0)
                    return 0;
                m_taken.push_back(job);
            }
        }

    private:
        CThreadMutex& m_mutex;
        CThreadSemaphore& m_ready;
        std::deque<int>& m_jobs;
        std::promise<std::vector<int>>& m_done;
        std::vector<int> m_taken;
    };

    CThreadMutex mutex;
    // A maximum of 0 means the largest count, so all six releases fit however slowly the worker
    // runs.
    CThreadSemaphore ready(0, 0);
    std::deque<int> jobs;
    std::promise<std::vector<int>> done;
    std::future<std::vector<int>> taken = done.get_future();
    ASSERT_EQ((new CJobWorker(mutex, ready, jobs, done))->Start(0, 0), TR_DONE);
    for (int job : {1, 2, 3, 4, 5, -1}) {
        {
            CMutexLock lock(mutex);
            jobs.push_back(job);
        }
        // The count is released after the push, so the worker never wakes to an empty deque, and
        // after the guard's scope, so it need not wait for this thread to let go of the mutex.
        ASSERT_EQ(ready.Release(), TR_DONE);
    }
    EXPECT_EQ(taken.get(), (std::vector<int>{1, 2, 3, 4, 5}));
}
