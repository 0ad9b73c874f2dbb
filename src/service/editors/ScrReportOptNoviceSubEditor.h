#pragma once
// The report options as the basic view of a service test shows them: a combo that takes them from
// a stand-alone report-options file of the service-test folder, and the section list. A file that
// cannot be read leaves the report options exactly as they were.
#include "forms/editors/SubEditor.h"

class CMMIEditor;
class CPartFileCombo;
class CScrReportOpt;
class CScrRptListSubEdit;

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
