/*
 * Collects the pieces of an instrument system into one plain structure and answers a few questions
 * from its configuration. Pieces the system lacks stay null or empty, so users test them before
 * use.
 */
#include "runs/types/AnalysisUnit.h"

#include "app/instlog/InstLog.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitT300.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/diag/DiagDataT410.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateOper.h"

// Without a configuration the unit still answers: an unknown model here, an empty serial and not
// simulated below.
int SAnalysisUnit::ModelCode() const {
    return config ? config->GetModelCode() : kModelCodeUnknown;
}

CStr SAnalysisUnit::Serial() const {
    return config ? config->GetSerial() : CStr();
}

bool SAnalysisUnit::IsSimulated() const {
    return config && config->IsDemoSerial();
}

SAnalysisUnit MakeAnalysisUnit(const CInstrumentSystemBase& system) {
    SAnalysisUnit unit;
    unit.config = system.GetConfig();
    unit.eventLog = system.GetLog();
    unit.sharedEventLog = system.GetSharedLog();
    unit.name = system.GetUnitName();
    // The channels and diagnostics belong to the poller; without one these members keep their null
    // defaults.
    if (CInstrument* poller = system.GetPoller()) {
        unit.operation = poller->GetOperation();
        unit.manual = poller->GetManual();
        unit.lpScript = poller->GetScriptA();
        unit.hpScript = poller->GetScriptB();
        unit.diag = poller->GetDiagData();
    }
    // Log monitor 0 is the low-pressure side's, 1 the high-pressure side's.
    unit.lpLogMonitor = system.GetLogMonitor(0);
    unit.hpLogMonitor = system.GetLogMonitor(1);
    // The simulated unit sits at the far end of its in-process physical layer, which lives as long
    // as the unit's start-up object and so as long as the unit.
    const auto* startup = dynamic_cast<const CInstInitT300*>(system.GetStartupObject());
    // Both casts must succeed, otherwise tellSampleOrigin stays empty; calling an empty
    // std::function throws, so callers test it first. The lambda holds a plain pointer and does
    // not keep the physical layer alive.
    if (auto* demo = startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr)
        unit.tellSampleOrigin = [demo](UINT hpPort, std::optional<UINT> lpPort) {
            demo->GetOperationEnd().SetHPSampleOrigin(hpPort, lpPort);
        };
    return unit;
}
