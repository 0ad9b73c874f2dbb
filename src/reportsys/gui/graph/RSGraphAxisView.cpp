/*
 * Turns an axis's data range into steps, ticks, labels and pixel positions, and draws the axis,
 * its grid and its cursor readouts. SetDataRange stores the range, Measure sizes the caption and
 * labels, and SetPlotRect turns the available room into a label limit for ChooseSteps. That search
 * ends in ApplySteps, which sets the displayed ends, the steps, the first tick and the label form
 * together. The mapping and drawing methods read this shared state, so they need a step choice
 * made beforehand. ForEachTick is the common walk behind counting, measuring and drawing, which
 * keeps them in agreement about where the ticks are.
 */
#include "reportsys/gui/graph/RSGraphAxisView.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr COLORREF kReadoutFill = RGB(255, 255, 128);

// Relative tolerance of every rounding to a step.
constexpr double kAbove = 1.00000001;
constexpr double kBelow = 0.99999999;
// A step is one of these factors times a power of ten, held as exponent and index: exponent 2 with
// index 1 is 2 x 100 = 200.
constexpr double kStepFactors[3] = {1.0, 2.0, 5.0};
// Stepping down from the first candidate never needs more notches than this.
constexpr int kMaxNotches = 200;

// Limits the value before the cast, since converting a double outside the range of int is
// undefined. NaN passes through std::clamp unchanged, so it is sent to the lower limit separately.
int ClampToPixel(double value) {
    if (std::isnan(value)) {
        return static_cast<int>(-CRSGraphAxisView::kPixelLimit);
    }
    value = std::clamp(value, -CRSGraphAxisView::kPixelLimit, CRSGraphAxisView::kPixelLimit);
    return static_cast<int>(value);
}

// Splits a value into mantissa x 10^power with the mantissa from 1 up to 10: 250 gives power 2 and
// mantissa 2.5. The value must be above zero, and the mantissa carries small rounding errors that
// the callers allow for.
void Decompose(double value, double& power, double& mantissa) {
    const double logValue = std::log10(value);
    power = std::floor(logValue);
    mantissa = CRSGraphAxisView::Pow10(logValue - power);
}

} // namespace

CRSGraphAxisView::CRSGraphAxisView(CRSGraphAxisData* axis) : m_axis(axis) {}

bool CRSGraphAxisView::IsHorizontal() const {
    return m_axis->position == GRAPH_AXIS_BOTTOM || m_axis->position == GRAPH_AXIS_TOP;
}

double CRSGraphAxisView::Pow10(double exponent) {
    if (exponent == 2.0) {
        return 100.0;
    }
    return std::pow(10.0, exponent);
}

// Data narrower than minimumSpan is widened about its centre. With data 4 to 6 and a span of 10
// the range becomes 0 to 10. The low end stays where it is if widening would take it below
// manualMinimum: with a manualMinimum of 1 the same data gives 4 to 10.
void CRSGraphAxisView::SetDataRange(double low, double high) {
    const double centre = (low + high) / 2;
    const double half = m_axis->minimumSpan / 2;
    if (low > centre - half && !(centre - half < m_axis->manualMinimum)) {
        low = centre - half;
    }
    m_axis->dataMinimum = low;
    m_axis->dataMaximum = std::max(centre + half, high);
}

void CRSGraphAxisView::GetDisplayRange(double& low, double& high) const {
    low = m_axis->autoMinimum ? m_axis->dataMinimum : m_axis->manualMinimum;
    high = m_axis->autoMaximum ? m_axis->dataMaximum : m_axis->manualMaximum;
    // The logarithms taken later need ends above zero, so zero and negative ends are raised to a
    // tiny positive value.
    if (!IsLinear()) {
        low = std::max(low, 1e-30);
        high = std::max(high, 1e-30);
    }
    high = std::max(low, high);
    if (low == 0 && high == 0) {
        high = 1;
    }
    // A span that is tiny against the size of its ends is stretched, so that FirstCandidate does
    // not take the logarithm of zero. A constant 1000 gives widen = 0.001 and the range 999.9995
    // to 1000.0005.
    const double widen = (std::fabs(high) + std::fabs(low)) * 1e-6 * 0.5;
    if (widen > high - low) {
        low -= widen / 2;
        high += widen / 2;
    }
    // A NaN or infinite limit (from data or from a damaged report file) would poison every step
    // and tick below.
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(high - low)) {
        // The difference was tested too because finite ends can overflow it, as -1e308 to 1e308
        // does. The logarithmic fallback starts at 1 since zero has no logarithm.
        low = IsLinear() ? 0.0 : 1.0;
        high = IsLinear() ? 1.0 : 10.0;
    }
}

double CRSGraphAxisView::StepValue(const SStep& step) const {
    return kStepFactors[step.index] * Pow10(step.exponent);
}

// Gives the next finer step. On a linear axis 5, 2, 1, 0.5 follow each other. On a logarithmic
// axis steps above 10 shrink by whole decades, 1000, 100, 10, and from there go on with 5, 2, 1 as
// increments within a decade.
CRSGraphAxisView::SStep CRSGraphAxisView::NotchDown(SStep step) const {
    if (!IsLinear() && step.exponent > 1) {
        return {step.exponent - 1, 0};
    }
    if (step.index > 0) {
        return {step.exponent, step.index - 1};
    }
    return {step.exponent - 1, 2};
}

// Two notches below the major step: a linear 10 gets minor steps of 2, 5 gets 1, and 2 gets 0.5,
// so a whole number of minor steps fits into each major one.
CRSGraphAxisView::SStep CRSGraphAxisView::MinorOf(SStep step) const {
    return NotchDown(NotchDown(step));
}

