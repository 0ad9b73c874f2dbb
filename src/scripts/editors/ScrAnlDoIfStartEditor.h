#pragma once
// The conditional start's editor (template 30050 for this model): a check box "always", and for
// each condition of the rule a choice of met, not met or regardless, usable while the box is off.
// The choices are edited on copies that reach the rule on OK.
#include "scripts/editors/ScrStepEditor.h"

#include <vector>

class CScrAnlDoIfStart;

class CScrAnlDoIfStartEditor : public CScrStepEditor {
public:
    static constexpr int kModeControl = 1100;
    static constexpr int kFirstRadio = 1102; // condition k: 1102 + 4k to 1104 + 4k

    CScrAnlDoIfStartEditor(CWnd* parent, CScrAnlDoIfStart& step, UINT templateId, bool editable);

    BOOL OnInitDialog() override;

protected:
    void UpdateEnables() override;
    bool Accept() override;

private:
    CScrAnlDoIfStart& m_doIf;
    bool m_editable;
    short m_always;
    std::vector<unsigned short> m_flags;
};
