/*
 * Keeps the set of unit families that make up a compound unit, held by value in a singly linked
 * list with a separate count. Construction, copying and assignment go through Add, which rejects
 * duplicates and inserts at the front, so a copy is reversed and a copy of that copy is back in
 * the first order. Labels are left to CBaseUnits.
 */
#include "core/units/UnitExpression.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"

#include <algorithm>

UnitExpression::UnitExpression(const CUnitsType& family) {
    Add(family);
}

UnitExpression::UnitExpression(const CUnitsType& a, const CUnitsType& b) {
    Add(a);
    Add(b);
}

UnitExpression::UnitExpression(const UnitExpression& other) {
    for (const CUnitsType& family : other.m_families)
        Add(family);
}

// Assigning an expression to itself keeps it: emptying first would leave nothing to copy.
UnitExpression& UnitExpression::operator=(const UnitExpression& other) {
    if (this == &other)
        return *this;
    Clear();
    for (const CUnitsType& family : other.m_families)
        Add(family);
    return *this;
}

void UnitExpression::Add(const CUnitsType& family) {
    if (Contains(family))
        return;
    m_families.push_front(family);
    ++m_count;
}

UnitExpression UnitExpression::operator*(const CUnitsType& family) const {
    UnitExpression result;
    // Add would reverse the families here, so each one is linked in behind the last; before_begin
    // lets the same step serve an empty list.
    auto tail = result.m_families.before_begin();
    for (const CUnitsType& own : m_families)
        tail = result.m_families.insert_after(tail, own);
    result.m_count = m_count;
    if (!Contains(family)) {
        result.m_families.insert_after(tail, family);
        ++result.m_count;
    }
    return result;
}

void UnitExpression::Clear() {
    m_families.clear();
    m_count = 0;
}

bool UnitExpression::Contains(const CUnitsType& family) const {
    return std::any_of(m_families.begin(), m_families.end(),
                       [&](const CUnitsType& own) { return own.IsSameType(family); });
}

bool UnitExpression::MatchesFamilies(const UnitExpression& other) const {
    // all_of is true for an empty range, so without this test an empty expression would match
    // everything.
    if (IsEmpty() || other.IsEmpty())
        return IsEmpty() && other.IsEmpty();
    return std::all_of(m_families.begin(), m_families.end(),
                       [&](const CUnitsType& own) { return other.Contains(own); });
}

const CUnitsType& UnitExpression::GetAt(WORD index) const {
    for (const CUnitsType& family : m_families) {
        if (index-- == 0)
            return family;
    }
    return InvalidUnits_T::Instance();
}

CStr& UnitExpression::GetLabel(CStr& out, const UnitExpression& expression, int style) {
    out = CBaseUnits::Instance().GetLabel(expression, style);
    return out;
}