// The coarsest step worth trying, from which ChooseSteps refines. For a linear span of 37 the
// exponent is 1 and the mantissa 3.7, which gives 20. A logarithmic axis starts with one step over
// all decades it touches: 3 to 2000 touches four, so the step is 10^4.
CRSGraphAxisView::SStep CRSGraphAxisView::FirstCandidate() const {
    double low = 0;
    double high = 0;
    GetDisplayRange(low, high);
    if (!IsLinear()) {
        const double decades = std::ceil(std::log10(high)) - std::floor(std::log10(low));
        return {static_cast<int>(decades), 0};
    }
    const double logSpan = std::log10(high - low);
    const double exponent = std::floor(logSpan);
    const double mantissa = Pow10(logSpan - exponent);
    const int index = mantissa < 2 ? 0 : (mantissa < 5 ? 1 : 2);
    return {static_cast<int>(exponent), index};
}

// With whole steps a major step of 2 would get minor steps of 0.5, which are raised to 1.
// Logarithmic axes are exempt.
double CRSGraphAxisView::MinorStepOf(SStep step) const {
    const double minor = StepValue(MinorOf(step));
    return m_axis->wholeSteps != 0 && IsLinear() ? std::max(minor, 1.0) : minor;
}

// Refines the step until the ticks outnumber labelLimit, then goes back to the last step that
// fitted. For an automatic range of 0 to 37 and a limit of 5, step 20 gives 3 ticks, 10 gives 4
// and 5 gives 8, so 10 is kept with minor steps of 2, and the axis shows 0 to 38.
void CRSGraphAxisView::ChooseSteps(int labelLimit) {
    labelLimit = std::min(labelLimit, kMaxLabelLimit);
    SStep candidate = FirstCandidate();
    const bool whole = m_axis->wholeSteps != 0 && IsLinear();
    if (whole && StepValue(candidate) < 1)
        candidate = {0, 0};
    int previousCount = ApplySteps(StepValue(candidate), MinorStepOf(candidate));
    for (int notch = 0; notch < kMaxNotches; ++notch) {
        const SStep next = NotchDown(candidate);
        // Returning here needs no reset, because the last ApplySteps call was for the candidate
        // that stays.
        if (whole && StepValue(next) < 1)
            return;
        const int count = ApplySteps(StepValue(next), MinorStepOf(next));
        // The limit counts only once the coarser step had two ticks; until then refinement goes
        // on, even past the limit, since one label gives no scale.
        if (previousCount >= 2 && count > labelLimit) {
            // ApplySteps has already overwritten the shared state with the refused step, so the
            // kept one must be applied again.
            ApplySteps(StepValue(candidate), MinorStepOf(candidate));
            return;
        }
        candidate = next;
        previousCount = count;
    }
}

// Sets the displayed ends, both steps, the first tick and the label form as one consistent set and
// returns the tick count. An unusable major step leaves the ends unrounded and returns
// kNoStepCount.
int CRSGraphAxisView::ApplySteps(double majorStep, double minorStep) {
    double low = 0;
    double high = 0;
    GetDisplayRange(low, high);
    m_majorStep = majorStep;
    m_minorStep = minorStep > 0 ? minorStep : majorStep;
    if (!(majorStep > 0) || !std::isfinite(majorStep)) {
        m_displayedMinimum = low;
        m_displayedMaximum = high;
        m_firstTick = low;
        return kNoStepCount;
    }
    const bool autoMin = m_axis->autoMinimum != 0;
    const bool autoMax = m_axis->autoMaximum != 0;
    if (IsLinear()) {
        // Automatic ends are rounded outwards to the minor step, which keeps them nearer to the
        // data than the major step would. Manual ends stay exactly as entered, and the first tick
        // is then the first multiple of the major step inside the range.
        m_displayedMinimum = autoMin ? RoundDown(low, m_minorStep) : low;
        m_displayedMaximum = autoMax ? RoundUp(high, m_minorStep) : high;
        m_firstTick = autoMin ? m_displayedMinimum : RoundUp(m_displayedMinimum, majorStep);
    } else {
        m_displayedMinimum = autoMin ? RoundDownLog(low, m_minorStep) : low;
        m_displayedMaximum = autoMax ? RoundUpLog(high, m_minorStep) : high;
        // The mapping works in logarithms, so these are kept beside the plain ends. They are set
        // on logarithmic axes alone; a reader must test IsLinear first, as MappedEnds does.
        m_logMinimum = std::log10(m_displayedMinimum);
        m_logMaximum = std::log10(m_displayedMaximum);
        // With steps of several decades an automatic axis puts its first tick on the displayed
        // minimum: from 10 with a step of 100 the ticks are 10, 1000 and 100000. ForEachTick
        // relies on m_firstTick to leave such a start unrounded.
        const bool keepMinimum = majorStep > 10 && autoMin;
        m_firstTick = keepMinimum ? m_displayedMinimum : RoundUpLog(m_displayedMinimum, majorStep);
    }
    m_exponent = NeedsExponentForm(m_displayedMinimum, m_displayedMaximum, majorStep) ? 1 : 0;
    m_fine = (IsLinear() || majorStep < 10) ? 1 : 0;
    return CountTicks();
}

int CRSGraphAxisView::CountTicks() const {
    int count = 0;
    ForEachTick(m_firstTick, m_displayedMaximum, m_majorStep, [&count](double) { ++count; });
    return count;
}

