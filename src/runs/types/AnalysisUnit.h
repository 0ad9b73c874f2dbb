#pragma once
// What an analysis on one pressure side needs of its instrument unit: the configuration (model,
// busy flags, serial), the event log, the operation channel (port texts), the manual channel
// (port readiness, mercury temperature), the side's script channel and log monitor. Gathered
// once from the unit's instrument system; tests fill it with the pieces they run.
#include "core/text/Str.h"

#include <functional>
#include <memory>
#include <optional>

class CCommManual;
class CCommOperation;
class CDiagDataT410;
class CInstConfigT410;
class CInstrumentSystemBase;
class CScrCommTransport;
class CScrLogMonitor;
namespace NInstLog {
class CInstLogBase;
}

struct SAnalysisUnit {
    std::shared_ptr<CInstConfigT410> config;
    NInstLog::CInstLogBase* eventLog = nullptr;
    // The same log for what may outlive the unit (the station's samples, held by views that go later).
    std::weak_ptr<NInstLog::CInstLogBase> sharedEventLog;
    CCommOperation* operation = nullptr;
    CCommManual* manual = nullptr;
    CScrCommTransport* lpScript = nullptr;
    CScrCommTransport* hpScript = nullptr;
    CScrLogMonitor* lpLogMonitor = nullptr;
    CScrLogMonitor* hpLogMonitor = nullptr;
    // The unit's diagnostics (the analysis counts of both sides); null without them.
    std::shared_ptr<CDiagDataT410> diag;
    CStr name;
    // A simulated unit only: tells it on which of its low-pressure ports (0-based) the sample of a
    // high-pressure port ran at low pressure (none: not on this unit), so that it simulates the
    // same pores at high pressure. Empty for a unit on the network.
    std::function<void(UINT hpPort, std::optional<UINT> lpPort)> tellSampleOrigin;

    // The side's channel and log monitor.
    CScrCommTransport* ScriptChannel(bool highPressure) const { return highPressure ? hpScript : lpScript; }
    CScrLogMonitor* LogMonitor(bool highPressure) const { return highPressure ? hpLogMonitor : lpLogMonitor; }
    int ModelCode() const;
    CStr Serial() const;
    // The in-process simulated unit of a demonstration serial: it lives in the program, so a run on
    // it ends with the program.
    bool IsSimulated() const;
};

// The pieces of a started unit (its poller's channels exist only once the start-up completed).
SAnalysisUnit MakeAnalysisUnit(const CInstrumentSystemBase& system);
