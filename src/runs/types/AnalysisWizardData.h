#pragma once
// What the select-samples editors of an analysis wizard edit: the two report destinations, the
// station samples and, for high pressure, the three run options. The low-pressure type answers the
// three options with program-wide values that no run reads.
#include "platform/runtime/WinTypes.h"

#include <memory>

class CHgPoroSamplesData;
class CReportDest;
class DAtmosphericPress;

class CAnalysisWizardData {
public:
    virtual ~CAnalysisWizardData() = default;
    // The sample report at the end of the run.
    virtual CReportDest& GetReportDest1() = 0;
    // The summary report at the end of the run.
    virtual CReportDest& GetReportDest2() = 0;
    virtual std::shared_ptr<CHgPoroSamplesData> GetSamplesData() const = 0;
    virtual DAtmosphericPress& GetAtmosphericPressure() = 0;
    // The transducer-offset option (1 on).
    virtual WORD& GetOptionFlag() = 0;
    // 0 two samples; 1 and 2 one sample with its blank run on the other port.
    virtual WORD& GetRunMode() = 0;
};
