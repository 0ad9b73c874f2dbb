#pragma once
// A stoichiometry set as scripts receive it: its name, seven descriptors of the metal and the
// sample, and the twelve gases with their factors.
#include "core/text/Str.h"
#include "core/units/FormattedNumeric.h"
#include "udr/models/StoParameters.h"
#include "udr/run/PyValue.h"

// A 16-bit descriptor whose value, set from text or as a number, is held within its formatter's
// limits.
class CClampedShort : public TFormattedNumeric<short> {
public:
    using TFormattedNumeric<short>::TFormattedNumeric;
    // Parses with the formatter; a text that is no number keeps the value.
    short SetFromText(const CStr& text) override;
    short SetClamped(int value);
};

class DAtomicWeight : public TFormattedNumeric<double> {
public:
    DAtomicWeight();
    static const TFormatter<double>& Formatter();
};
class DMetalCrossSectArea : public TFormattedNumeric<double> {
public:
    DMetalCrossSectArea();
    static const TFormatter<double>& Formatter();
};
class DPercentOfSample : public TFormattedNumeric<double> {
public:
    DPercentOfSample();
    static const TFormatter<double>& Formatter();
};
class DPercentReduced : public TFormattedNumeric<double> {
public:
    DPercentReduced();
    static const TFormatter<double>& Formatter();
};
class DMetalDensity : public TFormattedNumeric<double> {
public:
    DMetalDensity();
    static const TFormatter<double>& Formatter();
};
class IMetalAtoms : public CClampedShort {
public:
    IMetalAtoms();
    static const TFormatter<short>& Formatter();
};
class IOxygenAtoms : public CClampedShort {
public:
    IOxygenAtoms();
    static const TFormatter<short>& Formatter();
};

struct SStoichiometrySet {
    CStr name;
    DAtomicWeight atomicWeight;
    DMetalCrossSectArea crossSectionalArea;
    DPercentOfSample percentOfSample;
    DPercentReduced percentReduced;
    IMetalAtoms metalAtoms;
    IOxygenAtoms oxygenAtoms;
    DMetalDensity metalDensity;
    StoParameters parameters;

    DAtomicWeight GetAtomicWeight() const { return atomicWeight; }
    DMetalCrossSectArea GetCrossSectionalArea() const { return crossSectionalArea; }
    DPercentOfSample GetPercentOfSample() const { return percentOfSample; }
    DPercentReduced GetPercentReduced() const { return percentReduced; }
    IMetalAtoms GetMetalAtoms() const { return metalAtoms; }
    IOxygenAtoms GetOxygenAtoms() const { return oxygenAtoms; }
    DMetalDensity GetMetalDensity() const { return metalDensity; }
};

// The set's dictionary under its name: the seven descriptors and "stoichiometry <formula>" for
// every gas with a formula. Always true.
bool AddStoichiometryParameters(CPyValue& params, const SStoichiometrySet& set);
