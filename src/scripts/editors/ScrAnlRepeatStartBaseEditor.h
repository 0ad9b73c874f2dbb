#pragma once
// The repeat start's editor (template 30036): a count of passes, or passes until a slope limit
// holds with a maximum number of passes.
#include "scripts/editors/ScrStepEditor.h"

class CScrAnlRepeatStartBase;

class CScrAnlRepeatStartBaseEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplateId = 30036;
    enum EControl : int {
        kModeCount = 1030,
        kModeUntil = 1031,
        kKindFirst = 1032, // 1032-1034: LP slope, HP slope, vacuum slope
        kKindLast = 1034,
        kCount = 1035,
        kMaxPasses = 1037,
        kPressureSlope = 1039,
        kVacuumSlope = 1042,
    };

    CScrAnlRepeatStartBaseEditor(CWnd* parent, CScrAnlRepeatStartBase& step, bool editable);

protected:
    void UpdateEnables() override;

private:
    CScrAnlRepeatStartBase& m_repeat;
};
