#include "runs/types/AnalysisUnit.h"

#include "app/instlog/InstLog.h"
#include "instrument/InstConfigT410.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/diag/DiagDataT410.h"

int SAnalysisUnit::ModelCode() const {
    return config ? config->GetModelCode() : kModelCodeUnknown;
}

CStr SAnalysisUnit::Serial() const {
    return config ? config->GetSerial() : CStr();
}

SAnalysisUnit MakeAnalysisUnit(const CInstrumentSystemBase& system) {
    SAnalysisUnit unit;
    unit.config = system.GetConfig();
    unit.eventLog = system.GetLog();
    unit.name = system.GetUnitName();
    if (CInstrument* poller = system.GetPoller()) {
        unit.operation = poller->GetOperation();
        unit.manual = poller->GetManual();
        unit.lpScript = poller->GetScriptA();
        unit.hpScript = poller->GetScriptB();
        unit.diag = poller->GetDiagData();
    }
    unit.lpLogMonitor = system.GetLogMonitor(0);
    unit.hpLogMonitor = system.GetLogMonitor(1);
    return unit;
}
