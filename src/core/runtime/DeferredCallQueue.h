#pragma once
// Jobs that must not run inside the handler that asks for them are posted to a deferred-call queue
// and carried out in small steps from the application's idle processing, on the user-interface
// thread. Every job of a queue runs to its end before the next one starts.
#include "core/data/DynamicTable.h"
#include "platform/runtime/WinTypes.h"

#include <memory>
#include <type_traits>

class CInteruptFunc {
public:
    virtual ~CInteruptFunc() = default;
    // One step. Answers the job to keep in the slot: itself to be stepped again at the next idle
    // pass, or none when finished (a finished job has deleted itself, or is owned elsewhere).
    virtual CInteruptFunc* Step() = 0;
    // Deletes the job without running it.
    virtual void Discard() { delete this; }
};

// One slot of a queue's ring; no job means an empty slot.
struct QueueEntry {
    CInteruptFunc* job = nullptr;

    // The stored image is 4 bytes, a job's presence, as queues are never streamed: a pointer means
    // nothing outside this process, so a read always gives an empty slot.
    template <class Ar> void Fields(Ar& ar) {
        DWORD present = job ? 1 : 0;
        ar(present);
        if constexpr (std::is_same_v<Ar, NFields::CReader>)
            job = nullptr;
    }
};

class CIntrFuncPtrTable : public TDynamicTable<QueueEntry, 0> {
public:
    // Inserts an empty slot at `index`; the slots from there on move up by one.
    bool InsertEmptyAt(WORD index);
};

class CDeferredCallQueue {
public:
    explicit CDeferredCallQueue(LONG ownerId);
    // Pending jobs are discarded, never run.
    ~CDeferredCallQueue();
    CDeferredCallQueue(const CDeferredCallQueue&) = delete;
    CDeferredCallQueue& operator=(const CDeferredCallQueue&) = delete;

    // Stores the job at the tail; a full ring grows by one slot. False (and the job discarded) when
    // the ring is already as large as a table can be.
    bool Post(CInteruptFunc* job);
    // 0 when the queue is empty; otherwise one step (nothing while a step is already running
    // further up the stack) and 1.
    int RunStep();
    void DiscardPending();

    LONG GetOwnerId() const { return m_ownerId; }
    bool HasWork() const { return m_head != m_tail; }
    WORD GetSlotCount() const { return m_ring->GetCount(); }

private:
    LONG m_ownerId;
    WORD m_head = 0;
    WORD m_tail = 0;
    std::unique_ptr<CIntrFuncPtrTable> m_ring;
    WORD m_busy = 0;
    // Cleared by the destructor, so that a step whose job destroys its own queue does not touch it.
    std::shared_ptr<bool> m_alive;
};

// One step for every queue that holds work, in order of construction; 1 when any queue did one.
int RunDeferredCalls();

// The application's idle handler (NPlatform::SetIdleHandler): idle counts 0 and 1 only ask for more
// idle time; from 2 on each call runs the queues once and asks for more while any did work.
BOOL OnAppIdle(LONG idleCount);
