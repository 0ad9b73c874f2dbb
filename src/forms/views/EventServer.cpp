/*
 * Keeps the subscriptions and walks them for each event, while handlers may change the list or
 * destroy the server during the walk. Each Fire puts a CDispatchScope on the stack, and nested
 * calls link theirs through m_dispatch. While that chain is not empty, Unsubscribe only marks
 * entries, and the outermost scope drops them when it closes. The server's destructor marks every
 * scope in the chain, so the calls still unwinding leave the server alone. There is no locking, so
 * a server must be used from one thread at a time.
 */
#include "forms/views/EventServer.h"

#include <algorithm>

namespace {

// Frame close and frame destroyed share kind 11 and are told apart by their identifier.
constexpr DWORD kFrameEventKind = 11;

} // namespace

// Enters a dispatch and leaves it however the dispatch ends (a handler may throw).
class CEventServer::CDispatchScope {
public:
    explicit CDispatchScope(CEventServer& server) : m_server(server) {
        m_frame.outer = server.m_dispatch;
        server.m_dispatch = &m_frame;
    }

    ~CDispatchScope() {
        // m_server refers to a dead object in this case; m_frame can still be read because it is
        // part of the scope on the stack.
        if (m_frame.serverDestroyed)
            return;
        m_server.m_dispatch = m_frame.outer;
        // Only the outermost scope may compact, since an inner one would shift the indexes of the
        // loops still running outside it.
        if (!m_server.m_dispatch && m_server.m_hasRemoved)
            m_server.Compact();
    }

    CDispatchScope(const CDispatchScope&) = delete;
    CDispatchScope& operator=(const CDispatchScope&) = delete;

    bool ServerDestroyed() const { return m_frame.serverDestroyed; }

private:
    CEventServer& m_server;
    SDispatch m_frame;
};

CEventServer::~CEventServer() {
    for (SDispatch* dispatch = m_dispatch; dispatch; dispatch = dispatch->outer)
        dispatch->serverDestroyed = true;
}

void CEventServer::Append(EventSubscription subscription) {
    auto entry = std::make_shared<SEntry>();
    entry->subscription = std::move(subscription);
    subscriptions.push_back(std::move(entry));
}

void CEventServer::Unsubscribe(const void* owner, DWORD kind, DWORD id) {
    const auto matches = [&](const std::shared_ptr<SEntry>& entry) {
        const EventSubscription& s = entry->subscription;
        return s.kind == kind && s.owner == owner && (kind != kFrameEventKind || s.firstId == id);
    };
    if (!m_dispatch) {
        std::erase_if(subscriptions, matches);
        return;
    }
    // A dispatch is walking the array by index: mark now, drop when the outermost one ends.
    for (const std::shared_ptr<SEntry>& entry : subscriptions) {
        if (!entry->removed && matches(entry)) {
            entry->removed = true;
            m_hasRemoved = true;
        }
    }
}

bool CEventServer::Matches(const EventSubscription& s, DWORD kind, DWORD id) const {
    if (s.kind != kind)
        return false;
    // A zero on either side matches everything of the kind. A subscription for 10 to 20 matches
    // 10, 15 and 20 but not 21; with a lastId below firstId, only firstId itself matches.
    return s.firstId == 0 || s.firstId == id || id == 0 || (s.firstId < id && id <= s.lastId);
}

void CEventServer::Fire(void* source, DWORD kind, DWORD id, INT arg, INT value) {
    // The switch is read once on entry, so a handler that sets it to 0 stops later and nested
    // calls, not the walk in progress.
    if (subscriptions.empty() || firing == 0)
        return;
    CDispatchScope scope(*this);
    // The entries that exist now, newest first; entries added meanwhile lie beyond this range.
    for (std::size_t i = subscriptions.size(); i-- > 0;) {
        // The entry is looked up by index on each pass, because a handler that subscribes can make
        // the vector move its storage.
        if (subscriptions[i]->removed || !Matches(subscriptions[i]->subscription, kind, id))
            continue;
        const std::shared_ptr<SEntry> entry = subscriptions[i];
        const EventSubscription& s = entry->subscription;
        // Firing identifier 0 at a subscription for 10 to 20 delivers id 10 and arg 20; the
        // caller's arg is dropped, value is passed on.
        zEvent event{id != 0 ? id : s.firstId, source, id != 0 ? arg : static_cast<INT>(s.lastId), value};
        const INT claimed = s.handler(&event);
        // The destroyed test must precede another pass, as the loop would otherwise read the array
        // of a dead server.
        if (scope.ServerDestroyed() || claimed != 0)
            return;
    }
}

std::size_t CEventServer::GetSubscriptionCount() const {
    return static_cast<std::size_t>(std::count_if(subscriptions.begin(), subscriptions.end(),
                                                  [](const auto& entry) { return !entry->removed; }));
}

bool CEventServer::HasSubscriberFor(DWORD kind, DWORD id) const {
    return std::any_of(subscriptions.begin(), subscriptions.end(), [kind, id](const auto& entry) {
        const EventSubscription& s = entry->subscription;
        // Stricter than Matches: asking for identifier 0 answers false, because zero is no
        // wildcard here.
        return !entry->removed && s.kind == kind && s.firstId != 0 &&
               (s.firstId == id || (s.firstId < id && id <= s.lastId));
    });
}

void CEventServer::Compact() {
    std::erase_if(subscriptions, [](const std::shared_ptr<SEntry>& entry) { return entry->removed; });
    m_hasRemoved = false;
}
