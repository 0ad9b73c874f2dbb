#include "core/units/Formatter.h"

#include "core/units/BaseUnits.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// A display or base value in the formatter's type. 16-bit values are truncated toward zero and
// saturate at the ends of the type instead of wrapping round.
template <class T> T ToValueType(double value) {
    if constexpr (std::is_floating_point_v<T>) {
        return value;
    } else {
        if (std::isnan(value))
            return 0;
        const double truncated = std::trunc(value);
        if (truncated <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (truncated >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(truncated);
    }
}

template <class T> CStr Write(T value, const SNumberFormat& format) {
    if constexpr (std::is_floating_point_v<T>)
        return NNumberText::Write(value, format);
    else
        return NNumberText::Write(static_cast<long>(value), format);
}

// The number of the text in display units, when the whole text is one that fits T.
template <class T> bool ReadNumber(const CStr& text, int& stop, double& number) {
    if constexpr (std::is_floating_point_v<T>) {
        return NNumberText::ScanDouble(text, stop, number) && stop == text.GetLength();
    } else {
        long long integer = 0;
        if (!NNumberText::ScanLong(text, stop, integer) || stop != text.GetLength())
            return false;
        // The runtime's unsigned conversion takes "-0" as 0 and any other negative as out of range.
        if (integer < std::numeric_limits<T>::min() || integer > std::numeric_limits<T>::max())
            return false;
        number = static_cast<double>(integer);
        return true;
    }
}

} // namespace

template <class T>
TFormatter<T>::TFormatter(const UnitExpression& units, T minimum, T maximum, T defaultValue,
                          const SNumberFormat& displayFormat, const SNumberFormat& editFormat)
    : CBaseFormatter(units), m_minimum(minimum), m_maximum(maximum), m_default(defaultValue),
      m_displayFormat(displayFormat), m_editFormat(editFormat) {}

template <class T> SNumberFormat TFormatter<T>::ResolveDisplayFormat(T displayValue) const {
    return ResolveFormat(GetDisplayFormat(), static_cast<double>(displayValue));
}

template <class T> SNumberFormat TFormatter<T>::GetDisplayFormat() const {
    return AdjustFormatForUnits(m_displayFormat);
}

template <class T> CStr TFormatter<T>::FormatDisplay(T base) const {
    const T display = ToValueType<T>(ToDisplay(base));
    SNumberFormat format =
        m_displayFormat.mode == NUMBER_AUTOMATIC ? ResolveDisplayFormat(display) : GetDisplayFormat();
    // Room for the sign, so that negative values line up with positive ones.
    if constexpr (std::is_signed_v<T>) {
        if (base < 0)
            ++format.width;
    }
    return Write(display, format);
}

template <class T> CStr TFormatter<T>::FormatEdit(T base) const {
    const T display = ToValueType<T>(ToDisplay(base));
    return Write(display, ResolveEditFormat(display));
}

template <class T> SNumberFormat TFormatter<T>::ResolveEditFormat(T displayValue) const {
    return ResolveFormat(GetEditFormat(), static_cast<double>(displayValue));
}

template <class T> SNumberFormat TFormatter<T>::GetEditFormat() const {
    return AdjustFormatForUnits(m_editFormat);
}

template <class T> double TFormatter<T>::ToDisplay(T base) const {
    return CBaseUnits::Instance().ToDisplay(static_cast<double>(base), GetUnits());
}

template <class T> double TFormatter<T>::ToBase(double display) const {
    return CBaseUnits::Instance().ToBase(display, GetUnits());
}

template <class T> bool TFormatter<T>::Parse(const CStr& text, int& stop, T& out) const {
    double number = 0.0;
    if (!ReadNumber<T>(NNumberText::WithoutGrouping(text), stop, number))
        return false;
    const double base = ToBase(number);
    // A number that only overflows in the base unit is no more usable than one that overflows as typed.
    if (!std::isfinite(base))
        return false;
    out = ToValueType<T>(base);
    return true;
}

template <class T> T TFormatter<T>::DisplayedValue(T base) const {
    return ToValueType<T>(ToDisplay(ValueAsDisplayed(base)));
}

template <class T> T TFormatter<T>::ValueAsDisplayed(T base) const {
    int stop = 0;
    T parsed = base;
    return Parse(FormatDisplay(base), stop, parsed) ? parsed : base;
}

TFormatter<double> FixedFormatter(const UnitExpression& units, double minimum, double maximum,
                                  double defaultValue, int width, int digits) {
    return TFormatter<double>(units, minimum, maximum, defaultValue,
                              SNumberFormat{width, digits, NUMBER_FIXED},
                              SNumberFormat{0, digits, NUMBER_FIXED});
}

template class TFormatter<double>;
template class TFormatter<short>;
template class TFormatter<unsigned short>;
