/*
 * Holds the active unit of each family and turns it into conversions, scales and labels. The table
 * is built with the masters first and their dependents linked after them; a dependent has its own
 * entry with a copy of its master's code, so a lookup does not follow the links. SetActiveUnit and
 * LoadUserUnits therefore hand codes down at once, but of the two only SetActiveUnit tells the
 * observers. Conversions and labels walk an expression's families and look up each code afresh, so
 * no stored result can go stale.
 */
#include "core/units/BaseUnits.h"

#include "core/storage/IniFile.h"
#include "core/units/BaseUnitsNotify.h"
#include "core/units/UnitFamilies.h"

#include <optional>
#include <utility>

namespace {

// Masters with their default codes, in table order.
void AddMasters(CActiveUnitsArray& table) {
    // PressureRate_T and GaugePressure_T are masters in their own right, so a new unit for
    // Pressure_T leaves both alone although all three start at code 12.
    const std::pair<const CUnitsType&, short> masters[] = {
        {SmallLength_T::Instance(), 0},
        {CircleArea_T::Instance(), 2},
        {RelationValue_T::Instance(), 4},
        {Cumulative_T::Instance(), 7},
        {Pressure_T::Instance(), 12},
        {GaugePressure_T::Instance(), 12},
        {PressureRate_T::Instance(), 12},
        {Viscosity_T::Instance(), 19},
        {GasAmountAdsorbed_T::Instance(), 27},
        {BJHPoreDim_T::Instance(), 29},
        {GasPressure_T::Instance(), 34},
        {GasPressureSym_T::Instance(), 39},
        {AbsTemp_T::Instance(), 54},
        {AbsAnlTemp_T::Instance(), 57},
        {LengthVolume_T::Instance(), 58},
        {VolumeAbsolute_T::Instance(), 60},
        {VolumeSpecific_T::Instance(), 62},
        {Length_cm_T::Instance(), 47},
        {Area_cm_T::Instance(), 49},
        {Volume_cm_T::Instance(), 51},
        {Force_T::Instance(), 46},
        {Height_T::Instance(), 48},
        {Intrusion_T::Instance(), 66},
    };
    for (const auto& [family, code] : masters)
        table.AddActiveUnit(family, code);
}

// Dependents behind their masters, in link order.
void LinkDependents(CActiveUnitsArray& table) {
    // Each master named here comes from AddMasters, which keeps the links one level deep:
    // PropagateToDependents does not go on from a dependent to others. A pair whose master had no
    // entry would be dropped silently.
    const std::pair<const CUnitsType&, const CUnitsType&> links[] = {
        {SmallLength_T::Instance(), SmallLength_Inv_T::Instance()},
        {SmallLength_T::Instance(), SmallLength_Sqr_T::Instance()},
        {CircleArea_T::Instance(), CircleArea_Inv_T::Instance()},
        {Cumulative_T::Instance(), Cumulative_Std_T::Instance()},
        {Cumulative_T::Instance(), Cumulative_Sieve_T::Instance()},
        {Pressure_T::Instance(), Pressure_Inv_T::Instance()},
        {Pressure_T::Instance(), Pressure_Inv_Sqr_T::Instance()},
        {GasPressure_T::Instance(), GasVacLevel_T::Instance()},
        {GasPressure_T::Instance(), GasPressureRate_T::Instance()},
        {GasPressure_T::Instance(), GasPressureRateMin_T::Instance()},
        {GasPressure_T::Instance(), GasOutgasRate_T::Instance()},
        {GasPressure_T::Instance(), GasLogPressure_T::Instance()},
        {GasPressure_T::Instance(), GasLnPressure_T::Instance()},
        {GasPressure_T::Instance(), GasSqrtPressure_T::Instance()},
        {GasPressure_T::Instance(), GasPressureInv_T::Instance()},
        {AbsTemp_T::Instance(), AbsTempRate_T::Instance()},
        {AbsTemp_T::Instance(), AbsTempInternalC_T::Instance()},
        {GasAmountAdsorbed_T::Instance(), GasLogAmountAdsorbed_T::Instance()},
        {GasAmountAdsorbed_T::Instance(), GasAmountAdsorbedAbs_T::Instance()},
        {GasPressureSym_T::Instance(), GasRelativePressure_T::Instance()},
        {GasPressureSym_T::Instance(), GasInvRelativePressure_T::Instance()},
        {GasAmountAdsorbed_T::Instance(), GasAmountAdsorbedInv_T::Instance()},
        {BJHPoreDim_T::Instance(), BJHPoreDim_Inv_T::Instance()},
        {SmallLength_T::Instance(), DifferentialVolume_T::Instance()},
        {SmallLength_T::Instance(), DifferentialArea_T::Instance()},
        {GasPressureSym_T::Instance(), GasPo_T::Instance()},
        {GaugePressure_T::Instance(), GaugePressureRate_T::Instance()},
        {Height_T::Instance(), Height_Sqr_T::Instance()},
        {AbsTemp_T::Instance(), RelTemp_T::Instance()},
        {GasPressureSym_T::Instance(), GasPressureInvSym_T::Instance()},
        {Intrusion_T::Instance(), IntrusionSpecific_T::Instance()},
        {Intrusion_T::Instance(), IntrusionEquil_T::Instance()},
        {GasAmountAdsorbed_T::Instance(), GasAmountPerMin_T::Instance()},
    };
    for (const auto& [master, dependent] : links)
        table.LinkDependentUnit(master, dependent);
}

// The code of the family's first record whose style-0 label is the text, compared by collation.
// No unit has an empty label, so an empty text (a missing label) matches nothing.
std::optional<short> FindCodeByLabel(const CUnitsType& family, const CStr& text) {
    if (text.IsEmpty())
        return std::nullopt;
    for (const UnitTableRecord* record = family.GetRecords(); record->code != UNIT_CODE_END; ++record) {
        CStr label;
        family.GetUnitLabel(label, record->code, 0);
        if (!label.IsEmpty() && label.Compare(text) == 0)
            return record->code;
    }
    return std::nullopt;
}

constexpr int kStoredLabelBuffer = 160;

} // namespace

