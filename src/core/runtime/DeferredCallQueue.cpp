#include "core/runtime/DeferredCallQueue.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr WORD kInitialSlots = 10;
constexpr WORD kMaxSlots = std::numeric_limits<WORD>::max();

// Every queue in order of construction. Never destroyed: queues with static storage may outlive it.
std::vector<CDeferredCallQueue*>& Queues() {
    static auto* queues = new std::vector<CDeferredCallQueue*>;
    return *queues;
}

// Clears the busy flag however the step ends, an escaping exception included, unless the step
// destroyed the queue.
class CBusyGuard {
public:
    CBusyGuard(WORD& busy, const std::shared_ptr<bool>& alive) : m_busy(busy), m_alive(alive) { m_busy = 1; }
    ~CBusyGuard() {
        if (*m_alive)
            m_busy = 0;
    }
    CBusyGuard(const CBusyGuard&) = delete;
    CBusyGuard& operator=(const CBusyGuard&) = delete;

private:
    WORD& m_busy;
    std::shared_ptr<bool> m_alive;
};

} // namespace

bool CIntrFuncPtrTable::InsertEmptyAt(WORD index) {
    const WORD count = GetCount();
    if (index > count || count == kMaxSlots)
        return false;
    SetSize(static_cast<WORD>(count + 1));
    for (WORD i = count; i > index; --i)
        (*this)[i] = (*this)[static_cast<WORD>(i - 1)];
    (*this)[index] = QueueEntry{};
    return true;
}

CDeferredCallQueue::CDeferredCallQueue(LONG ownerId)
    : m_ownerId(ownerId), m_ring(std::make_unique<CIntrFuncPtrTable>()),
      m_alive(std::make_shared<bool>(true)) {
    m_ring->SetSize(kInitialSlots);
    Queues().push_back(this);
}

CDeferredCallQueue::~CDeferredCallQueue() {
    // By identity: two queues may share an owner id, and removing the other one would leave this
    // one listed after its death.
    std::vector<CDeferredCallQueue*>& queues = Queues();
    queues.erase(std::find(queues.begin(), queues.end(), this));
    *m_alive = false;
    DiscardPending();
}

bool CDeferredCallQueue::Post(CInteruptFunc* job) {
    const WORD slots = m_ring->GetCount();
    const WORD next = static_cast<WORD>((m_tail + 1) % slots);
    if (next == m_head && slots == kMaxSlots) {
        // The ring cannot grow any more; storing would make the queue look empty and lose every job.
        if (job)
            job->Discard();
        return false;
    }
    (*m_ring)[m_tail].job = job;
    m_tail = next;
    if (m_tail != m_head)
        return true;
    // Full: an empty slot goes in at the head, so the oldest job moves up by one and the tail is free.
    m_ring->InsertEmptyAt(m_head);
    m_head = static_cast<WORD>((m_head + 1) % m_ring->GetCount());
    return true;
}

int CDeferredCallQueue::RunStep() {
    if (m_head == m_tail)
        return 0;
    if (m_busy)
        return 1;
    CInteruptFunc* job = (*m_ring)[m_head].job;
    if (!job) {
        // The job in this slot has finished: the next one starts at the next pass.
        m_head = static_cast<WORD>((m_head + 1) % m_ring->GetCount());
        return 1;
    }
    const std::shared_ptr<bool> alive = m_alive;
    CInteruptFunc* answer = nullptr;
    {
        CBusyGuard guard(m_busy, alive);
        answer = job->Step();
        if (!*alive) {
            // The job destroyed its own queue: nothing of it may be touched, and a job that wants
            // more steps has no queue left to run in.
            if (answer)
                answer->Discard();
            return 1;
        }
    }
    // The step may have posted and grown the ring; the head index follows the running job.
    (*m_ring)[m_head].job = answer;
    return 1;
}

void CDeferredCallQueue::DiscardPending() {
    const WORD slots = m_ring->GetCount();
    // A running job stays in its slot: the step in progress stores its answer there.
    WORD first = m_head;
    if (m_busy && m_head != m_tail)
        first = static_cast<WORD>((m_head + 1) % slots);
    for (WORD i = first; i != m_tail; i = static_cast<WORD>((i + 1) % slots)) {
        CInteruptFunc* job = (*m_ring)[i].job;
        (*m_ring)[i].job = nullptr;
        if (job)
            job->Discard();
    }
    m_tail = first;
}

int RunDeferredCalls() {
    int any = 0;
    const std::vector<CDeferredCallQueue*>& queues = Queues();
    // By index, looking at the list afresh after every step: a step may add or remove queues.
    for (std::size_t i = 0; i < queues.size(); ++i) {
        CDeferredCallQueue* queue = queues[i];
        if (queue->HasWork() && queue->RunStep())
            any = 1;
    }
    return any;
}

BOOL OnAppIdle(LONG idleCount) {
    // The first two idle calls leave the time to the event loop's own idle work.
    if (idleCount < 2)
        return TRUE;
    return RunDeferredCalls() ? TRUE : FALSE;
}
