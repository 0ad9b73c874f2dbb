// The interpreter thread: start-up, the job loop and the cancel helper. Every call into the
// interpreter happens on the interpreter thread, except the helper's lock-raise-unlock.
#include "udr/engine/PyManager.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/ProgramModule.h"
#include "platform/runtime/TextCodec.h"
#include "udr/engine/PyEngineCalls.h"
#include "udr/engine/PyScriptBase.h"
#include "udr/python/StoredModules.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct SPyEngineState {
    std::mutex mutex;
    std::condition_variable startedSignal;
    bool startDone = false;
    bool threadStarted = false;
    std::string failure;      // empty after a good start-up
    bool packages = false;    // scipy and numpy import
    std::string packageError; // an import that failed with something else than a missing module
    bool packageErrorLogged = false;
    std::atomic<unsigned long> pythonThreadId{0};
    std::atomic<DWORD> threadId{0};
    const SPyEngineCalls* engine = nullptr; // the loaded module, from the thread's start
    void* saved = nullptr;                  // the interpreter thread's state while it waits
};

namespace {

std::mutex& HomeMutex() {
    static std::mutex mutex;
    return mutex;
}

CStr& HomeValue() {
    static CStr home;
    return home;
}

// The engine module, loaded with its symbols global: the interpreter's extension modules (numpy,
// scipy) expect the interpreter's own symbols to be there.
const SPyEngineCalls* LoadEngine(std::string& failure) {
    std::string error;
    const auto entry = reinterpret_cast<TPyEngineEntry>(NPlatform::LoadProgramModuleEntry(
        kPyEngineModuleFile, HGUDR_PY_ENGINE_ENTRY, NPlatform::EModuleSymbols::Global, error));
    if (!entry) {
        failure = "the script engine could not be loaded: " + error;
        return nullptr;
    }
    return entry();
}

} // namespace

void SetPythonHome(const CStr& home) {
    std::lock_guard<std::mutex> lock(HomeMutex());
    if (HomeValue().IsEmpty())
        HomeValue() = home;
}

CStr GetPythonHome() {
    std::lock_guard<std::mutex> lock(HomeMutex());
    return HomeValue();
}

bool HasScientificPackages() {
    return CPyManager::Instance().HasScientificPackages();
}

// Raises KeyboardInterrupt in the interpreter thread while an abandoned job is still the
// current one, once a second, so a script that swallows one interrupt still stops.
class CPyInterruptHelper : public NThread::CDetachedThread {
public:
    CPyInterruptHelper(CPyManager& manager, std::shared_ptr<CPyScriptBase> job)
        : m_manager(manager), m_job(std::move(job)) {}
    int Run() override {
        while (m_manager.IsCurrent(m_job)) {
            m_manager.InterruptWhileCurrent(m_job);
            for (int i = 0; i < 20 && m_manager.IsCurrent(m_job); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

private:
    CPyManager& m_manager;
    std::shared_ptr<CPyScriptBase> m_job;
};

CPyManager::CPyManager() : m_queue(new CPyJobQueue), m_state(new SPyEngineState) {}

// Never runs: the thread owns the manager and its body never returns.
CPyManager::~CPyManager() = default;

namespace {
// The manager once Instance has made it; the program's shutdown asks it without starting one.
std::atomic<CPyManager*>& MadeManager() {
    static std::atomic<CPyManager*> made{nullptr};
    return made;
}
} // namespace

CPyManager& CPyManager::Instance() {
    static CPyManager* manager = [] {
        auto* made = new CPyManager;
        MadeManager().store(made);
        const bool started = made->Start(2) == 0;
        std::lock_guard<std::mutex> lock(made->m_state->mutex);
        made->m_state->threadStarted = started;
        if (!started) {
            made->m_state->failure = "the interpreter thread could not be started";
            made->m_state->startDone = true;
        }
        return made;
    }();
    return *manager;
}

int CPyManager::Enqueue(std::shared_ptr<CPyScriptBase> job) {
    if (!job)
        return NThread::TR_FAILED;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->threadStarted) {
            AnswerWithoutInterpreter(job);
            return NThread::TR_DONE;
        }
    }
    NThread::CMutexLock lock(m_queue->mutex);
    m_queue->jobs.push_back(std::move(job));
    lock.Unlock();
    return m_queue->semaphore.Release();
}

void CPyManager::Cancel(const std::shared_ptr<CPyScriptBase>& job) {
    if (!job)
        return;
    job->Abandon();
    NThread::CMutexLock lock(m_queue->mutex);
    for (auto it = m_queue->jobs.begin(); it != m_queue->jobs.end(); ++it) {
        if (*it == job) {
            // The semaphore keeps its count; the thread finds nothing for it and waits again.
            m_queue->jobs.erase(it);
            return;
        }
    }
    if (m_queue->current != job)
        return;
    lock.Unlock();
    auto* helper = new CPyInterruptHelper(*this, job);
    if (helper->Start(2) != 0)
        delete helper;
}

void CPyManager::CancelCurrentIfStarted() {
    if (CPyManager* manager = MadeManager().load())
        manager->CancelCurrent();
}

void CPyManager::CancelCurrent() {
    std::shared_ptr<CPyScriptBase> current;
    {
        NThread::CMutexLock lock(m_queue->mutex);
        current = m_queue->current;
    }
    if (current)
        Cancel(current);
}

bool CPyManager::IsCurrent(const std::shared_ptr<CPyScriptBase>& job) {
    NThread::CMutexLock lock(m_queue->mutex);
    return m_queue->current == job;
}

void CPyManager::InterruptWhileCurrent(std::shared_ptr<CPyScriptBase> job) {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->failure.empty() || !m_state->startDone)
            return;
    }
    // Lock order: the interpreter lock before the queue's mutex.
    const SPyEngineCalls& engine = *m_state->engine;
    const int gil = engine.ensureLock();
    {
        NThread::CMutexLock lock(m_queue->mutex);
        if (m_queue->current == job)
            engine.raiseInterrupt(m_state->pythonThreadId.load());
    }
    engine.dropLock(gil);
}