void CRSGraphAxisView::SetPlotRect(int left, int bottom, int right, int top, bool keepSteps) {
    m_plotLeft = left;
    m_plotBottom = bottom;
    m_plotRight = right;
    m_plotTop = top;
    // From now on Measure keeps the steps chosen here instead of making its own preliminary
    // choice.
    m_plotRectSet = 1;
    if (keepSteps) {
        return;
    }
    // An overhang is about half a label, so a horizontal axis allows one label per two label
    // widths: 600 pixels with an overhang of 25 give 600 / 100 = 6. A vertical axis allows one per
    // three label heights: 300 pixels with overhangs of 10 and 10 give 5. The lower bound of 1
    // avoids a division by zero.
    const int widest = std::max(1, std::max(m_lowOverhang, m_highOverhang));
    double limit = 0;
    if (m_axis->position == GRAPH_AXIS_DEPTH || m_axis->position == GRAPH_AXIS_DEPTH2) {
        limit = static_cast<double>(m_depthY) / (4.0 * widest);
    } else if (IsHorizontal()) {
        limit = static_cast<double>(right - left) / (4.0 * widest);
    } else {
        const int both = std::max(1, m_lowOverhang + m_highOverhang);
        limit = static_cast<double>(bottom - top) / both / 3.0;
    }
    if (!IsLinear() && !(m_axis->position == GRAPH_AXIS_LEFT || m_axis->position == GRAPH_AXIS_RIGHT)) {
        limit /= 2;
    }
    // Clamped before the cast to int. A negative limit, from a plot rectangle without room, makes
    // ChooseSteps settle on the first step it finds with at least two ticks.
    ChooseSteps(static_cast<int>(std::clamp(limit, -1.0, static_cast<double>(kMaxLabelLimit))));
}

// Measure overwrites both values, so a call has to come after it, and before SetPlotRect if the
// label limit is to follow them.
void CRSGraphAxisView::SetOverhangs(int low, int high) {
    m_lowOverhang = low;
    m_highOverhang = high;
}

// Measure resets this projection as well, so set it afterwards.
void CRSGraphAxisView::SetDepthProjection(int x, int y) {
    m_depthX = x;
    m_depthY = y;
}

// Calls action for each tick from start to end in rising order. Steps that are not positive and
// limits that are not finite produce no ticks, and kMaxTicks bounds the walk whatever the step.
void CRSGraphAxisView::ForEachTick(double start, double end, double step,
                                   const std::function<void(double)>& action) const {
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(start) || !std::isfinite(end)) {
        return;
    }
    // Raises a positive end by a hair, so that a tick standing on it passes the strict comparison
    // in the loops: with an end of 40 the tick at 40 is still taken.
    end *= kAbove;
    if (IsLinear()) {
        start = RoundUp(start, step);
        double value = start;
        for (int i = 1; end > value && i <= kMaxTicks; ++i) {
            action(value);
            // Computed from the start each time, so rounding errors do not add up over many ticks.
            // If the step is too small to change the value at its magnitude, the walk ends.
            const double next = start + i * step;
            if (!(next > value)) {
                return;
            }
            value = next;
        }
        return;
    }
    if (!(start > 0)) {
        return;
    }
    // The exact comparison works because callers pass m_firstTick itself. ApplySteps may have put
    // it off the step's multiples on purpose, so it is not rounded again.
    if (start != m_firstTick) {
        start = RoundUpLog(start, step);
    }
    double power = 0;
    double mantissa = 0;
    Decompose(start, power, mantissa);
    // The number of decades per tick: 2 for a step of 100 and 1 for a step of 10. Smaller steps
    // give 0 or less and advance the mantissa instead.
    const double decadeStep = std::floor(std::log10(step));
    double value = start;
    for (int i = 0; end > value && i < kMaxTicks; ++i) {
        action(value);
        if (decadeStep >= 1) {
            power += decadeStep;
        } else {
            // Starting a decade from 0 instead of 1 puts the following ticks on multiples of the
            // step: step 2 gives 1, 2, 4, 6, 8, 10 rather than 1, 3, 5.
            if (mantissa < step * 0.5 + 1 && step > 1.1) {
                mantissa = 0;
            }
            mantissa += step;
            // Half a step of slack catches a mantissa that rounding left just short of 10; the
            // next decade then starts at exactly 1.
            if (mantissa > 10 - step * 0.5) {
                power += 1;
                mantissa = 1;
            }
        }
        const double next = mantissa * Pow10(power);
        if (!(next > value)) {
            return;
        }
        value = next;
    }
}

// Gives the values at the two ends of the pixel span, as logarithms on a logarithmic axis. A
// reversed axis is swapped here alone, so both mapping directions and the depth offsets turn round
// together.
void CRSGraphAxisView::MappedEnds(double& from, double& to) const {
    from = IsLinear() ? m_displayedMinimum : m_logMinimum;
    to = IsLinear() ? m_displayedMaximum : m_logMaximum;
    if (m_axis->reversed) {
        std::swap(from, to);
    }
}

// On a vertical axis the span runs from bottom to top and is negative in coordinates that grow
// downwards, which makes larger values stand higher.
void CRSGraphAxisView::PixelEdge(double& start, double& span) const {
    if (IsHorizontal() || m_axis->position >= GRAPH_AXIS_DEPTH) {
        start = m_plotLeft;
        span = static_cast<double>(m_plotRight) - m_plotLeft;
        return;
    }
    start = m_plotBottom;
    span = static_cast<double>(m_plotTop) - m_plotBottom;
}

CRSGraphAxisView::SPixelMapping CRSGraphAxisView::PixelMapping() const {
    SPixelMapping mapping;
    MappedEnds(mapping.from, mapping.to);
    PixelEdge(mapping.start, mapping.span);
    return mapping;
}

// Expects a mapped value, so on a logarithmic axis the caller passes the logarithm. With ends 0
// and 100 on pixels 50 to 250, the value 25 lands at 200 x 0.25 + 50 = 100, before kPixelOffset
// and flooring. Equal ends put every value at the start.
int CRSGraphAxisView::ValueToPixel(double value) const {
    const auto [from, to, start, span] = PixelMapping();
    if (to == from) {
        return ClampToPixel(std::floor(start + kPixelOffset));
    }
    return ClampToPixel(std::floor(span * (value - from) / (to - from) + start + kPixelOffset));
}

