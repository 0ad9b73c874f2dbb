/*
 * Emits, describes and stores a high-pressure pump step. Two flags decide which of three commands
 * is sent: m_stop overrides everything, then m_rateMode chooses the rate, and otherwise the target
 * is used.
 */
#include "scripts/steps/ScrAnlHPPumpStep.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrDescriptors.h"
#include "scripts/steps/ScrStepStrings.h"

void CScrAnlHPPumpStep::Clear() {
    m_stop = m_rateMode = m_downward = 0;
    m_target = 0;
    m_rate = 5.0;
}

void CScrAnlHPPumpStep::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    if (m_stop != 0)
        script.AddHPPumpStop();
    else if (m_rateMode != 0)
        script.AddHPPumpRate(m_downward != 0 ? -m_rate : m_rate);
    else
        script.AddHPPumpTarget(m_target);
}

CStr CScrAnlHPPumpStep::GetName() const {
    return ScrResText(NScrStepStrings::kHPPumpName);
}

CStr CScrAnlHPPumpStep::GetDescription() const {
    return ScrResText(m_stop != 0 ? 30254 : NScrStepStrings::kHPPumpName);
}

CStr CScrAnlHPPumpStep::GetParamText() const {
    if (m_stop != 0)
        return ScrResText(30254);
    // The direction matters only in rate mode, so a leftover m_downward does not change the text
    // of a target step.
    return ScrFormat(m_downward != 0 && m_rateMode != 0 ? 30261 : 30256,
                     {ScrTextWithUnit<DServoPumpPress>(m_target)});
}

WORD CScrAnlHPPumpStep::ReadBody(std::istream& is) {
    using NStream::Read;
    // Fields are read in the order WriteBody writes them. The chain stops at the first failure,
    // and the fields read before it keep their new values.
    return Read(is, m_stop) && Read(is, m_rateMode) && Read(is, m_downward) && Read(is, m_target) &&
                   Read(is, m_rate)
               ? 1
               : 0;
}

WORD CScrAnlHPPumpStep::WriteBody(std::ostream& os) {
    using NStream::Write;
    return Write(os, m_stop) && Write(os, m_rateMode) && Write(os, m_downward) && Write(os, m_target) &&
                   Write(os, m_rate)
               ? 1
               : 0;
}
