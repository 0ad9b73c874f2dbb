// The interpreter thread: start-up, the job loop and the cancel helper. Every call into the
// interpreter happens on the interpreter thread, except the helper's lock-raise-unlock.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "udr/engine/PyManager.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/TextCodec.h"
#include "udr/engine/PyScriptBase.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#ifndef HGUDR_PYTHON_EXECUTABLE
#define HGUDR_PYTHON_EXECUTABLE "/usr/bin/python3"
#endif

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
    PyThreadState* saved = nullptr; // the interpreter thread's state while it waits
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

std::string StatusText(const PyStatus& status) {
    std::string text;
    if (status.func)
        text = std::string(status.func) + ": ";
    text += status.err_msg ? status.err_msg : "the interpreter did not start";
    return text;
}

// The ordinary configuration of the command-line interpreter, except that the interpreter never
// touches the process's locale or signal handlers and always names Debian's interpreter as its
// program, so another python3 first on PATH lends it nothing.
std::string StartInterpreter() {
    PyPreConfig pre;
    PyPreConfig_InitPythonConfig(&pre);
    pre.utf8_mode = 1;
    pre.configure_locale = 0;
    PyStatus status = Py_PreInitialize(&pre);
    if (PyStatus_Exception(status))
        return StatusText(status);
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.install_signal_handlers = 0;
    config.configure_c_stdio = 0;
    status = PyConfig_SetBytesString(&config, &config.program_name, HGUDR_PYTHON_EXECUTABLE);
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        return StatusText(status);
    return {};
}

std::string PendingErrorText() {
    PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    std::string text = "unknown error";
    if (PyObject* shown = value ? PyObject_Str(value) : nullptr) {
        if (const char* utf8 = PyUnicode_AsUTF8(shown))
            text = utf8;
        Py_DECREF(shown);
    }
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(trace);
    return text;
}

// Runs a few lines of set-up code; false (with the error text) when they raise.
bool RunSetupCode(const std::string& code, PyObject* globals, std::string& error) {
    PyObject* result = PyRun_String(code.c_str(), Py_file_input, globals, globals);
    if (!result) {
        error = PendingErrorText();
        return false;
    }
    Py_DECREF(result);
    return true;
}

std::string PythonLiteral(const std::string& utf8) {
    std::string literal = "'";
    for (char ch : utf8) {
        if (ch == '\\' || ch == '\'')
            literal += '\\';
        literal += ch;
    }
    return literal + "'";
}

// Keeps MPLBACKEND at Agg unless the user set it (no windows of another toolkit from this
// thread) and puts the home's own folders in front of the module path.
void PrepareModulePath(const std::string& home) {
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    std::string code = "import os, sys\nos.environ.setdefault('MPLBACKEND', 'Agg')\n";
    if (!home.empty()) {
        std::filesystem::path base(home);
        for (const char* sub : {"Lib/site-packages", "Lib"}) {
            std::error_code ec;
            const std::filesystem::path folder = base / sub;
            if (std::filesystem::is_directory(folder, ec))
                code += "sys.path.insert(0, " + PythonLiteral(folder.string()) + ")\n";
        }
    }
    std::string error;
    RunSetupCode(code, globals, error);
    Py_DECREF(globals);
}

// True when the module imports; a failure other than a missing module is kept for the log.
bool TryImport(const char* name, std::string& error) {
    PyObject* module = PyImport_ImportModule(name);
    if (module) {
        Py_DECREF(module);
        return true;
    }
    if (!PyErr_ExceptionMatches(PyExc_ModuleNotFoundError))
        error = std::string(name) + ": " + PendingErrorText();
    PyErr_Clear();
    return false;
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
    const PyGILState_STATE gil = PyGILState_Ensure();
    {
        NThread::CMutexLock lock(m_queue->mutex);
        if (m_queue->current == job)
            PyThreadState_SetAsyncExc(m_state->pythonThreadId.load(), PyExc_KeyboardInterrupt);
    }
    PyGILState_Release(gil);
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
    std::string failure = StartInterpreter();
    bool packages = false;
    std::string packageError;
    if (failure.empty()) {
        m_state->pythonThreadId = PyThread_get_thread_ident();
        PrepareModulePath(NPlatform::Utf16ToUtf8(GetPythonHome().Value()));
        packages = TryImport("scipy", packageError) && TryImport("numpy", packageError);
        m_state->saved = PyEval_SaveThread();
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
    PyEval_RestoreThread(m_state->saved);
    // An interrupt meant for an earlier, abandoned job never reaches this one.
    PyThreadState_SetAsyncExc(m_state->pythonThreadId.load(), nullptr);
    PyErr_Clear();
    bool ok = false;
    try {
        ok = job->Run();
    } catch (const std::exception& error) {
        PyErr_Clear();
        job->OnEngineError(error.what());
    } catch (...) {
        PyErr_Clear();
        job->OnEngineError("the job failed with an unknown exception");
    }
    PyErr_Clear();
    m_state->saved = PyEval_SaveThread();
    return ok;
}
