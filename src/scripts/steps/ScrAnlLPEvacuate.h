#pragma once
// Evacuates the low-pressure side with the parameters of an evacuation (record 15).
#include "sample/conditions/LPEvacuation.h"
#include "scripts/steps/ScrAnlStep.h"

struct SScrEvacBlock;

class CScrAnlLPEvacuate : public CScrAnlStep {
public:
    CScrAnlLPEvacuate() { Clear(); }
    WORD GetTypeId() const override { return kEvacuate; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlLPEvacuate>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override { m_evacuation.Clear(); }
    std::size_t GetSize() const override { return m_evacuation.GetSize() + 1; }
    CStr GetName() const override;
    CStr GetParamText() const override;

    CLPEvacuation& GetEvacuation() { return m_evacuation; }
    const CLPEvacuation& GetEvacuation() const { return m_evacuation; }

protected:
    WORD ReadBody(std::istream& is) override { return m_evacuation.Read(is); }
    WORD WriteBody(std::ostream& os) override { return m_evacuation.Write(os); }

private:
    CLPEvacuation m_evacuation;
};

// The evacuation block of an evacuation's values; `withGaugeFlags` fills the two crossover-gauge
// flags (the analysis download and the evacuate wizard), `fromAnalysis` is the last word.
SScrEvacBlock MakeEvacBlock(const CLPEvacuation& evacuation, bool withGaugeFlags, DWORD fromAnalysis);
