#pragma once
// What an analysis on one pressure side needs of its instrument unit: the configuration (model,
// busy flags, serial), the event log, the operation channel (port texts), the manual channel
// (port readiness, mercury temperature), the side's script channel and log monitor. Gathered
// once from the unit's instrument system; tests fill it with the pieces they run.
#include "core/text/Str.h"

#include <memory>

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
    CCommOperation* operation = nullptr;
    CCommManual* manual = nullptr;
    CScrCommTransport* lpScript = nullptr;
    CScrCommTransport* hpScript = nullptr;
    CScrLogMonitor* lpLogMonitor = nullptr;
    CScrLogMonitor* hpLogMonitor = nullptr;
    // The unit's diagnostics (the analysis counts of both sides); null without them.
    std::shared_ptr<CDiagDataT410> diag;
    CStr name;

    // The side's channel and log monitor.
    CScrCommTransport* ScriptChannel(bool highPressure) const { return highPressure ? hpScript : lpScript; }
    CScrLogMonitor* LogMonitor(bool highPressure) const { return highPressure ? hpLogMonitor : lpLogMonitor; }
    int ModelCode() const;
    CStr Serial() const;
};

// The pieces of a started unit (its poller's channels exist only once the start-up completed).
SAnalysisUnit MakeAnalysisUnit(const CInstrumentSystemBase& system);
