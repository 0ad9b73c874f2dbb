#pragma once
// The diagnostics record of one unit: its eight items, fed by the unit's operation channel (the
// outgas rate), its manual channel (the high-pressure cycle counter and the mercury temperature)
// and the analysis runs (started and completed analyses per pressure side).
#include "instrument/diag/DiagData.h"
#include "link/CommManual.h"
#include "link/CommOperation.h"

#include <memory>

class CInstConfigBase;
class CInstrument;

class CDiagDataT410 : public CDiagData, public CCommOperationNotify, public CManualSnk {
public:
    enum EItem {
        kLPServiceDue = 0,
        kHPServiceDue = 1,
        kHgServiceDue = 2,
        kOutgasRate = 3,
        kHgTemperature = 4,
        kHPCycles = 5,
        kLPAnalyses = 6,
        kHPAnalyses = 7,
    };
    static constexpr int kMaxCycleDays = 365;
    static constexpr float kOutgasLimit = 0.017f;
    // Places in the manual status parts handed to the sinks.
    static constexpr std::size_t kHPCycleCounterInPart2 = 152 - 104;
    static constexpr std::size_t kHgTemperatureInPart3 = 200 - 160;

    // Reads the record from the unit's state file and joins the poller's operation and manual
    // channels (which replay their current status at once); a null poller joins none.
    CDiagDataT410(std::shared_ptr<CInstConfigBase> config, CInstrument* poller);
    ~CDiagDataT410() override;

    void CountLPAnalysisStarted();
    void CountHPAnalysisStarted();
    void CountLPAnalysisCompleted();
    void CountHPAnalysisCompleted();

    // A rate of exactly 0 is no reading.
    void OnOutgasRate(float value) override;
    void OnManualStatusPart2(const BYTE* part) override;
    void OnManualStatusPart3(const BYTE* part) override;

    bool IsAttached() const { return m_attached != 0; }
    int GetLastHPCycleCounter() const { return m_lastHPCycleCounter; }

    void Clear() override;
    std::size_t GetSize() const override { return CDiagData::GetSize() + 4; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    BYTE m_attached = 0;
    std::int32_t m_lastHPCycleCounter = 0;
};
