/*
 * Holds one pass/fail test, streams it and words its result. LimitFormatter chooses the quantity
 * for a variable, and both limits carry that formatter, so variable and limits have to change
 * together: Reset, ReadTestBody and SetVariableWithFullRange each set both. Code that assigns
 * variable alone would leave the limits in the old quantity. AddEvaluationRows compares the tested
 * value with the limits in base units and prints the margin through the failed limit's formatter.
 */
#include "hgreports/summary/HGSummaryPassFail.h"

#include "core/data/ByteStream.h"
#include "core/units/DHGPoreSize.h"
#include "hgreports/summary/SummaryDescriptors.h"
#include "hgreports/summary/SummaryIds.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "sample/conditions/SampleDescriptors.h"

#include <boost/format.hpp>

namespace {

const TFormatter<double>& LimitFormatter(int variable) {
    switch (variable) {
    case PASSFAIL_TOTAL_VOLUME:
        return DT2PoreVolume::Formatter();
    case PASSFAIL_MEDIAN_VOLUME:
    case PASSFAIL_AVERAGE_4VA:
    case PASSFAIL_THRESHOLD_DIAMETER:
        return DHGPoreSize::Formatter();
    case PASSFAIL_APPARENT_DENSITY:
    case PASSFAIL_BULK_DENSITY:
        return DT2Density::Formatter();
    case PASSFAIL_POROSITY:
    case PASSFAIL_MS_POROSITY:
        return DT2Porosity::Formatter();
    case PASSFAIL_PORE_AREA:
        return DT2PoreArea::Formatter();
    // A percentage of the stem: its limits must not go through a volume unit.
    case PASSFAIL_PERCENT_STEM:
        return DPercentStem::Formatter();
    case PASSFAIL_THRESHOLD_PRESSURE:
        return DT2Pressure::Formatter();
    case PASSFAIL_PERMEABILITY:
        return DPermeability::Formatter();
    case PASSFAIL_TORTUOSITY_FACTOR:
        return DTortFactor::Formatter();
    case PASSFAIL_TORTUOSITY:
        return DTortuosity::Formatter();
    case PASSFAIL_FRACTAL_1:
    case PASSFAIL_FRACTAL_2:
        return DFractalDim::Formatter();
    case PASSFAIL_BREAKTHROUGH_RATIO:
        return DBreakthroughRatioLimit::Formatter();
    default:
        // Reached by the formation factor, which has no case of its own, and by numbers outside
        // the enum.
        return DGeneric::Formatter();
    }
}

CStr Trimmed(const TFormattedNumeric<double>& value) {
    CStr text = value.FormatForEdit();
    text.Trim();
    return text;
}

// Gives a plain number the formatter of another value, so a margin prints in the same unit as the
// limit beside it.
TFormattedNumeric<double> Bound(const TFormattedNumeric<double>& like, double v) {
    TFormattedNumeric<double> value(like.GetFormatter());
    value.SetValue(v);
    return value;
}

} // namespace

CHGSummaryPassFail::CHGSummaryPassFail() : maximum(LimitFormatter(0)), minimum(LimitFormatter(0)) {
    Reset();
}

void CHGSummaryPassFail::Reset() {
    enabled = 0;
    variable = 0;
    checkMinimum = 0;
    checkMaximum = 0;
    belowMinimumText = CStr();
    aboveMaximumText = CStr();
    maximum = TFormattedNumeric<double>(LimitFormatter(0));
    minimum = TFormattedNumeric<double>(LimitFormatter(0));
    maximum.SetValue(0);
    minimum.SetValue(0);
}

std::size_t CHGSummaryPassFail::GetSize() const {
    // The fixed part is 27 bytes: lead 1, enabled 2, variable 4, two check flags 4, two limits 16.
    // A field added to the body must be counted here as well.
    return kFixedBodySize + aboveMaximumText.GetStreamSize() + belowMinimumText.GetStreamSize();
}

TFormattedNumeric<double> CHGSummaryPassFail::GetVariableFormatter(int variable) {
    return TFormattedNumeric<double>(LimitFormatter(variable));
}