// The inverse of ValueToPixel except that it returns a plain value, not a logarithm. A plot
// without extent gives the value at its starting end instead of dividing by zero.
double CRSGraphAxisView::PixelToValue(int pixel) const {
    const auto [from, to, start, span] = PixelMapping();
    const double value = span == 0 ? from : from + (pixel - start) * (to - from) / span;
    return IsLinear() ? value : Pow10(value);
}

// Unlike ValueToPixel this takes the plain value. The 0 returned for a value out of range could
// also be a real pixel, so callers must look at inRange.
int CRSGraphAxisView::ValueToPixelChecked(double value, bool& inRange) const {
    inRange = false;
    if (!std::isfinite(value) || (!IsLinear() && !(value > 0))) {
        return 0;
    }
    if (value < m_displayedMinimum || value > m_displayedMaximum) {
        return 0;
    }
    inRange = true;
    return ValueToPixel(IsLinear() ? value : std::log10(value));
}

// Interpolates from 0 at the first mapped end to m_depthX at the other: with ends 0 and 10 and a
// depth of 80, the value 5 gives 40. DepthOffsetY is negated so that a positive depth leads up the
// screen.
int CRSGraphAxisView::DepthOffsetX(double value) const {
    double from = 0;
    double to = 0;
    MappedEnds(from, to);
    if (from == to) {
        return 0;
    }
    return ClampToPixel((from - value) * m_depthX / (from - to));
}

int CRSGraphAxisView::DepthOffsetY(double value) const {
    double from = 0;
    double to = 0;
    MappedEnds(from, to);
    if (from == to) {
        return 0;
    }
    return ClampToPixel(-((from - value) * m_depthY / (from - to)));
}

void CRSGraphAxisView::FormatCursorValue(int pixel, CStr& mantissa, CStr& exponent) const {
    // A tenth of the minor step gives the readout finer resolution than the ticks: a minor step of
    // 2 becomes 0.2 and shows one decimal.
    FormatTickLabel(PixelToValue(pixel), m_minorStep / 10, IsLinear(), m_exponent != 0, true, mantissa,
                    exponent, m_axis->groupDigits != 0);
}

// The tolerance keeps a value that rounding left just below a multiple on that multiple:
// 2.9999999999 with step 1 gives 3, not 2. Negative values need the factor below 1 for the same
// effect, and RoundUp uses the two factors the other way round.
double CRSGraphAxisView::RoundDown(double value, double step) {
    if (value > 0) {
        return step * std::floor(value / step * kAbove);
    }
    return std::floor(value / step * kBelow) * step;
}

double CRSGraphAxisView::RoundUp(double value, double step) {
    if (value > 0) {
        return step * std::ceil(value / step * kBelow);
    }
    return std::ceil(value / step * kAbove) * step;
}

// Rounds the mantissa within its decade: with step 2, 35 becomes 20. A mantissa smaller than the
// step would round to 0, so the decade's own start is used, and 15 becomes 10. The value must be
// above zero.
double CRSGraphAxisView::RoundDownLog(double value, double step) {
    double power = 0;
    double mantissa = 0;
    Decompose(value, power, mantissa);
    const double rounded = std::floor(mantissa / step * kAbove) * step;
    return rounded < 1 ? Pow10(power) : rounded * Pow10(power);
}

double CRSGraphAxisView::RoundUpLog(double value, double step) {
    double power = 0;
    double mantissa = 0;
    Decompose(value, power, mantissa);
    // A power of ten is a tick at every step and stays as it is; the formula below would lift 10
    // to 20 with step 2. Other values go up within the decade, 35 to 40.
    if (mantissa == 1) {
        return Pow10(power);
    }
    return std::ceil(mantissa / step * kBelow) * step * Pow10(power);
}

// Asks for exponent form when either end is at least 1e9 or below 1e-5 in size. An end of zero has
// no logarithm and is judged by the step instead, so an ordinary axis from 0 keeps plain numbers.
bool CRSGraphAxisView::NeedsExponentForm(double minimum, double maximum, double step) {
    const auto exponentOf = [step](double value) {
        return std::floor(std::log10(value == 0 ? step : std::fabs(value)));
    };
    const double high = exponentOf(maximum);
    const double low = exponentOf(minimum);
    return high < -5 || high > 8 || low < -5 || low > 8;
}

void CRSGraphAxisView::FormatTickLabel(double value, double step, bool linear, bool exponentForm, bool fine,
                                       CStr& mantissa, CStr& exponent, bool grouped) {
    exponent = "";
    // The resolution the digits must show. On a logarithmic axis it follows the value's decade:
    // with step 2, 300 gives 100 and no decimals, and 0.03 gives 0.01 and two decimals. Zero or a
    // negative value there yields no usable resolution and is labelled with question marks.
    const double effective = linear ? step : std::min(step, 1.0) * Pow10(std::floor(std::log10(value)));
    if (!(effective > 0) || !std::isfinite(effective) || !std::isfinite(value)) {
        mantissa = "????";
        return;
    }
    const double stepExponent = std::floor(std::log10(effective));
    // Zero has no exponent of its own and takes the step's, so with a step of 2e9 its label reads
    // 0 x 10 with exponent 9.
    double valueExponent = stepExponent;
    double valueMantissa = 0;
    if (value != 0) {
        Decompose(std::fabs(value), valueExponent, valueMantissa);
    }
    if (exponentForm) {
        char buffer[64];
        if (!fine) {
            mantissa = "10";
        } else {
            // One decimal for each decade between value and step: 1.25e9 with a step of 5e7 has
            // exponents 9 and 7, which gives two decimals and the mantissa 1.25.
            const int decimals = static_cast<int>(std::clamp(valueExponent - stepExponent, 0.0, 30.0));
            std::snprintf(buffer, sizeof buffer, value < 0 ? "-%.*f x 10" : "%.*f x 10", decimals,
                          valueMantissa);
            mantissa = std::string(buffer);
        }
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(valueExponent));
        exponent = std::string(buffer);
        return;
    }
    const int decimals =
        effective < 1 ? static_cast<int>(std::min(30.0, std::ceil(std::log10(1 / effective)))) : 0;
    mantissa = FormatGrouped(value, decimals, grouped);
}

