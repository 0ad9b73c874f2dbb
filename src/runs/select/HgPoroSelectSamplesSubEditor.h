#pragma once
// The porosimetry rows: sample files (type 625), no mass rows; a sample made from a method is
// named with the next identifier of the method's sequence.
#include "runs/select/AnalysisSamplesSubEditor.h"

class CHgPoroSelectSamplesSubEditor : public CAnalysisSamplesSubEditor {
public:
    static constexpr WORD kSampleFileType = 625;

    CHgPoroSelectSamplesSubEditor(CMMBaseView* owner, std::shared_ptr<CAnalysisSamplesData> samples);

    void MakeSampleName(CFileSpec& spec, const CFileSpec& method) override;
    const std::shared_ptr<CAnalysisSamplesData>& GetSamplesData() const { return m_samplesData; }

private:
    std::shared_ptr<CAnalysisSamplesData> m_samplesData;
};