bool CHGSummaryPassFail::ReadTestBody(std::istream& is) {
    BYTE lead = 0;
    std::int32_t stored = 0;
    // lead is read to step past it and its value is not examined. A failure from here on returns
    // false with the members read so far already changed.
    if (!NStream::Read(is, lead) || !NStream::Read(is, enabled) || !NStream::Read(is, stored))
        return false;
    variable = stored;
    if (!NStream::Read(is, checkMinimum) || !NStream::Read(is, checkMaximum))
        return false;
    // The limits are base values of the stored variable's quantity.
    minimum = GetVariableFormatter(variable);
    maximum = GetVariableFormatter(variable);
    double low = 0;
    double high = 0;
    if (!NStream::Read(is, low) || !NStream::Read(is, high))
        return false;
    minimum.SetValue(low);
    maximum.SetValue(high);
    // The order must match WriteTestBody: the minimum comes first among the limits, but the
    // maximum's text comes first among the texts.
    aboveMaximumText.Read(is);
    belowMinimumText.Read(is);
    // No result of the two text reads is looked at above, so their failure has to show in the
    // stream state.
    return static_cast<bool>(is);
}

bool CHGSummaryPassFail::WriteTestBody(std::ostream& os) const {
    NStream::Write(os, BYTE{1});
    NStream::Write(os, enabled);
    NStream::Write(os, static_cast<std::int32_t>(variable));
    NStream::Write(os, checkMinimum);
    NStream::Write(os, checkMaximum);
    NStream::Write(os, minimum.GetValue());
    NStream::Write(os, maximum.GetValue());
    aboveMaximumText.Write(os);
    belowMinimumText.Write(os);
    return static_cast<bool>(os);
}

void CHGSummaryPassFail::SetVariableWithFullRange(int v) {
    variable = v;
    const TFormattedNumeric<double> bound = GetVariableFormatter(v);
    minimum = bound;
    maximum = bound;
    minimum.SetValue(bound.GetFormatter().GetMinimum());
    maximum.SetValue(bound.GetFormatter().GetMaximum());
}

void CHGSummaryPassFail::WidenUncheckedLimits() {
    const TFormattedNumeric<double> bound = GetVariableFormatter(variable);
    // An unchecked limit gets its formatter replaced along with its value, so it ends up in the
    // current variable's quantity.
    if (checkMinimum == 0) {
        minimum = bound;
        minimum.SetValue(bound.GetFormatter().GetMinimum());
    }
    if (checkMaximum == 0) {
        maximum = bound;
        maximum.SetValue(bound.GetFormatter().GetMaximum());
    }
}

void CHGSummaryPassFail::AddEvaluationRows(CSummaryTableBuilder& table, double x) const {
    const CStr label(static_cast<UINT>(IDS_PASSFAIL_VARIABLE + variable));
    if (checkMinimum == 0 && checkMaximum == 0) {
        table.AddRow(label, CStr(IDS_PASSFAIL_NOT_TESTED));
        return;
    }
    // Only a checked limit can fail the value.
    const bool below = checkMinimum != 0 && minimum.GetValue() > x;
    const bool above = !below && checkMaximum != 0 && x > maximum.GetValue();
    if (!below && !above) {
        table.AddRow(label, CStr(IDS_PASSFAIL_PASS));
        return;
    }
    const TFormattedNumeric<double>& limit = below ? minimum : maximum;
    // The margin is positive on either side: minimum 40 with x 37.5 gives 2.5.
    const double difference = below ? minimum.GetValue() - x : x - maximum.GetValue();
    const CStr value(FormatFromResource(below ? IDS_PASSFAIL_BELOW : IDS_PASSFAIL_ABOVE) %
                     Trimmed(limit).ToWide() % Trimmed(Bound(limit, difference)).ToWide() %
                     limit.GetUnitsLabel().ToWide());
    table.AddRow(label, value);
    const CStr& text = below ? belowMinimumText : aboveMaximumText;
    if (!text.IsEmpty())
        table.AddRow(CStr(u" "), text);
}
