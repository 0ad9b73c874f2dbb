/*
 * Forwards the slot queries to the shared samples data. Without data it reports no slots, no
 * samples and state 0.
 */
#include "runs/monitor/AnalysisSamplesSlots.h"

#include "runs/samples/AnalysisSamplesData.h"

UINT CAnalysisSamplesSlots::GetSlotCount() const {
    return m_samples ? m_samples->GetSampleCount() : 0;
}

bool CAnalysisSamplesSlots::HasSample(UINT slot) const {
    return m_samples && m_samples->GetSample(slot) != nullptr;
}

WORD CAnalysisSamplesSlots::GetSampleState(UINT slot) const {
    return m_samples ? m_samples->GetSampleState(slot) : WORD{0};
}
