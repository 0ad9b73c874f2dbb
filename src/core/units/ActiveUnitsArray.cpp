// Units and formatted numbers: the unit families and table, the active units and the number
// formatters that show values in them.

#include "core/units/ActiveUnitsArray.h"

#include "core/units/UnitFamilies.h"

CActiveUnit::CActiveUnit() : family(InvalidUnits_T::Instance()) {}

CActiveUnit::CActiveUnit(const CUnitsType& unitFamily, short activeCode)
    : family(unitFamily), code(activeCode) {}

CActiveUnitsArray::CActiveUnitsArray() {
    SetDefault(CActiveUnit());
}

void CActiveUnitsArray::AddActiveUnit(const CUnitsType& family, short code) {
    const WORD index = IndexOf(family);
    if (index < GetCount()) {
        (*this)[index].code = code;
        return;
    }
    Add(CActiveUnit(family, code));
}

void CActiveUnitsArray::LinkDependentUnit(const CUnitsType& master, const CUnitsType& dependent) {
    const WORD masterIndex = IndexOf(master);
    if (masterIndex >= GetCount() || IndexOf(dependent) < GetCount())
        return;
    // Dependents are chained by 16-bit signed indexes.
    if (GetCount() > 0x7FFF)
        return;
    const int added = Add(CActiveUnit(dependent, (*this)[masterIndex].code));
    if (added < 0)
        return;
    CActiveUnit& head = (*this)[masterIndex];
    (*this)[static_cast<WORD>(added)].nextDependent = head.firstDependent;
    head.firstDependent = static_cast<short>(added);
}

const CActiveUnit& CActiveUnitsArray::FindEntry(const CUnitsType& family) const {
    const WORD index = IndexOf(family);
    return index < GetCount() ? (*this)[index] : GetDefault();
}

WORD CActiveUnitsArray::IndexOf(const CUnitsType& family) const {
    if (family.IsSingleUnit())
        return GetCount();
    // Every formatted value looks its unit up here. The registry holds each type once, so two
    // families on registered indexes are the same type exactly when their indexes are equal; only
    // a family left on the default element (a full registry) needs its type read.
    const CUnitsControlTable* registry = CUnitsType::GetControlTable();
    const WORD registered = registry ? registry->GetCount() : 0;
    const WORD index = family.GetIndex();
    for (WORD i = 0; i < GetCount(); ++i) {
        const CUnitsType& entry = (*this)[i].family;
        if (entry.GetIndex() == index)
            return i;
        if ((index >= registered || entry.GetIndex() >= registered) && entry.IsSameType(family))
            return i;
    }
    return GetCount();
}

void CActiveUnitsArray::PropagateToDependents(WORD index) {
    if (index >= GetCount())
        return;
    const short code = (*this)[index].code;
    for (short j = (*this)[index].firstDependent; j >= 0 && j < GetCount();
         j = (*this)[static_cast<WORD>(j)].nextDependent)
        (*this)[static_cast<WORD>(j)].code = code;
}
