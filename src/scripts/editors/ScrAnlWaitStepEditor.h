#pragma once
// The wait step's editor (template 30035): one radio button per mode and the parameters of every
// mode, each usable only while a mode that uses it is chosen.
#include "scripts/editors/ScrStepEditor.h"

class CScrAnlWaitStep;

class CScrAnlWaitStepEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplateId = 30035;
    enum EControl : int {
        kModeFirst = 1001, // 1001-1012, modes 0-11
        kModeLast = 1012,
        kConditionFirst = 1020,
        kConditionLast = 1023,
        kMinutes = 1030,
        kSeconds = 1032,
        kPrompt = 1034,
        kThresholdDirA = 1040,
        kThresholdDirB = 1042,
        kChannel = 1044,
        kGaugeDirA = 1046,
        kGaugeDirB = 1048,
        kThresholdA = 1060,
        kThresholdB = 1062,
        kTimeoutB = 1064,
        kTimeoutSlope = 1066,
        kPressureSlope = 1068,
        kGaugeThresholdA = 1070,
        kGaugeThresholdB = 1072,
        kTimeoutGaugeB = 1074,
        kTimeoutVacuumSlope = 1076,
        kVacuumSlope = 1078,
    };

    CScrAnlWaitStepEditor(CWnd* parent, CScrAnlWaitStep& step, bool editable);

protected:
    void UpdateEnables() override;

private:
    CScrAnlWaitStep& m_wait;
};