WORD SUnitsDialogEntry::IndexOfCode(short code) const {
    for (WORD i = 0; i < choiceCount && i < 4; ++i) {
        // The codes are unsigned words: without the cast a code of -1, stored as 65535, would not
        // match.
        if (static_cast<short>(codes[i]) == code)
            return i;
    }
    return 0;
}

CBaseUnits& CBaseUnits::Instance() {
    static CBaseUnits instance;
    return instance;
}

CBaseUnits::CBaseUnits() {
    m_active.RemoveAll();
    // The masters must be in first, because LinkDependentUnit skips a master without an entry and
    // copies the master's code as it stands at that moment.
    AddMasters(m_active);
    LinkDependents(m_active);
}

void CBaseUnits::Configure(WORD templateId, WORD entryCount, const SUnitsDialogEntry* entries) {
    // A later call replaces the template but adds to the groups already kept; null entries change
    // the template alone.
    m_templateId = templateId;
    if (!entries)
        return;
    // The groups are copied with their family pointers as they are, so the families must live as
    // long as the groups are used.
    m_dialogEntries.insert(m_dialogEntries.end(), entries, entries + entryCount);
}

short CBaseUnits::GetActiveUnit(const CUnitsType& family) const {
    return m_active.FindEntry(family).code;
}

bool CBaseUnits::SetActiveUnit(const CUnitsType& family, short code) {
    if (!family.IsSingleUnit()) {
        for (WORD i = 0; i < m_active.GetCount(); ++i) {
            if (!m_active[i].family.IsSameType(family))
                continue;
            // A family that is itself a dependent changes alone: it has no dependents to pass the
            // code to, and its master's next change overwrites it.
            m_active[i].code = code;
            m_active.PropagateToDependents(i);
        }
    }
    const CUnitsType changed(family);
    // Observers run after the table is complete, so they can read the new codes. They are told of
    // the named family only, not its dependents, and are called even when it has no entry or
    // already had this code.
    CBaseUnitsNotify::ForEach([&](CBaseUnitsNotify& observer) { observer.OnUnitChanged(changed, code); });
    return true;
}

