/*
 * Builds the argument values of a formatted log entry and decides which stored entries a filter
 * lets through. Numeric and text arguments share one value type, each given a fixed-point
 * formatter from a table built on first use. The null entry and the default filter are single
 * shared constants, handed out by reference.
 */
#include "app/instlog/InstLogEntry.h"

#include <algorithm>
#include <array>

namespace NInstLog {
namespace {

constexpr int kMaxDecimals = 15;

// Sixteen formatters, for 0 to 15 decimals, stay until the program ends, so the returned reference
// outlasts the call; 20 decimals get the one for 15.
const TFormatter<double>& FormatterFor(int decimals) {
    static const auto formatters = [] {
        std::array<std::unique_ptr<TFormatter<double>>, kMaxDecimals + 1> all;
        for (int d = 0; d <= kMaxDecimals; ++d) {
            SNumberFormat format;
            format.precision = d;
            format.mode = NUMBER_FIXED;
            all[d] =
                std::make_unique<TFormatter<double>>(UnitExpression(), -1e300, 1e300, 0.0, format, format);
        }
        return all;
    }();
    return *formatters[std::clamp(decimals, 0, kMaxDecimals)];
}

// Text values carry no number; their formatter is the plain one with two decimals.
constexpr int kDefaultDecimals = 2;

} // namespace

SArgValue SArgValue::Numeric(int columnCode, double value, int decimals) {
    SArgValue arg(FormatterFor(decimals));
    arg.columnCode = columnCode;
    arg.textFlag = 0;
    arg.value.SetValue(value);
    return arg;
}

SArgValue SArgValue::Text(int columnCode, const CStr& text) {
    SArgValue arg(FormatterFor(kDefaultDecimals));
    arg.columnCode = columnCode;
    arg.textFlag = 1;
    arg.value.SetValue(0.0);
    arg.text = text;
    return arg;
}

const SEntry& NullEntry() {
    static const SEntry entry;
    return entry;
}

bool SFilter::Accepts(int category, const CDateTime& time) const {
    // A time stamp costs a conversion of the local time; only a bound needs it.
    if (!from.IsNull() || !to.IsNull()) {
        const std::time_t stamp = time.GetTime64();
        if (!from.IsNull() && stamp < from.GetTime64())
            return false;
        if (!to.IsNull() && stamp > to.GetTime64())
            return false;
    }
    if (std::find(categories.begin(), categories.end(), category) != categories.end())
        return true;
    const bool others = std::find(categories.begin(), categories.end(), kOtherMessages) != categories.end();
    // With the list {0, 7}, categories 0, 2, 5 and 12 pass, while 1, 3 and 4 do not.
    return others && (category == 2 || category >= 5);
}

const SFilter& DefaultFilter() {
    static const SFilter filter;
    return filter;
}

} // namespace NInstLog
