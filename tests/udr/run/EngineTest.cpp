// The interpreter thread's own rules: queue order, one thread for every job, a job that throws,
// and the interpreter's start-up settings.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

using namespace NScriptTest;

namespace {

// The interpreter thread appends events while the test thread owns the object, so each append
// takes the mutex. The tests read events without it, but only after waiting for every job that
// notes into it. Jobs keep a reference, so the object must outlive them.
struct SOrder {
    std::mutex mutex;
    std::vector<std::string> events;
    void Note(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
};

class COrderJob : public CPyScriptBase {
public:
    // With fail set, Run returns false; with raise set, it throws before it can return. The tests
    // expect both to be answered through OnFailure.
    COrderJob(SOrder& order, std::string name, bool fail = false, bool raise = false)
        : m_order(order), m_name(std::move(name)), m_fail(fail), m_raise(raise) {}
    bool Run() override {
        // Stored before the possible throw, so a job that breaks still records its thread.
        thread = NThread::CurrentThreadId();
        m_order.Note(m_name + " run");
        if (m_raise)
            throw std::runtime_error("job broke");
        return !m_fail;
    }
    void OnSuccess() override { Done(" success"); }
    void OnFailure() override { Done(" failure"); }
    // This does not release done. A test that reads engineError after its wait therefore relies on
    // this call coming before OnFailure.
    void OnEngineError(const std::string& message) override { engineError = message; }

    // It starts at 0, so Wait blocks until the job is answered; the maximum of 1 fits a single
    // answer per job.
    NThread::CThreadSemaphore done{0, 1};
    DWORD thread = 0;
    std::string engineError;

private:
    void Done(const char* how) {
        // The event must be noted before the release: the waiting test may compare the list as
        // soon as Wait returns.
        m_order.Note(m_name + how);
        done.Release();
    }
    SOrder& m_order;
    std::string m_name;
    bool m_fail;
    bool m_raise;
};

TEST(Engine, JobsRunInQueueOrderOnOneThreadThatIsNotTheCallers) {
    SOrder order;
    auto first = std::make_shared<COrderJob>(order, "first", true);
    auto second = std::make_shared<COrderJob>(order, "second");
    // Both jobs are queued before the first wait, and the first one fails on purpose, so the
    // expected list also shows that a failure does not hold up the job behind it.
    CPyManager::Instance().Enqueue(first);
    CPyManager::Instance().Enqueue(second);
    first->done.Wait();
    second->done.Wait();
    EXPECT_EQ(order.events,
              (std::vector<std::string>{"first run", "first failure", "second run", "second success"}));
    EXPECT_EQ(first->thread, second->thread);
    EXPECT_NE(first->thread, NThread::CurrentThreadId());
    EXPECT_EQ(first->thread, CPyManager::Instance().GetInterpreterThreadId());
}

TEST(Engine, AJobThatThrowsIsAnsweredAndTheNextOneRuns) {
    SOrder order;
    auto broken = std::make_shared<COrderJob>(order, "broken", false, true);
    auto next = std::make_shared<COrderJob>(order, "next");
    CPyManager::Instance().Enqueue(broken);
    CPyManager::Instance().Enqueue(next);
    broken->done.Wait();
    next->done.Wait();
    // The text of the exception reaches the job, and the failure callback still follows, so a
    // caller waiting for the answer is not left blocked.
    EXPECT_EQ(broken->engineError, "job broke");
    EXPECT_EQ(order.events,
              (std::vector<std::string>{"broken run", "broken failure", "next run", "next success"}));
}

TEST(Engine, ScriptJobsRunOnTheInterpreterThread) {
    auto job = RunJob("pass\n");
    EXPECT_EQ(job->runThread, CPyManager::Instance().GetInterpreterThreadId());
}

TEST(Engine, TheInterpreterIsDebiansAndRunsInUtf8Mode) {
    EXPECT_TRUE(HasScientificPackages());
    EXPECT_EQ(CPyManager::Instance().GetStartupFailure(), "");
    // The script reports the settings as summary rows, so rows 0 to 3 below follow the order of
    // its labels: exe, utf8, backend, relative.
    auto job = RunJob("import sys, os\n"
                      "summary('S').add('s', ['exe', 'utf8', 'backend', 'relative'], [sys.executable, "
                      "repr(sys.flags.utf8_mode), os.environ.get('MPLBACKEND'), "
                      "repr([p for p in sys.path if not os.path.isabs(p)])])\n");
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto& rows = job->GetResults().front().GetSummary()->sections[0].rows;
    EXPECT_EQ(U(rows[0].second), "/usr/bin/python3");
    EXPECT_EQ(U(rows[1].second), "1");
    EXPECT_EQ(U(rows[2].second), "Agg");
    // No entry of sys.path is relative. An empty entry, which Python takes as the current
    // directory, would be listed here too.
    EXPECT_EQ(U(rows[3].second), "[]");
}

} // namespace

namespace {

TEST(Engine, CancelCurrentStopsTheRunningScript) {
    auto job = std::make_shared<CTestScript>(std::make_shared<TSubReportList>(), CStr(u"Runaway :"),
                                             CStr(u"while True:\n    pass\n"));
    CPyManager::Instance().Enqueue(job);
    // CancelCurrent names no job, so the test polls until this one is current; a request sent
    // while it is still queued would not be aimed at it.
    while (!CPyManager::Instance().IsCurrent(job))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CPyManager::Instance().CancelCurrent();
    // The script's loop has no exit of its own, so this wait can return only if the cancel ended
    // it.
    job->GetDoneSignal().Wait();
    EXPECT_TRUE(job->IsAbandoned());
    EXPECT_NE(job->GetMessageUtf8().find("KeyboardInterrupt"), std::string::npos) << job->GetMessageUtf8();
}

} // namespace
