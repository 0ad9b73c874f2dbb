/*
 * Adapts the shared station samples to the interface the wizard prompts use. Calls are forwarded
 * to the one samples object, so ticks and marks change its check words directly and no second copy
 * is kept. Signed slot numbers are checked for being negative before they become unsigned.
 */
#include "runs/samples/SamplesPromptSource.h"

#include "runs/samples/AnalysisSamplesData.h"
#include "sample/base/SampleBase.h"

namespace {

// One slot's sample for the prompts; it keeps the document alive while a prompt uses it.
class CSampleDocument : public ISampleDocument {
public:
    explicit CSampleDocument(std::shared_ptr<CSampleBase> sample) : m_sample(std::move(sample)) {}
    CFileSpec GetFileSpec() const override { return m_sample->GetFileSpec(); }
    bool HasSampleLog() const override { return m_sample->GetSampleLog() != nullptr; }
    void AddLogEntry(const CDateTime& time, const CStr& text) override { m_sample->AddLogEntry(time, text); }

private:
    std::shared_ptr<CSampleBase> m_sample;
};

} // namespace

// The pointer must not be null: the methods use it unchecked.
CSamplesPromptSource::CSamplesPromptSource(std::shared_ptr<CAnalysisSamplesData> samples)
    : m_samples(std::move(samples)) {}

int CSamplesPromptSource::GetSampleCount() const {
    return static_cast<int>(m_samples->GetSampleCount());
}

bool CSamplesPromptSource::IsSingleSample() const {
    return m_samples->IsSingleSlot();
}

int CSamplesPromptSource::GetCurrentSlot() const {
    return static_cast<int>(m_samples->GetSelectedSlot());
}

WORD CSamplesPromptSource::GetSampleState(int slot) const {
    // Unchecked, slot -1 would become 4294967295 as a UINT.
    return slot < 0 ? 0 : m_samples->GetSampleState(static_cast<UINT>(slot));
}

short* CSamplesPromptSource::GetTickWord(int slot) {
    // An inactive slot has no tick word, so callers must expect null.
    if (slot < 0 || !m_samples->IsActiveSlot(static_cast<UINT>(slot)))
        return nullptr;
    // The check word itself, so that a tick is the slot's check.
    return reinterpret_cast<short*>(&m_samples->GetCheckWord(static_cast<UINT>(slot)));
}

std::shared_ptr<ISampleDocument> CSamplesPromptSource::GetEntry(int slot) const {
    if (slot < 0)
        return nullptr;
    std::shared_ptr<CSampleBase> sample = m_samples->GetSample(static_cast<UINT>(slot));
    // Each call wraps the sample anew, so two entries for one slot differ as pointers but share
    // the sample.
    return sample ? std::make_shared<CSampleDocument>(std::move(sample)) : nullptr;
}

void CSamplesPromptSource::MarkSamples(int mark) {
    // Covers inactive slots too, and keeps the mark's low 16 bits: -1 is stored as 65535.
    for (UINT i = 0; i < m_samples->GetSampleCount(); ++i)
        m_samples->SetCheckWord(i, static_cast<WORD>(mark));
}
