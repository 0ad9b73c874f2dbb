/*
 * Describes a show-if rule as summary table rows, and edits it by lending it to the family's
 * conditional step for the length of the edit. Both paths find the family by the variant given at
 * construction.
 */
#include "scripts/showif/ScrShowIfBase.h"

#include "core/catalogue/ScriptFamily.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "scripts/steps/ScrAnlStep.h"

CScrShowIfBase::CScrShowIfBase(int variant) : m_showIf(variant), m_showIfVariant(variant) {
    m_showIf.SetDefaults();
}

void CScrShowIfBase::DescribeCondition(CSummaryTableBuilder& table) const {
    CStr met;
    CStr notMet;
    // Flags count only in mode 0; in another mode both lists stay empty and the always row is
    // written.
    if (m_showIf.GetMode() == 0) {
        const CScrFamilyTable& family = GetScriptVariableTable(m_showIfVariant);
        const auto& flags = m_showIf.GetFlags();
        for (std::size_t i = 0; i < flags.size(); ++i) {
            // Flags of met, regardless, met put names 0 and 2 in the met list, joined by a comma,
            // and give no not-met row.
            CStr* list = flags[i] == CScrShowIfData::kMet      ? &met
                         : flags[i] == CScrShowIfData::kNotMet ? &notMet
                                                               : nullptr;
            if (!list)
                continue;
            if (!list->IsEmpty())
                *list += CStr(u",");
            *list += GetNameAt(family.GetNames(), static_cast<int>(i));
        }
    }
    if (met.IsEmpty() && notMet.IsEmpty()) {
        table.AddRowId(kAlwaysLabel, CStr());
        return;
    }
    if (!met.IsEmpty())
        table.AddRowId(kMetLabel, met);
    if (!notMet.IsEmpty())
        table.AddRowId(kNotMetLabel, notMet);
}

bool CScrShowIfBase::Edit(CWnd* parent) {
    auto* prototype =
        dynamic_cast<CScrAnlStep*>(FindFirstFlaggedPrototype(GetScriptVariableTable(m_showIfVariant)));
    auto* part = dynamic_cast<CScrShowIfBase*>(prototype);
    // The prototype has to be both a step, for its editor, and the holder of a rule; otherwise
    // nothing is touched.
    if (!prototype || !part)
        return false;
    const CScrShowIfData saved = part->m_showIf;
    const bool same = part == this;
    if (!same)
        part->m_showIf = m_showIf;
    CScrRecordCollector collector(m_showIfVariant);
    const bool accepted = prototype->Edit(parent, true, collector, false);
    // The edited rule must be copied out before the restore below overwrites it.
    if (accepted && !same)
        m_showIf = part->m_showIf;
    // When this rule is the prototype's own, the edit stays.
    if (!same)
        part->m_showIf = saved;
    return accepted;
}
