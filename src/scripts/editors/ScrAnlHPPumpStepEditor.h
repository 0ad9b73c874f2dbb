#pragma once
// The HP pump step's editor (template 30041): run or stop, to a target or at a scan rate, and the
// direction of the rate; each value usable only while it applies.
#include "scripts/editors/ScrStepEditor.h"

class CScrAnlHPPumpStep;

class CScrAnlHPPumpStepEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplateId = 30041;
    enum EControl : int {
        kTarget = 1051,
        kDownFirst = 1054,
        kRun = 1056,
        kStop = 1057,
        kToTarget = 1058,
        kAtRate = 1059,
        kRate = 1132,
    };

    CScrAnlHPPumpStepEditor(CWnd* parent, CScrAnlHPPumpStep& step, bool editable);

protected:
    void UpdateEnables() override;

private:
    CScrAnlHPPumpStep& m_pump;
};
