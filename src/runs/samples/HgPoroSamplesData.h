#pragma once
// The porosimetry station samples (sample files, type 625) that the analysis wizards make. It adds
// the context value that the wizard uses as its second-pass flag, and a trailer byte to the stream.
#include "runs/samples/AnalysisSamplesData.h"

class CT2Sample;

class CHgPoroSamplesData : public CAnalysisSamplesData {
public:
    static constexpr WORD kFileType = 625;

    CHgPoroSamplesData(UINT slotCount, DWORD clearMask, DWORD acceptMask);
    ~CHgPoroSamplesData() override;

    std::size_t GetSize() const override { return CAnalysisSamplesData::GetSize() + 1; }
    void SetContextValue(BYTE value) override { m_contextValue = value; }
    BYTE GetContextValue() const { return m_contextValue; }
    // Empty when the slot holds no porosimetry sample.
    std::shared_ptr<CT2Sample> GetT2Sample(UINT i) const;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    BYTE m_contextValue = 0;
};
