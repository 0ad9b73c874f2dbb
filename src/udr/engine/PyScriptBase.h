#pragma once
// A job of the interpreter thread. The caller builds it on the user-interface thread, queues it
// with CPyManager::Enqueue and waits for OnSuccess or OnFailure, which the interpreter thread
// calls after Run. Jobs are held by shared pointers: the caller and the thread hold the same one.
#include "core/runtime/DetachedThread.h"

#include <atomic>
#include <string>

class CPyScriptBase {
public:
    CPyScriptBase() = default;
    virtual ~CPyScriptBase() = default;
    CPyScriptBase(const CPyScriptBase&) = delete;
    CPyScriptBase& operator=(const CPyScriptBase&) = delete;

    // On the interpreter thread, with the interpreter lock held; true for success.
    virtual bool Run() = 0;
    virtual void OnSuccess() {}
    virtual void OnFailure() {}
    // The engine could not run the job (no interpreter, an exception escaped Run); OnFailure
    // follows. The text is UTF-8.
    virtual void OnEngineError(const std::string& utf8Message) { (void)utf8Message; }

    NThread::CThreadMutex& GetMutex() { return m_mutex; }

    // Set by a cancel: the caller no longer waits and reads nothing of the job.
    void Abandon() { m_abandoned = true; }
    bool IsAbandoned() const { return m_abandoned; }

private:
    NThread::CThreadMutex m_mutex;
    std::atomic<bool> m_abandoned{false};
};
