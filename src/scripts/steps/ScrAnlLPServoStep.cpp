/*
 * Emits, describes and stores a low-pressure servo step. One flag makes it a plain switch-off;
 * otherwise it sets a target and a mode and switches the servo on.
 */
#include "scripts/steps/ScrAnlLPServoStep.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrDescriptors.h"
#include "scripts/steps/ScrStepStrings.h"

void CScrAnlLPServoStep::Clear() {
    m_servoOff = 0;
    m_modeFlag = 0;
    m_target = 14.7;
}

void CScrAnlLPServoStep::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    // Switching off comes first in both cases, and for a switch-off step it is the whole output.
    script.AddLPServoEnable(false);
    if (m_servoOff != 0)
        return;
    script.AddLPServoTarget(m_target);
    if (m_modeFlag != 0)
        script.AddRecord04();
    else
        script.AddRecord03();
    // Enabling comes last, so the servo starts with the new target and mode already in place.
    script.AddLPServoEnable(true);
}

CStr CScrAnlLPServoStep::GetName() const {
    return ScrResText(NScrStepStrings::kLPServoName);
}

CStr CScrAnlLPServoStep::GetDescription() const {
    return ScrResText(m_servoOff != 0 ? 30249 : NScrStepStrings::kLPServoName);
}

CStr CScrAnlLPServoStep::GetParamText() const {
    if (m_servoOff != 0)
        return ScrResText(30249);
    return ScrFormat(m_modeFlag != 0 ? 30251 : 30250, {ScrTextWithUnit<DLowPressure>(m_target)});
}

WORD CScrAnlLPServoStep::ReadBody(std::istream& is) {
    using NStream::Read;
    // The order must match WriteBody, as nothing in the body marks the fields.
    return Read(is, m_servoOff) && Read(is, m_modeFlag) && Read(is, m_target) ? 1 : 0;
}

WORD CScrAnlLPServoStep::WriteBody(std::ostream& os) {
    using NStream::Write;
    return Write(os, m_servoOff) && Write(os, m_modeFlag) && Write(os, m_target) ? 1 : 0;
}
