#pragma once
// The run monitor's view of a station's samples data: a slot holds a sample when its document is
// loaded; the state words are the data's own.
#include "runs/monitor/ScrAnlMonSlots.h"

#include <memory>

class CAnalysisSamplesData;

class CAnalysisSamplesSlots : public IScrAnlMonSlots {
public:
    explicit CAnalysisSamplesSlots(std::shared_ptr<CAnalysisSamplesData> samples)
        : m_samples(std::move(samples)) {}

    UINT GetSlotCount() const override;
    bool HasSample(UINT slot) const override;
    WORD GetSampleState(UINT slot) const override;

private:
    std::shared_ptr<CAnalysisSamplesData> m_samples;
};
