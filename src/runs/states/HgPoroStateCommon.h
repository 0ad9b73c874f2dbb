#pragma once
// What the run state and the review state of an analysis wizard share: the station samples, the
// wizard header whose action buttons and prompts they drive, and the enabling of those buttons
// from the slots' state words.
#include <memory>

class CAnalysisSamplesData;
class CAnalysisStateInterface;
class CSamplesPromptSource;
class CWizardHeader;

class CHgPoroStateCommon {
public:
    explicit CHgPoroStateCommon(std::shared_ptr<CAnalysisSamplesData> samples);
    virtual ~CHgPoroStateCommon();
    CHgPoroStateCommon(const CHgPoroStateCommon&) = delete;
    CHgPoroStateCommon& operator=(const CHgPoroStateCommon&) = delete;

    const std::shared_ptr<CAnalysisSamplesData>& GetSamples() const { return m_samples; }
    // Stores the header (null for none) and hands it the state's commands and samples.
    void SetHeader(CWizardHeader* header);
    CWizardHeader* GetHeader() const { return m_header; }
    // Button A and B while a slot runs, C while a slot is held.
    void UpdateButtons();

protected:
    virtual void AttachHeader() {}
    // The commands the header's prompts call; null for none.
    virtual CAnalysisStateInterface* GetCommandInterface() { return nullptr; }
    void DetachHeader();

    std::shared_ptr<CAnalysisSamplesData> m_samples;
    std::shared_ptr<CSamplesPromptSource> m_promptSource;
    CWizardHeader* m_header = nullptr;
};
