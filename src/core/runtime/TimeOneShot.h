#pragma once
// One-shot timers of the user-interface thread. All of them share the one 100 ms thread timer and
// one list kept sorted by deadline, so arming and firing cost a list walk, never a system timer of
// their own. A client that wants a period re-arms its timer from OnTimeOut.
#include "core/runtime/Stopwatch.h"
#include "platform/runtime/WinTypes.h"

class CTimeOneShotEvH {
public:
    virtual ~CTimeOneShotEvH() = default;
    virtual void OnTimeOut() {}
};

class CTimeOneShot {
public:
    CTimeOneShot();
    virtual ~CTimeOneShot();
    // A timer's place in the list is its identity; a copy would share it.
    CTimeOneShot(const CTimeOneShot&) = delete;
    CTimeOneShot& operator=(const CTimeOneShot&) = delete;

    CTimeOneShotEvH* SetEventHandler(CTimeOneShotEvH* client);
    // (Re)arms: fires once `ms` milliseconds from now.
    void Start(DWORD ms);
    void Stop();
    bool IsArmed() const { return m_state == 1; }

    // Unlinks, becomes idle, then tells the client.
    virtual void Expire();
    virtual bool HasHandler() const { return m_client != nullptr; }

    DWORD GetDuration() const { return m_duration; }
    DWORD GetDeadline() const { return m_deadline; }
    // Time since the last Start.
    DWORD GetElapsed() const { return m_stopwatch.GetElapsed(); }

    // Expires every timer whose deadline has passed, earliest first; the body of the thread
    // timer's tick.
    static void ProcessExpired();

protected:
    void Unlink();

private:
    static void EnsureThreadTimer();

    CTimeOneShotEvH* m_client = nullptr;
    CTimeOneShot* m_prev = nullptr;
    CTimeOneShot* m_next = nullptr;
    DWORD m_deadline = 0;
    LONG m_state = 0;
    DWORD m_duration = 0;
    CStopwatch m_stopwatch;
};

// A timer that reports to an owner by identifier, so that one owner can keep many timers without
// a client object per timer. The owner provides `void OnTimerId(Id id)`.
template <class Owner, class Id = DWORD> class CTimeIDOneShot : public CTimeOneShot {
public:
    explicit CTimeIDOneShot(Owner* owner = nullptr, Id id = Id{}) : m_owner(owner), m_id(id) {}

    void SetOwner(Owner* owner) { m_owner = owner; }
    Owner* GetOwner() const { return m_owner; }
    void SetId(Id id) { m_id = id; }
    Id GetId() const { return m_id; }

    void Expire() override {
        Stop();
        if (m_owner)
            m_owner->OnTimerId(m_id);
    }
    bool HasHandler() const override { return m_owner != nullptr; }

private:
    Owner* m_owner;
    Id m_id;
};
