/*
 * Gives each gas quantity the one static formatter that its values bind to, built on the first
 * call of its Formatter() and shared by later ones.
 */
#include "core/units/GasDescriptors.h"

#include "core/units/UnitFamilies.h"

#define HGPORO_GAS_FORMATTER(Name, Maker)                                                                    \
    const TFormatter<double>& Name::Formatter() {                                                            \
        static const TFormatter<double> formatter = Maker;                                                   \
        return formatter;                                                                                    \
    }

// After the unit come minimum, maximum and default in base units, then padded width and decimals:
// here 0 to 100, starting at 0, width 7 with 3 decimals.
HGPORO_GAS_FORMATTER(DActiveGasPctConc, FixedFormatter(UnitExpression(), 0.0, 100.0, 0.0, 7, 3))
HGPORO_GAS_FORMATTER(DHardSphereDiameter,
                     FixedFormatter(UnitExpression(SmallLength_T::Instance()), 1.0, 10.0, 3.86, 4, 1))
HGPORO_GAS_FORMATTER(DMFCGasConstant, FixedFormatter(UnitExpression(), 0.01, 2.0, 1.0, 5, 3))
HGPORO_GAS_FORMATTER(DManifoldPress,
                     FixedFormatter(UnitExpression(GasPressure_T::Instance()), 0.01, 7650.0, 925.0, 7, 2))