bool CPyManager::HasScientificPackages() {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->startedSignal.wait(lock, [this] { return m_state->startDone; });
    if (!m_state->packageError.empty() && !m_state->packageErrorLogged) {
        m_state->packageErrorLogged = true;
        const std::string text = m_state->packageError;
        lock.unlock();
        PostLogMessage(CStr(NPlatform::Utf8ToUtf16(text)));
        lock.lock();
    }
    return m_state->packages;
}

std::string CPyManager::GetStartupFailure() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->failure;
}

DWORD CPyManager::GetInterpreterThreadId() const {
    return m_state->threadId.load();
}

void CPyManager::AnswerWithoutInterpreter(const std::shared_ptr<CPyScriptBase>& job) {
    job->OnEngineError(m_state->failure);
    job->OnFailure();
}

int CPyManager::Run() {
    m_state->threadId = NThread::CurrentThreadId();
    bool packages = false;
    std::string packageError;
    std::string failure;
    m_state->engine = LoadEngine(failure);
    if (m_state->engine)
        failure = m_state->engine->startInterpreter(NPlatform::Utf16ToUtf8(GetPythonHome().Value()), packages,
                                                    packageError);
    if (failure.empty()) {
        m_state->pythonThreadId = m_state->engine->threadIdent();
        m_state->saved = m_state->engine->releaseLock();
    }
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->failure = failure;
        m_state->packages = packages;
        m_state->packageError = packageError;
        m_state->startDone = true;
    }
    m_state->startedSignal.notify_all();
    for (;;) {
        m_queue->semaphore.Wait();
        NThread::CMutexLock lock(m_queue->mutex);
        if (m_queue->jobs.empty())
            continue; // a cancelled job left its count behind
        m_queue->current = m_queue->jobs.front();
        m_queue->jobs.pop_front();
        std::shared_ptr<CPyScriptBase> job = m_queue->current;
        lock.Unlock();
        bool ok = false;
        if (failure.empty())
            ok = RunJob(job);
        else
            job->OnEngineError(failure);
        NThread::CMutexLock after(m_queue->mutex);
        if (ok)
            job->OnSuccess();
        else
            job->OnFailure();
        m_queue->current.reset();
    }
}

bool CPyManager::RunJob(const std::shared_ptr<CPyScriptBase>& job) {
    const SPyEngineCalls& engine = *m_state->engine;
    engine.takeLock(m_state->saved);
    // An interrupt meant for an earlier, abandoned job never reaches this one.
    engine.clearPending(m_state->pythonThreadId.load());
    bool ok = false;
    try {
        ok = job->Run();
    } catch (const std::exception& error) {
        engine.clearError();
        job->OnEngineError(error.what());
    } catch (...) {
        engine.clearError();
        job->OnEngineError("the job failed with an unknown exception");
    }
    engine.clearError();
    m_state->saved = engine.releaseLock();
    return ok;
}

bool CPyManager::RunReportScript(CUDRScript& job) {
    // Jobs run only after a good start-up, which loaded the module.
    return m_state->engine->runReportScript(job, NStoredModules::Source());
}
