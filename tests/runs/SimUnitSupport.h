#pragma once
// Unit 1 on the simulated instrument under the fake clock, for the tests that run scripts on it:
// its link, its low-pressure script channel (and, for both sides, the high-pressure one), its
// configuration of the model and its event log, bound into the unit as the run states get it.
#include "RunStateSupport.h"
#include "RunsTestSupport.h"

#include "app/RunOnceEntry.h"
#include "instrument/InstConfigT410.h"
#include "link/CommDataLink.h"
#include "link/ScrCommTransport.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "runs/types/AnalysisUnit.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace NRunsTest {

// How the simulated unit starts.
struct SSimUnit {
    int model;
    // The simulation's seed.
    int seed = 11;
    DWORD clockStartMs = 20'000;
    // Unit 1 is named in the program's INI before its configuration is read, its hardware folder
    // is made, and no run-once holder is left before or after the test.
    bool programFolder = false;
};

class CSimUnitTest : public CRunsTest {
protected:
    static constexpr UINT kLPChannel = 4;
    static constexpr UINT kHPChannel = 5;
    // Simulated time a run may take before the test gives up.
    static constexpr DWORD kRunLimitMs = 4 * 60 * 60 * 1000;

    explicit CSimUnitTest(const SSimUnit& sim)
        : clock(sim.clockStartMs), demo(sim.model, sim.seed), m_programFolder(sim.programFolder) {
        NPlatform::PumpMessages();
        if (m_programFolder) {
            DestroyRunOnceHolder();
            std::ofstream(home.Path() + "/hgporo.INI") << "[Unit 1]\nSerial=DEM1\n";
        }
        config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(sim.model);
        if (m_programFolder)
            std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.name = Text("Unit 1");
        unit.lpScript = &lpChannel;
    }
    // A derived test lets go of its wizard first.
    ~CSimUnitTest() override {
        if (!m_programFolder)
            return;
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
    }

    // Lets simulated time pass in steps of 100 ms until the condition holds; false at the limit.
    bool RunUntil(const std::function<bool()>& done) {
        for (DWORD elapsed = 0; elapsed < kRunLimitMs; elapsed += 100) {
            if (done())
                return true;
            Advance(100);
        }
        return done();
    }
    // Lets the simulated time pass in steps of 100 ms.
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            clock.Advance(100);
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
    }
    bool EventLogged(UINT id, const std::string& file, int port) const {
        return eventLog.HasPortEntry(id, file, port);
    }

    NPlatform::CFakeClock clock;
    NPlatform::CScopedClock scopedClock{clock};
    CDemoPhysicalT300 demo;
    CCommDataLink link{&demo};
    CScrCommTransport lpChannel{&link, kLPChannel};
    std::shared_ptr<CInstConfigT410> config;
    NRunsTest::CRecordingEventLog eventLog;
    SAnalysisUnit unit;

private:
    bool m_programFolder;
};

// Both sides of the unit: the high-pressure script channel too.
class CSimBothSidesTest : public CSimUnitTest {
protected:
    explicit CSimBothSidesTest(const SSimUnit& sim) : CSimUnitTest(sim) { unit.hpScript = &hpChannel; }

    CScrCommTransport hpChannel{&link, kHPChannel};
};

} // namespace NRunsTest
