#pragma once
// The LP servo step's editor (template 30040): servo on or off, the control mode and the target,
// the last two usable only while the servo is on.
#include "scripts/editors/ScrStepEditor.h"

class CScrAnlLPServoStep;

class CScrAnlLPServoStepEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplateId = 30040;
    enum EControl : int { kTarget = 1051, kModeFirst = 1054, kServoOn = 1056, kServoOff = 1057 };

    CScrAnlLPServoStepEditor(CWnd* parent, CScrAnlLPServoStep& step, bool editable);

protected:
    void UpdateEnables() override;

private:
    CScrAnlLPServoStep& m_servo;
};
