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
    for (WORD i = 0; i < GetCount(); ++i) {
        if ((*this)[i].family.IsSameType(family))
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
