#pragma once
// A number formatter of double, short or unsigned short values: the quantity's unit expression,
// its limits and default in base units, and a display format (read-only places, padded) and an
// edit format (edit boxes). Values convert to the active display unit for writing and back to the
// base unit after reading.
#include "core/units/BaseFormatter.h"

template <class T> class TFormatter : public CBaseFormatter {
public:
    TFormatter(const UnitExpression& units, T minimum, T maximum, T defaultValue,
               const SNumberFormat& displayFormat, const SNumberFormat& editFormat);

    virtual SNumberFormat ResolveDisplayFormat(T displayValue) const;
    virtual SNumberFormat GetDisplayFormat() const;
    virtual CStr FormatDisplay(T base) const;
    virtual SNumberFormat GetRawDisplayFormat() const { return m_displayFormat; }
    virtual CStr FormatEdit(T base) const;
    virtual SNumberFormat ResolveEditFormat(T displayValue) const;
    virtual SNumberFormat GetEditFormat() const;
    virtual SNumberFormat GetRawEditFormat() const { return m_editFormat; }
    virtual double ToDisplay(T base) const;
    virtual double ToBase(double display) const;
    // Reads text typed in display units, digit grouping allowed. Succeeds only when the whole text
    // is one number (leading blanks allowed; an empty text is no number) that fits the type; then
    // out is the base value. stop is where the reading ended.
    virtual bool Parse(const CStr& text, int& stop, T& out) const;
    // The display value that the display text shows (truncated to an integer for 16-bit values).
    virtual T DisplayedValue(T base) const;
    // The base value that the display text stands for.
    virtual T ValueAsDisplayed(T base) const;

    T GetMinimum() const { return m_minimum; }
    T GetMaximum() const { return m_maximum; }
    T GetDefault() const { return m_default; }

private:
    T m_minimum;
    T m_maximum;
    T m_default;
    SNumberFormat m_displayFormat;
    SNumberFormat m_editFormat;
};

// Fixed-point text of doubles: the display pads to `width`, the edit box keeps the digits unpadded.
TFormatter<double> FixedFormatter(const UnitExpression& units, double minimum, double maximum,
                                  double defaultValue, int width, int digits);

extern template class TFormatter<double>;
extern template class TFormatter<short>;
extern template class TFormatter<unsigned short>;
