#pragma once
// While a unit starts with analysis scripts still running and the operator chose to stop them:
// waits until both script channels report their script ended (a script that stopped or halted
// is aborted first), then completes the unit's start-up.
#include "link/ScrCommTransport.h"

#include <functional>
#include <memory>

class CInstInitScrMon {
public:
    CInstInitScrMon(std::function<void()> complete, CScrCommTransport* lowPressure,
                    CScrCommTransport* highPressure);
    ~CInstInitScrMon();
    CInstInitScrMon(const CInstInitScrMon&) = delete;
    CInstInitScrMon& operator=(const CInstInitScrMon&) = delete;

private:
    class CObserver : public CScrStateNotify {
    public:
        CObserver(CInstInitScrMon& owner, CScrCommTransport* channel)
            : CScrStateNotify(channel), m_owner(owner) {}
        void OnRunState(std::int8_t state) override;
        bool done = false;

    private:
        CInstInitScrMon& m_owner;
    };

    void CheckDone();

    std::function<void()> m_complete;
    std::unique_ptr<CObserver> m_low;
    std::unique_ptr<CObserver> m_high;
    bool m_completed = false;
};
