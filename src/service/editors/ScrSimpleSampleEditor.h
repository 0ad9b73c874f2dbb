#pragma once
// The basic view of a service test's window: the whole test on one form, with its name, operator
// and file-name prefix, its conditions and report options chosen from files, its steps and its
// report sections, reading settings from another test and saving the test under another name.
#include "service/editors/ScrTestPageEditor.h"

class CContainer;
class CScrAnalysisCondNoviceSubEditor;
class CScrAnlScriptSubedit;
class CScrReportOptNoviceSubEditor;
class CScrRptListSubEdit;
class CScrSample;
struct zEvent;

class CScrSimpleSampleEditor : public CScrTestPageEditor {
public:
    static constexpr UINT kTemplate = 1120;
    static constexpr UINT kImportTitle = 2080;
    static constexpr UINT kSaveAsTitle = 2087;
    static constexpr UINT kChooseCaption = 2430;
    static constexpr UINT kSaveCaption = 2422;

    CScrSimpleSampleEditor(CScrSample* test, CContainer* container);

    void RefreshAll() override;
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;

    CScrSample* GetTest() const { return m_test; }
    CScrAnlScriptSubedit* GetSteps() const { return m_steps; }
    CScrRptListSubEdit* GetSections() const { return m_sections; }
    CScrAnalysisCondNoviceSubEditor* GetConditionsPart() const { return m_conditions; }
    CScrReportOptNoviceSubEditor* GetReportOptionsPart() const { return m_options; }
    bool IsStepListEditable() const { return m_stepsEditable; }

    bool OnImport() override;
    bool OnSaveAs() override;

private:
    CScrSample* m_test;
    CScrAnalysisCondNoviceSubEditor* m_conditions = nullptr;
    CScrReportOptNoviceSubEditor* m_options = nullptr;
    CScrAnlScriptSubedit* m_steps = nullptr;
    CScrRptListSubEdit* m_sections = nullptr;
    unsigned short m_status = 0;
    bool m_stepsEditable = false;
};

// The basic view as the window's page; false when the template is missing.
bool CreateScrSimpleSampleEditor(CScrSample& test, CContainer* container);
