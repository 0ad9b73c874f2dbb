#pragma once
// A compound unit: a product or quotient of unit families (volume per mass, a length squared).
// Adding puts a family at the front; a copy takes the source's families from the front and adds
// each, so it holds them in reverse order. The order decides the order of the label parts.
#include "core/text/Str.h"
#include "core/units/UnitsType.h"

#include <forward_list>

class UnitExpression {
public:
    // The empty expression: a dimensionless number.
    UnitExpression() = default;
    UnitExpression(const CUnitsType& family);
    // Adds a, then b: b comes first.
    UnitExpression(const CUnitsType& a, const CUnitsType& b);
    UnitExpression(const UnitExpression& other);
    UnitExpression& operator=(const UnitExpression& other);
    ~UnitExpression() = default;

    // Nothing changes when a family of the same type id is already there.
    void Add(const CUnitsType& family);
    // This expression's families in their own order, followed by the family unless already there.
    UnitExpression operator*(const CUnitsType& family) const;
    void Clear();

    // Every family of this expression occurs in other. An empty expression matches only an empty one.
    bool MatchesFamilies(const UnitExpression& other) const;
    bool Contains(const CUnitsType& family) const;

    WORD GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // From the front; the invalid family beyond the count.
    const CUnitsType& GetAt(WORD index) const;

    // Front to back.
    auto begin() const { return m_families.begin(); }
    auto end() const { return m_families.end(); }

    // The label in the active units: one family shows its own label whatever its label-shown flag;
    // several join the shown, non-empty labels with a middle dot, except before a label that
    // begins with "/".
    static CStr& GetLabel(CStr& out, const UnitExpression& expression, int style);

private:
    std::forward_list<CUnitsType> m_families;
    WORD m_count = 0;
};
