/*
 * Compiles a repeat block's start into a counted or a conditional record, and its stop into the
 * closing record. The mode chooses between the two forms, and for the conditional one the kind
 * chooses which slope applies. ScrPassCount limits the passes for both forms and also for the
 * counted description.
 */
#include "scripts/steps/ScrAnlRepeatStart.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrDescriptors.h"
#include "scripts/steps/ScrStepStrings.h"

WORD ScrPassCount(double count) {
    // Written as a negation so that NaN gives 0 as well. Elsewhere 2.9 becomes 2, 0.5 becomes 0
    // and 70000 becomes 65535.
    if (!(count > 0))
        return 0;
    if (count >= 65535.0)
        return 0xFFFF;
    return static_cast<WORD>(count);
}

void CScrAnlRepeatStartBase::Clear() {
    m_mode = kCount;
    m_kind = 0;
    m_count = m_maxPasses = 1.0;
    m_pressureSlope = m_vacuumSlope = 1.0;
}

void CScrAnlRepeatStartBase::Emit(CScrScriptT410& script, WORD /*textIndex*/,
                                  CScrRecordCollector& /*collector*/) const {
    if (m_mode == kCount) {
        script.AddRepeatStart(ScrPassCount(m_count));
        return;
    }
    SScrRepeatCondition condition;
    switch (m_kind) {
    case 0:
    // Kinds 0 and 1 share the pressure slope; only the kind passed on tells them apart.
    case 1:
        condition = {m_kind, static_cast<float>(m_pressureSlope)};
        break;
    case 2:
        condition = {2, static_cast<float>(m_vacuumSlope)};
        break;
    // The kind is read from the stream unchecked, so an unknown one falls back to kind 0 with
    // slope 0.
    default:
        condition = {0, 0.0f};
        break;
    }
    script.AddRepeatUntil(ScrPassCount(m_maxPasses), condition);
}

CStr CScrAnlRepeatStartBase::GetName() const {
    return ScrResText(NScrStepStrings::kRepeatName);
}

CStr CScrAnlRepeatStartBase::GetDescription() const {
    // Shows the converted count, so the text agrees with the emitted record.
    if (m_mode == kCount)
        return ScrFormat(30486, {ScrValue(ScrPassCount(m_count), 0)});
    switch (m_kind) {
    case 0:
        return ScrFormat(30487, {ScrEditText<DPressureSlope>(m_pressureSlope)});
    case 1:
        return ScrFormat(30488, {ScrEditText<DPressureSlope>(m_pressureSlope)});
    case 2:
        return ScrFormat(30489, {ScrEditText<DVacuumSlope>(m_vacuumSlope)});
    default:
        return {};
    }
}

// Both modes' fields are always stored, in WriteBody's order: two WORDs and four doubles, 36
// bytes.
WORD CScrAnlRepeatStartBase::ReadBody(std::istream& is) {
    using NStream::Read;
    return Read(is, m_mode) && Read(is, m_kind) && Read(is, m_count) && Read(is, m_maxPasses) &&
                   Read(is, m_pressureSlope) && Read(is, m_vacuumSlope)
               ? 1
               : 0;
}

WORD CScrAnlRepeatStartBase::WriteBody(std::ostream& os) {
    using NStream::Write;
    return Write(os, m_mode) && Write(os, m_kind) && Write(os, m_count) && Write(os, m_maxPasses) &&
                   Write(os, m_pressureSlope) && Write(os, m_vacuumSlope)
               ? 1
               : 0;
}

std::unique_ptr<CScrAnlStep> CScrAnlRepeatStart::CreateEndStep() const {
    return std::make_unique<CScrAnlRepeatStop>();
}

void CScrAnlRepeatStop::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    script.AddRepeatEnd();
}

CStr CScrAnlRepeatStop::GetName() const {
    return ScrResText(NScrStepStrings::kRepeatStopName);
}
