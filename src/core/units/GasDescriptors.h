#pragma once
// The quantities of a gas description: active-gas concentration, hard-sphere diameter, the
// mass-flow controller's gas constant and the manifold pressure. Values are in base units.
#include "core/units/FormattedNumeric.h"

#define HGPORO_GAS_DESCRIPTOR(Name)                                                                          \
    class Name : public TFormattedNumeric<double> {                                                          \
    public:                                                                                                  \
        Name() : TFormattedNumeric<double>(Formatter()) {}                                                   \
        explicit Name(double v) : TFormattedNumeric<double>(Formatter()) { SetValue(v); }                    \
        static const TFormatter<double>& Formatter();                                                        \
    };

HGPORO_GAS_DESCRIPTOR(DActiveGasPctConc)
HGPORO_GAS_DESCRIPTOR(DHardSphereDiameter)
HGPORO_GAS_DESCRIPTOR(DMFCGasConstant)
HGPORO_GAS_DESCRIPTOR(DManifoldPress)

#undef HGPORO_GAS_DESCRIPTOR
