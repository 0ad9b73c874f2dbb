#include "core/units/GasDescriptors.h"

#include "core/units/UnitFamilies.h"

namespace {

TFormatter<double> Fixed(const UnitExpression& units, double minimum, double maximum, double defaultValue,
                         int width, int digits) {
    return TFormatter<double>(units, minimum, maximum, defaultValue,
                              SNumberFormat{width, digits, NUMBER_FIXED},
                              SNumberFormat{0, digits, NUMBER_FIXED});
}

} // namespace

#define HGPORO_GAS_FORMATTER(Name, Maker)                                                                    \
    const TFormatter<double>& Name::Formatter() {                                                            \
        static const TFormatter<double> formatter = Maker;                                                   \
        return formatter;                                                                                    \
    }

HGPORO_GAS_FORMATTER(DActiveGasPctConc, Fixed(UnitExpression(), 0.0, 100.0, 0.0, 7, 3))
HGPORO_GAS_FORMATTER(DHardSphereDiameter,
                     Fixed(UnitExpression(SmallLength_T::Instance()), 1.0, 10.0, 3.86, 4, 1))
HGPORO_GAS_FORMATTER(DMFCGasConstant, Fixed(UnitExpression(), 0.01, 2.0, 1.0, 5, 3))
HGPORO_GAS_FORMATTER(DManifoldPress,
                     Fixed(UnitExpression(GasPressure_T::Instance()), 0.01, 7650.0, 925.0, 7, 2))
