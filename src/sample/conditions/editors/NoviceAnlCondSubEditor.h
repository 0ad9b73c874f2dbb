#pragma once
// The basic sample editor's part of the analysis conditions: only the combo 1216 from which all
// conditions are loaded from another file.
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"

class CFileSpec;
class CMMBaseView;
class CT2AnalysisCond;

class CNoviceAnlCondSubEditor : public CSubEditor {
public:
    static constexpr int kCombo = 1216;
    static constexpr unsigned short kRunMask = 54;

    CNoviceAnlCondSubEditor(CMMBaseView* owner, CT2AnalysisCond* conditions);

    // A good file refreshes the owner's frame and marks the owner modified; a bad one changes
    // nothing and reports the file.
    bool LoadFromFile(const CFileSpec& spec);

private:
    CT2AnalysisCond* m_conditions;
    CStr m_fileName;
};

CNoviceAnlCondSubEditor* CreateNoviceAnlCondSubEditor(CMMBaseView* owner, CT2AnalysisCond* conditions);
