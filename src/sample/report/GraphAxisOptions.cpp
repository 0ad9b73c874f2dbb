// Report settings of a sample: report parameters, overlays, spec-limit and reference files, and
// the scaling of graph axes.
#include "sample/report/GraphAxisOptions.h"

#include "core/data/ByteStream.h"
#include "core/units/UnitExpression.h"

// Built on the first call and then shared, so the returned reference stays valid for later
// callers.
const TFormatter<double>& CGraphAxisOptions::AxisFormatter() {
    static const TFormatter<double> formatter(UnitExpression(), -10000.0, 10000.0, 0.0,
                                              SNumberFormat{10, 3, NUMBER_FIXED},
                                              SNumberFormat{0, 3, NUMBER_FIXED});
    return formatter;
}

CGraphAxisOptions::CGraphAxisOptions() : minimum(AxisFormatter()), maximum(AxisFormatter()), defaultFlag(1) {}

CGraphAxisOptions::CGraphAxisOptions(const TFormattedNumeric<double>& descriptor)
    : minimum(descriptor), maximum(descriptor), defaultFlag(0) {}

// The copy starts without a sub-editor, since the one remembered in the source edits the source's
// options.
CGraphAxisOptions::CGraphAxisOptions(const CGraphAxisOptions& other)
    : CDataContainer(other), autoScale(other.autoScale), minimum(other.minimum), maximum(other.maximum),
      axisKind(other.axisKind), editor(nullptr), defaultFlag(other.defaultFlag) {}

CGraphAxisOptions& CGraphAxisOptions::operator=(const CGraphAxisOptions& other) {
    if (this != &other) {
        CDataContainer::operator=(other);
        Assign(other);
    }
    return *this;
}

// Leaves editor and defaultFlag alone, so after an assignment the target keeps its own.
void CGraphAxisOptions::Assign(const CGraphAxisOptions& other) {
    minimum = other.minimum;
    maximum = other.maximum;
    autoScale = other.autoScale;
    axisKind = other.axisKind;
}

// The limits come from each formatter, so two axes can differ after the same call.
void CGraphAxisOptions::Clear() {
    autoScale = 1;
    minimum.SetValue(minimum.GetFormatter().GetMinimum());
    maximum.SetValue(maximum.GetFormatter().GetMaximum());
    axisKind = AXIS_LINEAR;
}

WORD CGraphAxisOptions::ReadBody(std::istream& is) {
    double low = 0;
    double high = 0;
    // The limits are read into locals first: a stream that ends early leaves both unchanged,
    // though autoScale may already be overwritten.
    if (!NStream::Read(is, autoScale) || !NStream::Read(is, low) || !NStream::Read(is, high))
        return 0;
    minimum.SetValue(low);
    maximum.SetValue(high);
    // A version 1 body ends before the axis kind and is taken as linear; from version 2 the kind
    // must be present.
    axisKind = AXIS_LINEAR;
    if (GetVersionByte() >= 2 && !NStream::Read(is, axisKind))
        return 0;
    return 1;
}

// The order must match ReadBody, and a further field needs a higher version there.
WORD CGraphAxisOptions::WriteBody(std::ostream& os) {
    NStream::Write(os, autoScale);
    NStream::Write(os, minimum.GetValue());
    NStream::Write(os, maximum.GetValue());
    NStream::Write(os, axisKind);
    // A stream failure persists, so this one test covers all four writes.
    return os ? 1 : 0;
}
