/*
 * Compiles one wait step into a single script record and describes it for the list. The mode
 * selects which fields count; Emit and GetDescription switch over the same modes, so a new mode
 * needs a case in both. Times pass through a clamping conversion to milliseconds, while thresholds
 * and slopes travel in a block with a channel kind and a direction. The stream holds the fields of
 * all modes, whichever is active.
 */
#include "scripts/steps/ScrAnlWaitStep.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrDescriptors.h"
#include "scripts/steps/ScrStepStrings.h"

#include <cmath>

namespace {

// Truncates to whole milliseconds and clamps, because casting a double outside the DWORD range is
// undefined. 1.5 minutes gives 90000, and 0.0005 seconds gives 0.
DWORD ToMs(double value, double factor) {
    const double ms = value * factor;
    // The negated test sends NaN to 0 along with zero and negative values.
    if (!(ms > 0))
        return 0;
    // Reached from about 71582.8 minutes upwards; the result stays at the largest DWORD instead of
    // wrapping.
    if (ms >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<DWORD>(ms);
}

} // namespace

DWORD ScrMinutesToMs(double minutes) {
    return ToMs(minutes, 60000.0);
}

DWORD ScrSecondsToMs(double seconds) {
    return ToMs(seconds, 1000.0);
}

// Resets the fields of every mode, not just the active one, so switching modes afterwards finds
// usable defaults.
void CScrAnlWaitStep::Clear() {
    m_mode = kMinutes;
    m_minutes = m_seconds = 1.0;
    m_prompt = u"Prompt";
    m_condition = m_thresholdDirA = m_thresholdDirB = 0;
    m_thresholdA = m_thresholdB = 0.1;
    m_timeoutB = m_timeoutSlope = 1.0;
    m_channel = 1;
    m_pressureSlope = 1.0;
    m_gaugeDirA = m_gaugeDirB = 0;
    m_gaugeThresholdA = m_gaugeThresholdB = 0;
    m_timeoutGaugeB = m_timeoutVacuumSlope = 1.0;
    m_vacuumSlope = 1.0;
}

// Maps the stored choice to the script's code: 0 to 3, 1 to 2, 2 to 0 and 3 to 1. A choice above 3
// yields 0, the code of choice 2.
int CScrAnlWaitStep::ConditionCode(WORD choice) {
    static constexpr int kCodes[] = {3, 2, 0, 1};
    return choice < 4 ? kCodes[choice] : 0;
}

void CScrAnlWaitStep::Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& /*collector*/) const {
    // Channel 1 is passed as 1 and any other channel as 0; the gauge and vacuum modes below pass a
    // fixed 2 instead.
    const DWORD channelKind = m_channel == 1 ? 1 : 0;
    SScrWaitBlock block;
    switch (m_mode) {
    case kMinutes:
        script.AddWaitTime(ScrMinutesToMs(m_minutes));
        return;
    case kSeconds:
        script.AddWaitTime(ScrSecondsToMs(m_seconds));
        return;
    case kPrompt:
        // The record carries only the index. It equals the number of operator texts in the steps
        // before, so it depends on the step's place in the list.
        script.AddWaitPrompt(textIndex);
        return;
    case kCondition:
        script.AddWaitCondition(ConditionCode(m_condition));
        return;
    case kPressureThreshold:
        // Without a timeout both the time and the flag after it are 0. The last value is 1 only
        // for a stored direction of 1.
        block = {m_thresholdA, 0, 0, channelKind, m_thresholdDirA == 1 ? 1u : 0u};
        script.AddWaitSlope25(block);
        return;
    case kPressureThresholdTimeout:
        // The flag of 1 marks the timeout as present, so a time that converts to 0 still differs
        // from having none. This mode has its own threshold and direction, apart from the mode
        // without timeout.
        block = {m_thresholdB, ScrMinutesToMs(m_timeoutB), 1, channelKind, m_thresholdDirB == 1 ? 1u : 0u};
        script.AddWaitSlope25(block);
        return;
    case kPressureSlope:
        // Slope modes have no direction field, so the last value is fixed at 0. The variant with a
        // timeout uses the same slope and adds only the time.
        block = {m_pressureSlope, 0, 0, channelKind, 0};
        script.AddWaitSlope26(block);
        return;
    case kPressureSlopeTimeout:
        block = {m_pressureSlope, ScrMinutesToMs(m_timeoutSlope), 1, channelKind, 0};
        script.AddWaitSlope26(block);
        return;
    case kGaugeThreshold:
        block = {m_gaugeThresholdA, 0, 0, 2, m_gaugeDirA == 1 ? 1u : 0u};
        script.AddWaitSlope25(block);
        return;
    case kGaugeThresholdTimeout:
        block = {m_gaugeThresholdB, ScrMinutesToMs(m_timeoutGaugeB), 1, 2, m_gaugeDirB == 1 ? 1u : 0u};
        script.AddWaitSlope25(block);
        return;
    case kVacuumSlope:
        block = {m_vacuumSlope, 0, 0, 2, 0};
        script.AddWaitSlope26(block);
        return;
    case kVacuumSlopeTimeout:
        block = {m_vacuumSlope, ScrMinutesToMs(m_timeoutVacuumSlope), 1, 2, 0};
        script.AddWaitSlope26(block);
        return;
    // An unknown mode, which a stream can deliver, appends no record.
    default:
        return;
    }
}

