#pragma once
// The station samples as the wizard header and its prompts see them: slot states, tick words
// (the slots' check words) and the documents with their logs.
#include "forms/wizard/WizardServices.h"

#include <memory>

class CAnalysisSamplesData;

class CSamplesPromptSource : public IAnalysisSamplesData {
public:
    explicit CSamplesPromptSource(std::shared_ptr<CAnalysisSamplesData> samples);

    int GetSampleCount() const override;
    bool IsSingleSample() const override;
    int GetCurrentSlot() const override;
    WORD GetSampleState(int slot) const override;
    short* GetTickWord(int slot) override;
    std::shared_ptr<ISampleDocument> GetEntry(int slot) const override;
    void MarkSamples(int mark) override;

private:
    std::shared_ptr<CAnalysisSamplesData> m_samples;
};