// Writes the number with the given decimals and, on request, commas between thousands. Half a unit
// of the last place is added first and the digits are then cut off: 1234.5678 with two decimals
// becomes 1234.5728 and is written as 1,234.57.
CStr CRSGraphAxisView::FormatGrouped(double value, int decimals, bool grouped) {
    decimals = std::clamp(decimals, 0, 30);
    std::string text = value < 0 ? "-" : "";
    const double rounded = std::fabs(value) + 0.5 * Pow10(-decimals);
    // Beyond 64 bits (or for a value that is no number) there are no digits to group.
    if (!(rounded < 18446744073709551616.0)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", 17, value);
        CStr wide;
        wide = std::string(buffer);
        return wide;
    }
    const auto whole = static_cast<std::uint64_t>(rounded);
    std::string digits = std::to_string(whole);
    // The length of the first group, 1 to 3 digits: 1234567 has seven digits, so one stands before
    // the first comma. Without grouping it covers all digits and the loop adds nothing.
    const std::size_t lead = !grouped ? digits.size() : (digits.size() % 3 == 0 ? 3 : digits.size() % 3);
    text += digits.substr(0, lead);
    for (std::size_t at = lead; at < digits.size(); at += 3) {
        text += ',';
        text += digits.substr(at, 3);
    }
    if (decimals > 0) {
        text += '.';
        double fraction = rounded - static_cast<double>(whole);
        for (int i = 0; i < decimals; ++i) {
            fraction *= 10;
            // The clamp keeps rounding errors in the fraction from producing a character that is
            // not a digit.
            const int digit = std::clamp(static_cast<int>(fraction), 0, 9);
            text += static_cast<char>('0' + digit);
            fraction -= digit;
        }
    }
    CStr result;
    result = text;
    return result;
}

// Measuring and drawing both take their label texts from here, so the room reserved matches what
// is drawn.
void CRSGraphAxisView::LabelTexts(double value, CStr& mantissa, CStr& exponent) const {
    FormatTickLabel(value, m_majorStep, IsLinear(), m_exponent != 0, m_fine != 0, mantissa, exponent,
                    m_axis->groupDigits != 0);
}

// The mantissa sits half an exponent height lower than the exponent. A mantissa of 30 x 16 and an
// exponent of 8 x 16 take 38 x 24. The label font must already be selected into dc.
void CRSGraphAxisView::LabelSize(CDC* dc, double value, int& width, int& height) const {
    CStr mantissa;
    CStr exponent;
    LabelTexts(value, mantissa, exponent);
    const CSize main = dc->GetTextExtent(mantissa.Value());
    width = main.cx;
    height = main.cy;
    if (exponent.GetLength() == 0) {
        return;
    }
    const CSize raised = dc->GetTextExtent(exponent.Value());
    width += raised.cx;
    height = std::max(main.cy + raised.cy / 2, raised.cy);
}

double CRSGraphAxisView::Mapped(double value) const {
    return IsLinear() ? value : std::log10(value);
}

