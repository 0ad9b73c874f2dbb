/*
 * Keeps the state word of each slot in the shared samples data and answers from it which command
 * kinds fit the slot. SetPortState stores the word before it updates the buttons, so that an
 * update reading the words finds the new one.
 */
#include "runs/states/SamplesRunState.h"

#include "runs/samples/AnalysisSamplesData.h"

CSamplesRunState::CSamplesRunState(CWizzardStateMgr* wizard, std::shared_ptr<CAnalysisSamplesData> samples,
                                   const SAnalysisUnit& unit)
    : CWizzardState(wizard), CHgPoroStateCommon(std::move(samples)), CUnitRunState(unit) {}

void CSamplesRunState::SetPortState(UINT slot, WORD word) {
    m_samples->SetSampleState(slot, word);
    UpdateButtons();
}

bool CSamplesRunState::IsPortInState(int kind, UINT slot) const {
    const WORD word = m_samples->GetSampleState(slot);
    // A held slot answers true to kinds 0 and 2, a running one to 0, 1 and 3.
    switch (kind) {
    case 0:
        return word == CAnalysisSamplesData::SLOT_RUNNING || word == CAnalysisSamplesData::SLOT_HELD;
    case 1:
    case 3:
        return word == CAnalysisSamplesData::SLOT_RUNNING;
    case 2:
        return word == CAnalysisSamplesData::SLOT_HELD;
    default:
        return false;
    }
}
