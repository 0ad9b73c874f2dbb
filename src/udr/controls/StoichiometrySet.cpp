/*
 * Gives the seven descriptors of a stoichiometry set their number formats and limits and turns a
 * whole set into a dictionary for scripts. Each descriptor class has one shared formatter, which
 * its constructor hands to the base class; the two atom counts also inherit the clamping of
 * CClampedShort. AddStoichiometryParameters reads descriptors and gases and files them under the
 * set's name in the caller's dictionary.
 */
#include "udr/controls/StoichiometrySet.h"

#include "platform/runtime/TextCodec.h"

#include <algorithm>

// Parses into a local, so a failed parse leaves the stored value alone and that value is answered.
// A parsed number passes through SetClamped and may differ from the text: a parsed 150 in
// IMetalAtoms is stored as 100.
short CClampedShort::SetFromText(const CStr& text) {
    int stop = 0;
    short parsed = 0;
    if (Parse(text, stop, parsed))
        SetClamped(parsed);
    return GetValue();
}

short CClampedShort::SetClamped(int value) {
    const int low = GetFormatter().GetMinimum();
    const int high = GetFormatter().GetMaximum();
    // The limits are applied to the int before it is narrowed: with limits 0 and 100, 70000
    // becomes 100, while casting first would wrap it to 4464 on the way. std::clamp requires that
    // low is not above high.
    return SetValue(static_cast<short>(std::clamp(value, low, high)));
}

const TFormatter<double>& DAtomicWeight::Formatter() {
    // Built at the first call, so it is ready even for a descriptor constructed during static
    // initialisation; all objects of the class share it.
    static const TFormatter<double> formatter(UnitExpression(), 0.0, 1000.0, 0.0,
                                              SNumberFormat{10, 3, NUMBER_FIXED},
                                              SNumberFormat{0, 3, NUMBER_FIXED});
    return formatter;
}
const TFormatter<double>& DMetalCrossSectArea::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(), 0.0, 100.0, 0.0,
                                              SNumberFormat{10, 4, NUMBER_FIXED},
                                              SNumberFormat{0, 4, NUMBER_FIXED});
    return formatter;
}
// The limits are percentages, and the value reaches the script unscaled: 25 arrives as 25.0, not
// as 0.25.
const TFormatter<double>& DPercentOfSample::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(), 0.0, 100.0, 0.0,
                                              SNumberFormat{10, 2, NUMBER_FIXED},
                                              SNumberFormat{0, 2, NUMBER_FIXED});
    return formatter;
}
const TFormatter<double>& DPercentReduced::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(), 0.0, 100.0, 0.0,
                                              SNumberFormat{10, 2, NUMBER_FIXED},
                                              SNumberFormat{0, 2, NUMBER_FIXED});
    return formatter;
}
const TFormatter<double>& DMetalDensity::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(), 0.0, 100.0, 0.0,
                                              SNumberFormat{10, 4, NUMBER_FIXED},
                                              SNumberFormat{0, 4, NUMBER_FIXED});
    return formatter;
}
const TFormatter<short>& IMetalAtoms::Formatter() {
    static const TFormatter<short> formatter(UnitExpression(), short(0), short(100), short(1),
                                             SNumberFormat{4, 0, NUMBER_FIXED},
                                             SNumberFormat{0, 0, NUMBER_FIXED});
    return formatter;
}
const TFormatter<short>& IOxygenAtoms::Formatter() {
    static const TFormatter<short> formatter(UnitExpression(), short(0), short(100), short(0),
                                             SNumberFormat{4, 0, NUMBER_FIXED},
                                             SNumberFormat{0, 0, NUMBER_FIXED});
    return formatter;
}

DAtomicWeight::DAtomicWeight() : TFormattedNumeric<double>(Formatter()) {}
DMetalCrossSectArea::DMetalCrossSectArea() : TFormattedNumeric<double>(Formatter()) {}
DPercentOfSample::DPercentOfSample() : TFormattedNumeric<double>(Formatter()) {}
DPercentReduced::DPercentReduced() : TFormattedNumeric<double>(Formatter()) {}
DMetalDensity::DMetalDensity() : TFormattedNumeric<double>(Formatter()) {}
IMetalAtoms::IMetalAtoms() : CClampedShort(Formatter()) {}
IOxygenAtoms::IOxygenAtoms() : CClampedShort(Formatter()) {}

bool AddStoichiometryParameters(CPyValue& params, const SStoichiometrySet& set) {
    CPyValue values = CPyValue::Dict();
    values.Set("atomic weight", CPyValue::Float(set.GetAtomicWeight().GetValue()));
    values.Set("cross sectional area", CPyValue::Float(set.GetCrossSectionalArea().GetValue()));
    values.Set("percent of sample mass", CPyValue::Float(set.GetPercentOfSample().GetValue()));
    values.Set("percent reduced", CPyValue::Float(set.GetPercentReduced().GetValue()));
    // The two counts go in as integers, the other descriptors as floats.
    values.Set("metal atoms", CPyValue::Int(set.GetMetalAtoms().GetValue()));
    values.Set("oxygen atoms", CPyValue::Int(set.GetOxygenAtoms().GetValue()));
    values.Set("density", CPyValue::Float(set.GetMetalDensity().GetValue()));
    for (int i = 0; i < StoParameters::kItemCount; ++i) {
        const StoichiometryItem& item = set.parameters.GetItem(i);
        const CStr& formula = item.GetGas().GetFormula();
        // A gas without a formula would yield the bare key "stoichiometry ", so it is skipped. The
        // formula CO with factor 0.5 gives the key "stoichiometry CO" with the value 0.5.
        if (!formula.IsEmpty())
            values.Set("stoichiometry " + NPlatform::Utf16ToUtf8(formula.Value()),
                       CPyValue::Float(item.GetFactor()));
    }
    // Must come last: values is moved from here.
    params.Set(NPlatform::Utf16ToUtf8(set.name.Value()), std::move(values));
    return true;
}
