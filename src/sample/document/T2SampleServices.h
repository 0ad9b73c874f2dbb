#pragma once
// The sample documents as the main frame's file commands see them. The frame lives in a lower
// folder and cannot name a sample; this is the one implementation it is given at start-up.
#include "app/SampleServices.h"
#include "sample/base/SampleBase.h"

class CT2SampleServices : public ISampleServices, private CSampleBaseEvtNotify {
public:
    bool IsSample(const CCoordSubset& document) const override;
    CStr GetNextFreeSampleName(WORD type, const CStr& folder) override;
    CStr GetNextFreeSampleNameAmong(WORD type, const CStr& folder, const TTakenName& taken) override;
    bool TakeNextIdentifier(WORD type, CCoordSubset& sample) override;
    void RefreshIdentifierSequence(CCoordSubset& defaultSample) override;
    void RefreshInformationFields(CCoordSubset& sample) override;
    int GetSampleStatus(const CCoordSubset& sample) const override;
    bool HasReadFailed(const CCoordSubset& document) const override;
    void PrepareForNewFile(CCoordSubset& sample) override;
    SSampleImportResult Import(CCoordSubset& target, const CFileSpec& source) override;
    bool ReportSampleFiles(const std::vector<CFileSpec>& files, DWORD flags,
                           const CReportDest& destination) override;
    void SetWrittenSampleHandler(TWrittenSampleHandler handler) override;

private:
    void OnSampleSaved(const CFileSpec& sampleSpec, const CFileSpec& writtenSpec) override;

    TWrittenSampleHandler m_writtenHandler;
};

// Installs the program's sample services for the life of the process.
void InstallSampleServices();