void CBaseUnits::NotifyUnitsChanged() const {
    CBaseUnitsNotify::ForEach([](CBaseUnitsNotify& observer) { observer.OnUnitsChanged(); });
}

void CBaseUnits::LoadUserUnits(const CFileSpec& iniFile) {
    const CIniFile ini(iniFile);
    // A dependent sits after its master in the table, so one with a key of its own is read after
    // the master's code has been handed down and can replace it.
    for (WORD i = 0; i < m_active.GetCount(); ++i) {
        CActiveUnit& entry = m_active[i];
        const CStr key = entry.family.GetIniKey();
        if (!key.IsEmpty()) {
            CStr current;
            entry.family.GetUnitLabel(current, entry.code, 0);
            CStr stored;
            ini.GetString(INI_PRIVATE, key, stored, kStoredLabelBuffer, current);
            if (const std::optional<short> code = FindCodeByLabel(entry.family, stored))
                entry.code = *code;
        }
        m_active.PropagateToDependents(i);
    }
}

void CBaseUnits::SaveUserUnits(const CFileSpec& iniFile) const {
    CIniFile ini(iniFile);
    for (WORD i = 0; i < m_active.GetCount(); ++i) {
        const CActiveUnit& entry = m_active[i];
        const CStr key = entry.family.GetIniKey();
        if (key.IsEmpty())
            continue;
        CStr label;
        // LoadUserUnits looks the text up among style-0 labels, so both sides must use the same
        // style for a choice to come back.
        entry.family.GetUnitLabel(label, entry.code, 0);
        ini.WriteString(INI_PRIVATE, key, label);
    }
}

double CBaseUnits::ToDisplay(double base, const UnitExpression& expression) const {
    for (const CUnitsType& family : expression)
        base = family.ToDisplay(base, GetActiveUnit(family));
    return base;
}

double CBaseUnits::ToBase(double display, const UnitExpression& expression) const {
    std::vector<const CUnitsType*> families;
    families.reserve(expression.GetCount());
    for (const CUnitsType& family : expression)
        families.push_back(&family);
    // With a scale of 2 and then an offset of -273, 300 displays as 327; going back, 327 + 273 =
    // 600 and 600 / 2 = 300. Forward order would give 327 / 2 + 273 = 436.5.
    for (auto it = families.rbegin(); it != families.rend(); ++it)
        display = (*it)->ToBase(display, GetActiveUnit(**it));
    return display;
}

double CBaseUnits::GetScale(const UnitExpression& expression) const {
    double scale = 1.0;
    for (const CUnitsType& family : expression)
        scale *= family.GetScale(GetActiveUnit(family));
    return scale;
}

CStr CBaseUnits::GetLabel(const UnitExpression& expression, int style) const {
    CStr out;
    if (expression.IsEmpty() || !CUnitsType::GetControlTable())
        return out;
    // A family standing alone gives its label without a look at IsLabelShown; hiding applies only
    // in combinations.
    if (expression.GetCount() == 1) {
        const CUnitsType& only = *expression.begin();
        only.GetUnitLabel(out, GetActiveUnit(only), style);
        return out;
    }
    for (const CUnitsType& family : expression) {
        if (!family.IsLabelShown())
            continue;
        CStr label;
        family.GetUnitLabel(label, GetActiveUnit(family), style);
        // An empty label is dropped before GetAt(0) reads its first character, and so leaves no
        // stray dot.
        if (label.IsEmpty())
            continue;
        // A label that starts with "/" divides by itself and needs no dot.
        if (!out.IsEmpty() && label.GetAt(0) != u'/')
            out += u'\u00B7';
        out += label;
    }
    return out;
}
