#pragma once
// What every number formatter shares: the unit expression of its quantity, and the choice of the
// format for one value.
#include "core/text/Str.h"
#include "core/units/NumberFormat.h"
#include "core/units/UnitExpression.h"

class CBaseFormatter {
public:
    explicit CBaseFormatter(const UnitExpression& units) : m_units(units) {}
    virtual ~CBaseFormatter() = default;

    // The label of the expression in the active units, in the style shown beside values.
    virtual CStr GetUnitsLabel() const;

    // Keeps a fixed-point format's look when the display unit is larger or smaller than the base
    // unit: the decimals move with the unit's power of ten (a scale between 1/7 and 7 moves none)
    // and the width follows the integer digits the largest base value needs in the display unit.
    // Other modes and dimensionless quantities keep their format.
    SNumberFormat AdjustFormatForUnits(const SNumberFormat& format) const;

    // The final format for one display value: automatic mode picks fixed or exponent form by the
    // magnitude, significant-digit mode turns into the decimals that give that many digits.
    static SNumberFormat ResolveFormat(const SNumberFormat& format, double displayValue);

    const UnitExpression& GetUnits() const { return m_units; }

private:
    UnitExpression m_units;
};
