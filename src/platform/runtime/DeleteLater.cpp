#include "platform/runtime/DeleteLater.h"

#include "platform/runtime/MessageLoop.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <vector>

namespace NPlatform {
namespace {

constexpr UINT kRunPending = WM_USER;

// Receives the one posted message that runs what waits; it lives for the whole run, as the queue
// it posts to does.
class CLaterTarget : public CMsgTarget {
public:
    void Add(std::function<void()> deleter) {
        m_pending.push_back(std::move(deleter));
        if (!m_posted)
            m_posted = ::PostMessage(this, kRunPending, 0, 0) != FALSE;
    }

    LRESULT WindowProc(UINT msg, WPARAM, LPARAM) override {
        if (msg != kRunPending)
            return 0;
        m_posted = false;
        std::vector<std::function<void()>> due;
        due.swap(m_pending);
        for (auto& deleter : due)
            deleter();
        return 0;
    }

private:
    std::vector<std::function<void()>> m_pending;
    bool m_posted = false;
};

CLaterTarget& LaterTarget() {
    static auto* target = new CLaterTarget;
    return *target;
}

// Runs its deleter when it goes. The toolkit deletes it later and knows which loop let it go: a
// nested loop (a box's, a dialog's) started after that does not delete it.
class CLaterCarrier : public QObject {
public:
    explicit CLaterCarrier(std::function<void()> deleter) : m_deleter(std::move(deleter)) {}
    ~CLaterCarrier() override { m_deleter(); }
    CLaterCarrier(const CLaterCarrier&) = delete;
    CLaterCarrier& operator=(const CLaterCarrier&) = delete;

private:
    std::function<void()> m_deleter;
};

// The message handlers running on this thread, and the deferred deletes that wait for the outermost
// of them to return.
struct SHandlers {
    int depth = 0;
    std::vector<std::function<void()>> held;
};

SHandlers& Handlers() {
    thread_local SHandlers handlers;
    return handlers;
}

// Whether a loop of the user-interface thread is running now, on that thread.
bool InRunningLoop() {
    const QCoreApplication* app = QCoreApplication::instance();
    QThread* current = QThread::currentThread();
    return app && current == app->thread() && current->loopLevel() > 0;
}

} // namespace

void RunLater(std::function<void()> deleter) {
    if (deleter)
        LaterTarget().Add(std::move(deleter));
}

void RunDeferredDelete(std::function<void()> deleter) {
    if (!deleter)
        return;
    SHandlers& handlers = Handlers();
    if (handlers.depth > 0) {
        handlers.held.push_back(std::move(deleter));
        return;
    }
    if (!InRunningLoop()) {
        RunLater(std::move(deleter));
        return;
    }
    (new CLaterCarrier(std::move(deleter)))->deleteLater();
}

CHandlerScope::CHandlerScope() {
    ++Handlers().depth;
}

CHandlerScope::~CHandlerScope() {
    SHandlers& handlers = Handlers();
    if (--handlers.depth > 0 || handlers.held.empty())
        return;
    std::vector<std::function<void()>> due;
    due.swap(handlers.held);
    for (auto& deleter : due)
        RunDeferredDelete(std::move(deleter));
}

} // namespace NPlatform
