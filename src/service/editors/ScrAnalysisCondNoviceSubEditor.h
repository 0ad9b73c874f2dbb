#pragma once
// The conditions as the basic view of a service test shows them: a combo that takes them from a
// stand-alone conditions file of the service-test folder, and the script's steps. A file that
// cannot be read leaves the conditions exactly as they were.
#include "forms/editors/SubEditor.h"

class CMMIEditor;
class CPartFileCombo;
class CScrAnalysisCond;
class CScrAnlScriptSubedit;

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
