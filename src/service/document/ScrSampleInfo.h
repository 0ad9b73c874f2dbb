#pragma once
// The identification of a service test: the common sample-information record (texts, labels, note,
// file-name prefix) with the test's script variant, its sample log, whether a scheduled run must
// ask the operator first, and a test value shown with the test.
#include "sample/info/SampleInformationBase.h"

#include <memory>

class CSampleLog;

inline constexpr WORD kScrSampleInfoType = 1051;

class CScrSampleInfo : public CSampleInformationBase {
public:
    static constexpr WORD kDefaultTestValue = 60;

    // A child of the test document; reads its record from the document's file.
    CScrSampleInfo(int variant, CCoordSubset* parent);

    WORD GetSubsetType() const override { return kScrSampleInfoType; }
    int GetVariant() const { return m_variant; }
    void SetSampleLog(const std::shared_ptr<CSampleLog>& log) { m_log = log; }
    const std::shared_ptr<CSampleLog>& GetSampleLog() const { return m_log; }

    // The first part of generated test file names.
    void SetFileNamePrefix(const CStr& prefix);

    WORD ConfirmationFlag = 0;
    WORD TestValue = kDefaultTestValue;

    // The information page in the window of the test.
    bool OpenEditor(HWND parent) override;
    HG_DATA_CONTAINER_OVERRIDES

private:
    int m_variant;
    std::shared_ptr<CSampleLog> m_log;
};
