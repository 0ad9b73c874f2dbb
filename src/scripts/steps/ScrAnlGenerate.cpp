/*
 * Turns the generate, terminate and comment steps into script records, display texts and stream
 * bodies. In the generate step the variant selects the record, the name, the text format and the
 * pressure descriptor, and these have to change together.
 */
#include "scripts/steps/ScrAnlGenerate.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrDescriptors.h"
#include "scripts/steps/ScrStepStrings.h"

void CScrAnlGenerate::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    // Zero selects the low-pressure record and every other value the high-pressure one; the
    // remaining methods test the variant the same way.
    if (m_variant == 0)
        script.AddRecord13(m_target);
    else
        script.AddRecord14(m_target);
}

CStr CScrAnlGenerate::GetName() const {
    return ScrResText(m_variant == 0 ? NScrStepStrings::kGenerateLPName : NScrStepStrings::kGenerateHPName);
}

CStr CScrAnlGenerate::GetParamText() const {
    // The format and the descriptor are chosen by the same test, so the target is shown in the
    // unit of its own side.
    return ScrFormat(m_variant == 0 ? 30258 : 30260,
                     {m_variant == 0 ? ScrTextWithUnit<DT2Pressure>(m_target)
                                     : ScrTextWithUnit<DServoPumpPress>(m_target)});
}

WORD CScrAnlGenerate::ReadBody(std::istream& is) {
    // The result is 1 for success and 0 for a failed read, as in WriteBody.
    return NStream::Read(is, m_target) ? 1 : 0;
}

WORD CScrAnlGenerate::WriteBody(std::ostream& os) {
    return NStream::Write(os, m_target) ? 1 : 0;
}

void CScrAnlHPTerminate::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    script.AddRecord19();
}

CStr CScrAnlHPTerminate::GetName() const {
    return ScrResText(NScrStepStrings::kHPTerminateName);
}

void CScrAnlLPTerminate::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    script.AddRecord18();
}

CStr CScrAnlLPTerminate::GetName() const {
    return ScrResText(NScrStepStrings::kLPTerminateName);
}

CStr CScrAnlCommentStep::GetName() const {
    return ScrResText(NScrStepStrings::kCommentName);
}

CStr CScrAnlCommentStep::GetDescription() const {
    return ScrFormat(NScrStepStrings::kCommentText, {m_text});
}

WORD CScrAnlCommentStep::ReadBody(std::istream& is) {
    // Reads back what WriteBody stores through m_text.Write, so the two formats must stay alike.
    return ScrReadString(is, m_text) ? 1 : 0;
}
