#pragma once
// The basic sample editor's part of the report options: only the combo 1240 from which the report
// options are loaded from another report-options file.
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"

class CFileSpec;
class CMMBaseView;
class CT2ReportOptions;

class CNoviceReportOptionsSubEditor : public CSubEditor {
public:
    static constexpr int kCombo = 1240;
    static constexpr unsigned short kRunMask = 54;

    // Adds its combo to the owner, which attaches its fields again; the combo shows the options' file.
    CNoviceReportOptionsSubEditor(CMMBaseView* owner, CT2ReportOptions* options);

    // A good file refreshes every page of the owner's frame and marks the owner modified; a bad one
    // leaves the options as they were and reports the file.
    bool LoadFromFile(const CFileSpec& spec);

private:
    CT2ReportOptions* m_options;
    CStr m_fileName;
};
