#pragma once
// A sample file stand-in for the measured-data tests: a root document of the sample's type that
// holds collected data (with their penetrometer) and a log, opened through a real catalogue over a
// fresh program folder.
#include "SampleTestSupport.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/CatalogueTestSupport.h"

#include <memory>

// A subset no document reads: test files are made with one, so that they are complete files.
inline constexpr WORD kFillerType = 777;

class CTestSample : public CCoordSubset, public ISampleRunFacts {
public:
    CTestSample(Hub* hub, const CFileSpec& spec, int mode) : CCoordSubset(hub, spec, mode, 1) {
        BindNoRead();
        collected = std::make_unique<CT2CollectedData>(this);
        log = std::make_unique<CSampleLog>(this);
    }
    ~CTestSample() override {
        log.reset();
        collected.reset();
    }

    WORD GetSubsetType() const override { return kSampleDocumentType; }
    void Clear() override {}
    std::size_t GetSize() const override { return 1; }
    WORD GetSampleStatus() const override { return status; }
    WORD GetDataEntryChoice() const override { return entryChoice; }

    // The run's save: the measured data and the log, then the commit.
    bool Save() {
        CSubsetFile* file = GetSubsetFile();
        const bool collectedWritten = collected->WriteSubset(file);
        const bool logWritten = log->WriteSubset(file);
        return file->Commit() && collectedWritten && logWritten;
    }

    std::unique_ptr<CT2CollectedData> collected;
    std::unique_ptr<CSampleLog> log;
    WORD status = 16;
    WORD entryChoice = 0;
};

class CMeasuredFileTest : public NCatalogueTest::CCatalogueTest {
protected:
    // An empty committed sample file.
    CFileSpec NewSampleFile(const std::string& name) {
        MakeFile(name, {{kFillerType, ""}}, {{1, "V01.00"}});
        return Spec(name);
    }
    std::unique_ptr<CTestSample> Open(const std::string& name, int mode) {
        return std::make_unique<CTestSample>(&catalogue, Spec(name), mode);
    }
};
