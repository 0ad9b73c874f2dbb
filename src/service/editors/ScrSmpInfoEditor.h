#pragma once
// The information page of a service test's window: the common identification fields with the
// file-name prefix, whether a scheduled run asks the operator first, the test value, the test's log,
// reading settings from another test and saving the test under another name.
#include "sample/info/SmpInfoEditorBase.h"

class CScrSample;
class CScrSampleInfo;
struct zEvent;

class CScrSmpInfoEditor : public SmpInfoEditorBase {
public:
    static constexpr UINT kTemplate = 1121;
    static constexpr int kPrefix = 504;
    static constexpr int kPrefixLabel = 503;
    static constexpr int kConfirmation = 1669;
    static constexpr int kTestValue = 1670;
    static constexpr int kImportButton = 1661;
    static constexpr int kSaveAsButton = 1663;
    static constexpr int kLogButton = 1664;

    CScrSmpInfoEditor(CScrSampleInfo* info, CScrSample* test, CContainer* container);

    bool OnImport();
    bool OnSaveAs();
    bool OnLogEntry();

private:
    INT OnImportClicked(zEvent* event);
    INT OnSaveAsClicked(zEvent* event);
    INT OnLogClicked(zEvent* event);

    CScrSampleInfo* m_scrInfo;
    CScrSample* m_test;
    short m_confirmation = 0;
};

// The page in the window; false when the template is missing.
bool CreateScrSmpInfoEditor(CScrSampleInfo& info, CScrSample* test, CContainer* container);
