#pragma once
// A unit under a main frame with a schedule of the test's own kind and a runner that records what
// the unit hands it: what the tests of starting scheduled diagnostics share.
#include "DiagTestSupport.h"

#include "instrument/InstrumentSystemT300.h"
#include "instrument/diag/ScheduleDiagnostics.h"
#include "platform/window/MdiFrameWnd.h"

#include <array>
#include <memory>
#include <vector>

namespace NDiagTest {

// The entries, run flags and prompt settings as plain tables the test fills in.
class CScheduleTables : public IScheduleDiagnostics {
public:
    const SScheduleEntry& GetEntry(int k) const override { return entries[static_cast<std::size_t>(k)]; }
    int GetTestCount(int k) const override { return static_cast<int>(GetEntry(k).tests.size()); }
    bool GetRunFlag(int k) const override { return runFlags[static_cast<std::size_t>(k)]; }
    void SetRunFlag(int k, bool value) override { runFlags[static_cast<std::size_t>(k)] = value; }
    bool IsPromptEnabled(int k) const override { return prompt[static_cast<std::size_t>(k)]; }

    std::array<SScheduleEntry, kEntries> entries{};
    std::array<bool, kEntries> runFlags{};
    std::array<bool, kEntries> prompt{};
};

class CRecordingRunner : public ISchedDiagRunner {
public:
    void SetTestFiles(const std::vector<CFileSpec>& list) override { files = list; }
    void SetPromptEnabled(bool enabled) override { promptEnabled = enabled; }
    void SetPromptTimeout(int minutes) override { promptTimeout = minutes; }
    void ShowWindow() override { ++shown; }
    std::vector<CFileSpec> files;
    bool promptEnabled = false;
    int promptTimeout = 0;
    int shown = 0;
};

template <class Schedule> class CScheduleUnitTest : public CDiagTest {
protected:
    CScheduleUnitTest() {
        m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
        SetMainWnd(&m_main);
        m_unit = std::make_unique<CInstrumentSystemT300>(nullptr);
        m_unit->SetConfig(m_config);
    }
    ~CScheduleUnitTest() override {
        m_unit.reset();
        Settle();
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
    }
    // Installing the schedule has the unit look at it at once: a test that watches the unit
    // starts watching before.
    void InstallSchedule() {
        auto schedule = std::make_unique<Schedule>();
        m_schedule = schedule.get();
        m_unit->SetScheduleData(std::move(schedule), &m_runner);
    }

    CMDIFrameWnd m_main;
    std::unique_ptr<CInstrumentSystemT300> m_unit;
    Schedule* m_schedule = nullptr;
    CRecordingRunner m_runner;
};

} // namespace NDiagTest
