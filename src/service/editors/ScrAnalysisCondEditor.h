#pragma once
// The conditions page of a service test's window, also the window of a stand-alone "*.SAC" file:
// the conditions' name and the script's steps, importing the conditions from another file and
// saving them as a conditions file of their own.
#include "service/editors/ScrTestPageEditor.h"

class CContainer;
class CScrAnalysisCond;
class CScrAnlScriptSubedit;
struct zEvent;

class CScrAnalysisCondEditor : public CScrTestPageEditor {
public:
    static constexpr UINT kTemplate = 1122;
    static constexpr int kName = 1500;
    static constexpr UINT kImportTitle = 2082;
    static constexpr UINT kSaveAsTitle = 2088;

    CScrAnalysisCondEditor(CScrAnalysisCond* conditions, CContainer* container);

    void RefreshAll() override;
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;

    CScrAnlScriptSubedit* GetSteps() const { return m_steps; }
    bool IsStepListEditable() const { return m_stepsEditable; }

    bool OnImport() override;
    bool OnSaveAs() override;

private:
    CScrAnalysisCond* m_conditions;
    CScrAnlScriptSubedit* m_steps = nullptr;
    unsigned short m_status = 0;
    bool m_stepsEditable = false;
};

// The page in the window; false when the template is missing.
bool CreateScrAnalysisCondEditor(CScrAnalysisCond& conditions, CContainer* container);