namespace {

// The words of the text in lines no longer than room where the words allow; a word longer than
// room keeps a line of its own.
std::vector<CStr> WrapCaption(CDC* dc, const CStr& text, int room) {
    std::vector<CStr> lines;
    std::u16string line;
    std::u16string rest = text.Value();
    while (!rest.empty()) {
        const std::size_t space = rest.find(u' ');
        const std::u16string word = rest.substr(0, space);
        rest = space == std::u16string::npos ? std::u16string() : rest.substr(space + 1);
        const std::u16string longer = line.empty() ? word : line + u' ' + word;
        // A line's first word is taken unmeasured, so an overlong word cannot stall the loop or
        // leave an empty line before it.
        if (!line.empty() && dc->GetTextExtent(longer).cx > room) {
            lines.emplace_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // Empty text still yields one empty line, so the result has at least one entry.
    if (!line.empty() || lines.empty())
        lines.emplace_back(line);
    return lines;
}

} // namespace

// Prepares the sizes that GetThickness, SetPlotRect and the drawing methods use. It reads the plot
// rectangle of the previous pass, so wrapping and label sizes can change when layout is repeated.
void CRSGraphAxisView::Measure(CDC* dc, int availableWidth, int availableHeight) {
    m_captionHeight = 0;
    m_captionLineHeight = 0;
    m_captionLines.clear();
    if (m_axis->caption.GetLength() > 0) {
        m_axis->captionStyle.SelectInto(dc);
        CRect box(0, 0, 32000, 0);
        m_captionLineHeight = dc->DrawText(m_axis->caption.Value(), &box, DT_CALCRECT | DT_NOPREFIX);
        // A side axis's caption runs along the plot's height (the last layout pass's, else the
        // graph's): a longer one is wrapped, so that it neither runs into the graph above or below
        // nor is cut off at the window's edge.
        const bool side = !IsHorizontal() && m_axis->position < GRAPH_AXIS_DEPTH;
        const int room = m_plotRectSet ? std::abs(m_plotBottom - m_plotTop) : std::abs(availableHeight);
        if (side && room > 0)
            m_captionLines = WrapCaption(dc, m_axis->caption, room);
        else
            m_captionLines.push_back(m_axis->caption);
        m_captionHeight = m_captionLineHeight * static_cast<int>(m_captionLines.size());
        m_axis->captionStyle.RestoreFrom(dc);
    }
    // Before the first plot rectangle there are no steps yet, and the label loop below needs ticks
    // to measure.
    if (!m_plotRectSet) {
        ChooseSteps(25);
    }
    m_axis->labelStyle.SelectInto(dc);
    int thickness = 0;
    int along = 0;
    ForEachTick(m_firstTick, m_displayedMaximum, m_majorStep, [&](double value) {
        int width = 0;
        int height = 0;
        LabelSize(dc, value, width, height);
        thickness = std::max(thickness, IsHorizontal() ? height : width);
        along = std::max(along, IsHorizontal() ? width : height);
    });
    // The tick length scales with the label font, so it must be taken while that font is selected.
    m_tickLength = dc->GetTextExtent(u"A").cx;
    m_axis->labelStyle.RestoreFrom(dc);
    m_labelThickness = thickness;
    // A label centred on the last tick sticks out by half its length. The extra pixel makes up for
    // the integer division: 41 gives 21.
    m_lowOverhang = along / 2 + 1;
    m_highOverhang = m_lowOverhang;
    const bool depth = m_axis->position >= GRAPH_AXIS_DEPTH;
    m_depthX = depth ? availableWidth / 4 : 0;
    m_depthY = depth ? availableHeight / 4 : 0;
}

// The caption takes 1.5 times its height to leave a gap; DrawCaption uses the same factor, and the
// two must stay equal. Tick 8, labels 30 and caption 16 give 62. The stacking offset is not
// included.
int CRSGraphAxisView::GetThickness() const {
    return m_tickLength + m_labelThickness + static_cast<int>(1.5 * m_captionHeight);
}

// The point is the outer end of the tick. Alignment 0 puts the label centred below it, 1 centred
// above, 3 and 5 to its right, and other values to its left.
void CRSGraphAxisView::DrawTickLabel(CDC* dc, int x, int y, int alignment, double value) const {
    CStr mantissa;
    CStr exponent;
    LabelTexts(value, mantissa, exponent);
    const CSize main = dc->GetTextExtent(mantissa.Value());
    const CSize raised = exponent.GetLength() > 0 ? dc->GetTextExtent(exponent.Value()) : CSize(0, 0);
    const int width = main.cx + raised.cx;
    const int lowered = raised.cy / 2;
    const int height = std::max(main.cy + lowered, raised.cy);
    int left = x - width / 2;
    int top = y;
    switch (alignment) {
    case 0:
        break;
    case 1:
        top = y - height;
        break;
    case 3:
    case 5:
        left = x;
        top = y - height / 2;
        break;
    default:
        left = x - width;
        top = y - height / 2;
        break;
    }
    DrawLabelText(dc, left, top, mantissa, exponent);
}

void CRSGraphAxisView::DrawLabelText(CDC* dc, int left, int top, const CStr& mantissa, const CStr& exponent) {
    if (exponent.GetLength() == 0) {
        dc->TextOut(left, top, mantissa.Value());
        return;
    }
    const CSize main = dc->GetTextExtent(mantissa.Value());
    const CSize raised = dc->GetTextExtent(exponent.Value());
    dc->TextOut(left, top + raised.cy / 2, mantissa.Value());
    dc->TextOut(left + main.cx, top, exponent.Value());
}

void CRSGraphAxisView::AxisLine(int& lineX, int& lineY) const {
    lineX =
        m_axis->position == GRAPH_AXIS_RIGHT ? m_plotRight + m_stackingOffset : m_plotLeft - m_stackingOffset;
    lineY =
        m_axis->position == GRAPH_AXIS_TOP ? m_plotTop - m_stackingOffset : m_plotBottom + m_stackingOffset;
}

// Works out text and box of one crosshair's readout without drawing them; DrawCursorValues does
// that later. The lowest bit of crosshair selects one of two slots. Hiding the readout, or a depth
// axis, clears the slot and returns false.
bool CRSGraphAxisView::PlaceCursorValue(CDC* dc, int crosshair, bool show, int x, int y) {
    const int index = crosshair & 1;
    if (!show || m_axis->position >= GRAPH_AXIS_DEPTH) {
        m_cursorShown[index] = 0;
        return false;
    }
    FormatCursorValue(IsHorizontal() ? x : y, m_cursorMantissa[index], m_cursorExponent[index]);
    m_axis->labelStyle.SelectInto(dc);
    const CSize main = dc->GetTextExtent(m_cursorMantissa[index].Value());
    const CSize raised = m_cursorExponent[index].GetLength() > 0
                             ? dc->GetTextExtent(m_cursorExponent[index].Value())
                             : CSize(0, 0);
    m_axis->labelStyle.RestoreFrom(dc);
    // The two extra pixels are a one-pixel margin on each side, matching the offset of 1 at which
    // DrawCursorValues places the text.
    const int width = main.cx + raised.cx + 2;
    const int height = std::max(main.cy + raised.cy / 2, raised.cy) + 2;
    int lineX = 0;
    int lineY = 0;
    AxisLine(lineX, lineY);
    switch (m_axis->position) {
    case GRAPH_AXIS_BOTTOM:
        m_cursorBox[index] =
            CRect(x - width / 2, lineY + m_tickLength, x - width / 2 + width, lineY + m_tickLength + height);
        break;
    case GRAPH_AXIS_TOP:
        m_cursorBox[index] =
            CRect(x - width / 2, lineY - m_tickLength - height, x - width / 2 + width, lineY - m_tickLength);
        break;
    case GRAPH_AXIS_LEFT:
        m_cursorBox[index] = CRect(lineX - m_tickLength - width, y - height / 2, lineX - m_tickLength,
                                   y - height / 2 + height);
        break;
    default:
        m_cursorBox[index] = CRect(lineX + m_tickLength, y - height / 2, lineX + m_tickLength + width,
                                   y - height / 2 + height);
        break;
    }
    m_cursorShown[index] = 1;
    return true;
}

void CRSGraphAxisView::ShowCursorValue(CWnd* window, int crosshair, bool show, int x, int y) {
    const int index = crosshair & 1;
    // The old box must be invalidated before PlaceCursorValue overwrites it, or the previous
    // readout would stay on the screen.
    if (m_cursorShown[index]) {
        window->InvalidateRect(&m_cursorBox[index], FALSE);
    }
    CClientDC dc(window);
    if (PlaceCursorValue(&dc, crosshair, show, x, y)) {
        window->InvalidateRect(&m_cursorBox[index], FALSE);
    }
}

// Draws with the font already selected, which has to be the label font because the boxes were
// measured with it; DrawAxis calls this while that font is in place.
void CRSGraphAxisView::DrawCursorValues(CDC* dc) const {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(kReadoutFill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    for (int index = 0; index < 2; ++index) {
        if (!m_cursorShown[index]) {
            continue;
        }
        const CRect& box = m_cursorBox[index];
        dc->Rectangle(&box);
        DrawLabelText(dc, box.left + 1, box.top + 1, m_cursorMantissa[index], m_cursorExponent[index]);
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    // The previous objects go back before the local pen and brush are destroyed, since GDI objects
    // must not be deleted while selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CRSGraphAxisView::DrawCaption(CDC* dc) const {
    if (m_axis->caption.GetLength() == 0 || m_axis->position == GRAPH_AXIS_DEPTH) {
        return;
    }
    const int outside = m_stackingOffset + m_tickLength + m_labelThickness;
    const int captionRoom = static_cast<int>(1.5 * m_captionHeight);
    m_axis->captionStyle.SelectInto(dc);
    // The caption is centred on the plot; unequal overhangs shift it by half their difference, and
    // equal ones cancel out.
    const int centreX = (m_plotLeft + m_plotRight + m_highOverhang - m_lowOverhang) / 2;
    const int centreY = (m_plotTop + m_plotBottom + m_lowOverhang - m_highOverhang) / 2;
    switch (m_axis->position) {
    case GRAPH_AXIS_BOTTOM:
    case GRAPH_AXIS_TOP: {
        const int top = m_axis->position == GRAPH_AXIS_BOTTOM ? m_plotBottom + outside
                                                              : m_plotTop - outside - m_captionHeight;
        CRect box(centreX - 16000, top, centreX + 16000, top + m_captionHeight);
        dc->DrawText(m_axis->caption.Value(), &box, DT_CENTER | DT_TOP | DT_NOPREFIX | DT_NOCLIP);
        break;
    }
    case GRAPH_AXIS_LEFT:
        // Turned a quarter left: the text runs upwards with its top towards the left edge; the
        // first line is the outermost.
        for (std::size_t i = 0; i < m_captionLines.size(); ++i) {
            const CSize extent = dc->GetTextExtent(m_captionLines[i].Value());
            // The text runs upwards from its starting point, so it starts half its length below
            // the centre.
            dc->TextOut(m_plotLeft - captionRoom - outside + 1 + static_cast<int>(i) * m_captionLineHeight,
                        centreY + extent.cx / 2, m_captionLines[i].Value());
        }
        break;
    default:
        // Turned a quarter right: the text runs downwards with its top towards the right edge.
        for (std::size_t i = 0; i < m_captionLines.size(); ++i) {
            const CSize extent = dc->GetTextExtent(m_captionLines[i].Value());
            dc->TextOut(m_plotRight + outside + captionRoom - 1 - static_cast<int>(i) * m_captionLineHeight,
                        centreY - extent.cx / 2, m_captionLines[i].Value());
        }
        break;
    }
    m_axis->captionStyle.RestoreFrom(dc);
}

// Major ticks are the ones with labels and start at m_firstTick. Minor ticks start at the
// displayed minimum, so they also fill the stretch before the first major one: with a manual
// minimum of 2, a major step of 10 and a minor one of 2, they begin at 2.
void CRSGraphAxisView::DrawTicks(CDC* dc, int lineX, int lineY, double step, int length, bool labels) const {
    const double start = IsLinear() ? RoundUp(m_displayedMinimum, step)
                                    : (labels ? m_firstTick : RoundUpLog(m_displayedMinimum, step));
    const double from = labels ? m_firstTick : start;
    ForEachTick(from, m_displayedMaximum, step, [&](double value) {
        const int pixel = ValueToPixel(Mapped(value));
        switch (m_axis->position) {
        case GRAPH_AXIS_BOTTOM:
            dc->MoveTo(pixel, lineY);
            dc->LineTo(pixel, lineY + length);
            if (labels) {
                DrawTickLabel(dc, pixel, lineY + length, 0, value);
            }
            break;
        case GRAPH_AXIS_TOP:
            dc->MoveTo(pixel, lineY);
            dc->LineTo(pixel, lineY - length);
            if (labels) {
                DrawTickLabel(dc, pixel, lineY - length, 1, value);
            }
            break;
        case GRAPH_AXIS_LEFT:
            dc->MoveTo(lineX, pixel);
            dc->LineTo(lineX - length, pixel);
            if (labels) {
                DrawTickLabel(dc, lineX - length, pixel, 2, value);
            }
            break;
        default:
            dc->MoveTo(lineX, pixel);
            dc->LineTo(lineX + length, pixel);
            if (labels) {
                DrawTickLabel(dc, lineX + length, pixel, 3, value);
            }
            break;
        }
    });
}

void CRSGraphAxisView::DrawAxis(CDC* dc, int x, int y, bool drawTicks) {
    // Depth axes are drawn with the surface they belong to.
    if (!m_axis->IsVisible() || m_axis->position >= GRAPH_AXIS_DEPTH) {
        return;
    }
    DrawCaption(dc);
    CPen pen(PS_SOLID, 1, m_axis->colour);
    CPen* oldPen = dc->SelectObject(&pen);
    m_axis->labelStyle.SelectInto(dc);
    int lineX = 0;
    int lineY = 0;
    switch (m_axis->position) {
    case GRAPH_AXIS_BOTTOM:
        // A y other than kAtPlotEdge moves the line of a horizontal axis away from the plot's
        // edge. Vertical axes take their place from the plot rectangle alone.
        lineY = (y != kAtPlotEdge ? y : m_plotBottom) + m_stackingOffset;
        dc->MoveTo(m_plotLeft, lineY);
        dc->LineTo(m_plotRight, lineY);
        break;
    case GRAPH_AXIS_TOP:
        lineY = (y != kAtPlotEdge ? y : m_plotTop) - m_stackingOffset;
        dc->MoveTo(m_plotLeft, lineY);
        dc->LineTo(m_plotRight, lineY);
        break;
    case GRAPH_AXIS_LEFT:
        lineX = m_plotLeft - m_stackingOffset;
        dc->MoveTo(lineX, m_plotBottom);
        dc->LineTo(lineX, m_plotTop);
        break;
    default:
        lineX = m_plotRight + m_stackingOffset;
        dc->MoveTo(lineX, m_plotBottom);
        dc->LineTo(lineX, m_plotTop);
        break;
    }
    (void)x;
    if (drawTicks) {
        DrawTicks(dc, lineX, lineY, m_majorStep, m_tickLength, true);
        DrawTicks(dc, lineX, lineY, m_minorStep, m_tickLength / 2, false);
    }
    // Drawn last, over the ticks and labels, and before the label font is released because the
    // readouts need it.
    if (m_readoutsWithAxis) {
        DrawCursorValues(dc);
    }
    m_axis->labelStyle.RestoreFrom(dc);
    dc->SelectObject(oldPen);
}

// Draws the axis as a slanted line from the plot's lower right corner, displaced by the depth
// offsets. It has major ticks only, each running to the right with its label behind it, and the
// caption stands at the end of the displayed maximum.
void CRSGraphAxisView::DrawDepthAxis(CDC* dc) {
    if (!m_axis->IsVisible() || m_axis->position < GRAPH_AXIS_DEPTH) {
        return;
    }
    CPen pen(PS_SOLID, 1, m_axis->colour);
    CPen* oldPen = dc->SelectObject(&pen);
    const COLORREF oldColour = dc->SetTextColor(m_axis->labelStyle.GetColor());
    m_axis->labelStyle.SelectInto(dc);
    const auto at = [this](double value, int& x, int& y) {
        const double mapped = Mapped(value);
        x = m_plotRight + DepthOffsetX(mapped);
        y = m_plotBottom + DepthOffsetY(mapped);
    };
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    at(m_displayedMinimum, x0, y0);
    at(m_displayedMaximum, x1, y1);
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
    ForEachTick(m_firstTick, m_displayedMaximum, m_majorStep, [&](double value) {
        int x = 0;
        int y = 0;
        at(value, x, y);
        dc->MoveTo(x, y);
        dc->LineTo(x + m_tickLength, y);
        DrawTickLabel(dc, x + m_tickLength, y, 3, value);
    });
    m_axis->labelStyle.RestoreFrom(dc);
    if (m_axis->caption.GetLength() > 0) {
        m_axis->captionStyle.SelectInto(dc);
        dc->TextOut(x1 + m_tickLength, y1 - m_captionHeight - m_tickLength, m_axis->caption.Value());
        m_axis->captionStyle.RestoreFrom(dc);
    }
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldPen);
}

// Style 1 draws solid lines, 2 dotted ones, and other values none.
void CRSGraphAxisView::DrawGridLines(CDC* dc, double step, BYTE style) const {
    if (style != 1 && style != 2) {
        return;
    }
    CPen pen(style == 1 ? PS_SOLID : PS_DOT, 1, m_axis->colour);
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldMode = dc->SetBkMode(OPAQUE);
    const bool horizontal = IsHorizontal();
    ForEachTick(m_firstTick, m_displayedMaximum, step, [&](double value) {
        const int pixel = ValueToPixel(Mapped(value));
        if (horizontal) {
            // Lines on or beyond the plot's edges are left out; this return skips one tick and the
            // walk goes on.
            if (pixel <= m_plotLeft || pixel >= m_plotRight) {
                return;
            }
            dc->MoveTo(pixel, m_plotBottom);
            dc->LineTo(pixel, m_plotTop);
            return;
        }
        if (pixel >= m_plotBottom || pixel <= m_plotTop) {
            return;
        }
        dc->MoveTo(m_plotLeft, pixel);
        dc->LineTo(m_plotRight, pixel);
    });
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldPen);
}

void CRSGraphAxisView::DrawGrid(CDC* dc, int x, int y) {
    (void)x;
    (void)y;
    if (!m_axis->IsVisible() || m_axis->position >= GRAPH_AXIS_DEPTH) {
        return;
    }
    // The minor grid goes first, so that major lines cover it where both fall on the same pixel.
    DrawGridLines(dc, m_minorStep, m_axis->minorGrid);
    DrawGridLines(dc, m_majorStep, m_axis->majorGrid);
}
