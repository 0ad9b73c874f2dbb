#pragma once
// The active unit of every family the user can choose for, with the families that follow a master
// family's choice linked behind it.
#include "core/data/DynamicTable.h"
#include "core/units/UnitsType.h"

class CActiveUnit {
public:
    // The entry of a family that has none: the invalid family, code unknown, no dependents.
    CActiveUnit();
    CActiveUnit(const CUnitsType& family, short code);
    CActiveUnit(const CActiveUnit&) = default;
    CActiveUnit& operator=(const CActiveUnit&) = default;
    virtual ~CActiveUnit() = default;

    CUnitsType family;
    short code = UNIT_CODE_UNKNOWN;
    short firstDependent = -1; // index of the most recently linked dependent
    short nextDependent = -1;  // the next dependent of the same master
};

class CActiveUnitsArray : public TDynamicTableBase<CActiveUnit> {
public:
    CActiveUnitsArray();

    // Sets the code of the family's entry, or appends one.
    void AddActiveUnit(const CUnitsType& family, short code);
    // Appends the dependent with the master's code, at the head of the master's dependents. Nothing
    // happens when the master has no entry or the dependent already has one.
    void LinkDependentUnit(const CUnitsType& master, const CUnitsType& dependent);
    // The default element for a single-unit family or one without an entry.
    const CActiveUnit& FindEntry(const CUnitsType& family) const;
    // The count when there is none.
    WORD IndexOf(const CUnitsType& family) const;
    // Gives entry index's code to each of its dependents (one level: no dependent has its own).
    void PropagateToDependents(WORD index);
};
