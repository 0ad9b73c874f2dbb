/*
 * Gives the start of a conditional block its texts, its balance check and its script record, and
 * gives the end step its name and record. The start's texts and record derive from the rule in
 * m_showIf: a non-zero mode means no condition applies, and otherwise each flag equal to kMet or
 * kNotMet is a condition while other values are skipped.
 */
#include "scripts/steps/ScrAnlDoIfStart.h"

#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrStepStrings.h"

namespace {
constexpr UINT kAlways = 3089;
constexpr UINT kFlagText = 3086; // + flag
} // namespace

CScrAnlDoIfStart::CScrAnlDoIfStart(WORD typeId, WORD endTypeId, int firstConditionName, int dialogTemplate,
                                   int variant)
    : CScrShowIfBase(variant), m_typeId(typeId), m_endTypeId(endTypeId),
      m_firstConditionName(firstConditionName), m_dialogTemplate(dialogTemplate) {}

bool CScrAnlDoIfStart::CheckBlockBalance(const CScrAnlStep* const* steps, int n) const {
    // The two tests tell IsBalanced which steps open and which close a block of this kind.
    return IsBalanced(
        steps, n, [](const CScrAnlStep& s) { return s.IsDoIfStart(); },
        [](const CScrAnlStep& s) { return s.IsDoIfStop(); });
}

std::unique_ptr<CScrAnlStep> CScrAnlDoIfStart::CreateEndStep() const {
    return std::make_unique<CScrAnlDoIfStop>(m_endTypeId);
}

CStr CScrAnlDoIfStart::GetName() const {
    return ScrResText(NScrStepStrings::kDoIfName);
}

CStr CScrAnlDoIfStart::GetDescription() const {
    if (m_showIf.GetMode() != 0)
        return ScrResText(kAlways);
    CStr text = ScrResText(NScrStepStrings::kDoIfName);
    const auto& flags = m_showIf.GetFlags();
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] != CScrShowIfData::kMet && flags[i] != CScrShowIfData::kNotMet)
            continue;
        text += CStr(u" ");
        // Condition names are consecutive string resources, so flag 2 is named by
        // m_firstConditionName + 2.
        text += ScrResText(static_cast<UINT>(m_firstConditionName + static_cast<int>(i)));
        text += CStr(u" ");
        text += ScrResText(kFlagText + static_cast<UINT>(flags[i]));
        // Only the first condition in use is named, to keep the description short; GetParamText
        // lists them all.
        break;
    }
    return text;
}

CStr CScrAnlDoIfStart::GetParamText() const {
    if (m_showIf.GetMode() != 0)
        return ScrResText(kAlways);
    CStr text = ScrResText(NScrStepStrings::kDoIfName);
    bool first = true;
    const auto& flags = m_showIf.GetFlags();
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] != CScrShowIfData::kMet && flags[i] != CScrShowIfData::kNotMet)
            continue;
        // The dash sets off the first condition from the name, and commas separate the later ones.
        text += CStr(first ? u" - " : u", ");
        first = false;
        text += ScrResText(static_cast<UINT>(m_firstConditionName + static_cast<int>(i)));
        text += CStr(u":");
        text += ScrResText(kFlagText + static_cast<UINT>(flags[i]));
    }
    return text;
}

void CScrAnlDoIfStartT410::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    // With a non-zero mode the condition goes out just as its own defaults leave it.
    SScrDoIfCondition condition;
    if (m_showIf.GetMode() == 0) {
        const auto& flags = m_showIf.GetFlags();
        auto code = [&](std::size_t i) {
            // The code 2 stands for a condition that is absent or not in use. Only the first two
            // flags reach the record, so a rule with just flag 0 set to kMet gives {kMet, 2}.
            if (i >= flags.size())
                return 2;
            return flags[i] == CScrShowIfData::kMet || flags[i] == CScrShowIfData::kNotMet ? int(flags[i])
                                                                                           : 2;
        };
        condition = {code(0), code(1)};
    }
    script.AddDoIfStart(condition);
}

void CScrAnlDoIfStop::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    script.AddDoIfEnd();
}

CStr CScrAnlDoIfStop::GetName() const {
    return ScrResText(NScrStepStrings::kDoIfStopName);
}
