#pragma once
// The one interpreter thread and its job queue. The embedded interpreter starts on that thread
// before its first job and is never finalised; the thread runs jobs one after another in queue
// order and never ends. Plain C++: the interpreter's headers stay inside the engine's sources.
#include "core/runtime/DetachedThread.h"
#include "core/text/Str.h"

#include <list>
#include <memory>
#include <string>

class CPyScriptBase;
class CUDRScript;
struct SPyEngineState;

// Fixes the folder a lab keeps its own modules in (its "Lib" and "Lib/site-packages" go to the
// front of the module path when they exist). The first non-empty call wins; later ones change
// nothing. Must come before the first job.
void SetPythonHome(const CStr& home);
CStr GetPythonHome();

// Whether scipy and numpy import in the embedded interpreter (scipy first; numpy is not tried
// without it). Found once, right after start-up; the first call waits for the start-up.
bool HasScientificPackages();

struct CPyJobQueue {
    NThread::CThreadMutex mutex;
    NThread::CThreadSemaphore semaphore{0, 0x7FFFFFFF};
    std::list<std::shared_ptr<CPyScriptBase>> jobs;
    std::shared_ptr<CPyScriptBase> current;
};

class CPyManager : public NThread::CDetachedThread {
public:
    // Made on first use (which starts the thread) and never destroyed.
    static CPyManager& Instance();

    // 0 when queued (the semaphore's release status).
    int Enqueue(std::shared_ptr<CPyScriptBase> job);
    // Marks the job abandoned. A job still waiting in the queue is taken off it and never runs;
    // a running one is interrupted (KeyboardInterrupt) from a short-lived helper thread, again
    // every second while it still runs. Never waits for the interpreter.
    void Cancel(const std::shared_ptr<CPyScriptBase>& job);
    // Cancels the job the thread runs now, if any. For the program's shutdown, before its
    // threads' own data are gone; nothing waits for the job.
    void CancelCurrent();
    // CancelCurrent on the manager if one was ever made; never makes one (nor its thread).
    static void CancelCurrentIfStarted();
    // Whether the job is the one the thread runs now.
    bool IsCurrent(const std::shared_ptr<CPyScriptBase>& job);

    bool HasScientificPackages();
    // Empty after a good start-up (or before it); the reason otherwise (UTF-8).
    std::string GetStartupFailure();
    // The id (NThread::CurrentThreadId) of the interpreter thread, 0 before it runs.
    DWORD GetInterpreterThreadId() const;

    int Run() override;

    // The run of one report script, for the job's Run on the interpreter thread.
    bool RunReportScript(CUDRScript& job);

private:
    CPyManager();
    ~CPyManager() override;

    bool RunJob(const std::shared_ptr<CPyScriptBase>& job);
    void AnswerWithoutInterpreter(const std::shared_ptr<CPyScriptBase>& job);
    void InterruptWhileCurrent(std::shared_ptr<CPyScriptBase> job);
    friend class CPyInterruptHelper;

    CPyJobQueue* m_queue;
    SPyEngineState* m_state;
};
