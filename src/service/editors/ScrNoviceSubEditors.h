#pragma once
// The conditions and the report options as the basic view of a service test shows them: each with
// a combo that takes the part from a stand-alone file of the service-test folder, the conditions
// with the script's steps, the report options with the section list. A file that cannot be read
// leaves the part exactly as it was.
#include "forms/editors/SubEditor.h"

class CFileSpec;
class CMMIEditor;
class CPartFileCombo;
class CScrAnalysisCond;
class CScrAnlScriptSubedit;
class CScrReportOpt;
class CScrRptListSubEdit;
class CScrSegmentSubset;

class CScrAnalysisCondNoviceSubEditor : public CSubEditor {
public:
    static constexpr int kFileCombo = 1501;

    CScrAnalysisCondNoviceSubEditor(CMMIEditor* editor, CScrAnalysisCond* conditions, bool stepsEditable);

    CPartFileCombo* GetFileCombo() const { return m_combo; }
    CScrAnlScriptSubedit* GetSteps() const { return m_steps; }

private:
    CPartFileCombo* m_combo = nullptr;
    CScrAnlScriptSubedit* m_steps = nullptr;
};

class CScrReportOptNoviceSubEditor : public CSubEditor {
public:
    static constexpr int kFileCombo = 1513;

    CScrReportOptNoviceSubEditor(CMMIEditor* editor, CScrReportOpt* options);

    CPartFileCombo* GetFileCombo() const { return m_combo; }
    CScrRptListSubEdit* GetSections() const { return m_sections; }

private:
    CPartFileCombo* m_combo = nullptr;
    CScrRptListSubEdit* m_sections = nullptr;
};