CStr CScrAnlWaitStep::GetName() const {
    return ScrResText(NScrStepStrings::kWaitName);
}

CStr CScrAnlWaitStep::GetDescription() const {
    using namespace NScrStepStrings;
    const bool ch1 = m_channel == 1;
    switch (m_mode) {
    case kMinutes:
        return ScrFormat(kWaitMinutes, {ScrEditText<DScrTime>(m_minutes)});
    case kSeconds:
        return ScrFormat(kWaitSeconds, {ScrEditText<DScrTime>(m_seconds)});
    case kPrompt:
        return ScrFormat(kWaitPrompt, {m_prompt});
    case kCondition: {
        // Same order as ConditionCode: each id is 30493 plus the code, so choice 0 with code 3
        // gives 30496. Change both tables together.
        static constexpr UINT kTexts[] = {30496, 30495, 30493, 30494};
        return m_condition < 4 ? ScrResText(kTexts[m_condition]) : CStr();
    }
    case kPressureThreshold: {
        // The channel picks the pair and the direction the text within it: channel 1 with
        // direction 1 gives 30497, another channel with direction 0 gives 30500.
        const UINT id = ch1 ? (m_thresholdDirA == 1 ? 30497 : 30498) : (m_thresholdDirA == 1 ? 30499 : 30500);
        return ScrFormat(id, {ScrEditText<DT2Pressure>(m_thresholdA)});
    }
    case kPressureThresholdTimeout: {
        const UINT id = ch1 ? (m_thresholdDirB == 1 ? 30501 : 30502) : (m_thresholdDirB == 1 ? 30503 : 30504);
        return ScrFormat(id, {ScrEditText<DT2Pressure>(m_thresholdB), ScrEditText<DScrTime>(m_timeoutB)});
    }
    case kPressureSlope:
        return ScrFormat(ch1 ? 30505 : 30506, {ScrEditText<DPressureSlope>(m_pressureSlope)});
    case kPressureSlopeTimeout:
        return ScrFormat(ch1 ? 30507 : 30508, {ScrEditText<DPressureSlope>(m_pressureSlope),
                                               ScrEditText<DScrTime>(m_timeoutSlope)});
    case kGaugeThreshold:
        return ScrFormat(m_gaugeDirA == 1 ? 30509 : 30510, {ScrEditText<DVacuumGauge>(m_gaugeThresholdA)});
    case kGaugeThresholdTimeout:
        return ScrFormat(m_gaugeDirB == 1 ? 30511 : 30512, {ScrEditText<DVacuumGauge>(m_gaugeThresholdB),
                                                            ScrEditText<DScrTime>(m_timeoutGaugeB)});
    case kVacuumSlope:
        return ScrFormat(30513, {ScrEditText<DVacuumSlope>(m_vacuumSlope)});
    case kVacuumSlopeTimeout:
        return ScrFormat(
            30514, {ScrEditText<DVacuumSlope>(m_vacuumSlope), ScrEditText<DScrTime>(m_timeoutVacuumSlope)});
    default:
        return {};
    }
}

// The order must match WriteBody field for field, as nothing in the body marks which field comes
// next. The first failure stops the chain, leaving earlier fields changed and later ones as they
// were.
WORD CScrAnlWaitStep::ReadBody(std::istream& is) {
    using NStream::Read;
    const bool ok = Read(is, m_mode) && Read(is, m_minutes) && Read(is, m_seconds) &&
                    ScrReadString(is, m_prompt) && Read(is, m_condition) && Read(is, m_thresholdDirA) &&
                    Read(is, m_thresholdDirB) && Read(is, m_thresholdA) && Read(is, m_thresholdB) &&
                    Read(is, m_timeoutB) && Read(is, m_timeoutSlope) && Read(is, m_channel) &&
                    Read(is, m_pressureSlope) && Read(is, m_gaugeDirA) && Read(is, m_gaugeDirB) &&
                    Read(is, m_gaugeThresholdA) && Read(is, m_gaugeThresholdB) && Read(is, m_timeoutGaugeB) &&
                    Read(is, m_timeoutVacuumSlope) && Read(is, m_vacuumSlope);
    return ok ? 1 : 0;
}

// Only the prompt varies in length; the other fields have a fixed size.
WORD CScrAnlWaitStep::WriteBody(std::ostream& os) {
    using NStream::Write;
    const bool ok = Write(os, m_mode) && Write(os, m_minutes) && Write(os, m_seconds) && m_prompt.Write(os) &&
                    Write(os, m_condition) && Write(os, m_thresholdDirA) && Write(os, m_thresholdDirB) &&
                    Write(os, m_thresholdA) && Write(os, m_thresholdB) && Write(os, m_timeoutB) &&
                    Write(os, m_timeoutSlope) && Write(os, m_channel) && Write(os, m_pressureSlope) &&
                    Write(os, m_gaugeDirA) && Write(os, m_gaugeDirB) && Write(os, m_gaugeThresholdA) &&
                    Write(os, m_gaugeThresholdB) && Write(os, m_timeoutGaugeB) &&
                    Write(os, m_timeoutVacuumSlope) && Write(os, m_vacuumSlope);
    return ok ? 1 : 0;
}
