#include "platform/runtime/DeleteLater.h"

#include "platform/runtime/MessageLoop.h"

#include <vector>

namespace NPlatform {
namespace {

constexpr UINT kRunPending = WM_USER;

// Receives the one posted message that runs what waits; it lives for the whole run, as the
// queue it posts to does.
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

} // namespace

void RunLater(std::function<void()> deleter) {
    if (deleter)
        LaterTarget().Add(std::move(deleter));
}

} // namespace NPlatform
