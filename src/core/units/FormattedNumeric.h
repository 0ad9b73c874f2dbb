#pragma once
// A number in its base unit bound to the formatter of its quantity. Parameter descriptors derive
// from it and bind to their own static formatter; copies share the formatter.
#include "core/units/Formatter.h"

template <class T> class TFormattedNumeric {
public:
    // Starts with the formatter's default. The formatter must outlive the value.
    explicit TFormattedNumeric(const TFormatter<T>& formatter)
        : m_formatter(&formatter), m_value(formatter.GetDefault()) {}
    TFormattedNumeric(const TFormattedNumeric&) = default;
    TFormattedNumeric& operator=(const TFormattedNumeric&) = default;
    virtual ~TFormattedNumeric() = default;

    virtual CStr FormatForDisplay() const { return m_formatter->FormatDisplay(m_value); }
    virtual CStr FormatForEdit() const { return m_formatter->FormatEdit(m_value); }
    virtual CStr GetUnitsLabel() const { return m_formatter->GetUnitsLabel(); }
    // The display text, a blank and the unit label, as a reading is shown among other words.
    CStr FormatWithUnit() const;
    // The value held afterwards: the parsed one (through SetValue), or the old one when the text
    // is no number.
    virtual T SetFromText(const CStr& text);
    virtual bool Parse(const CStr& text, int& stop, T& out) const {
        return m_formatter->Parse(text, stop, out);
    }

    // Stores v. A value that shows as inside the limits is pulled exactly into them; one that shows
    // outside stays as it is, so that range checks can report it. Returns the value held.
    T SetValue(T v);
    T GetValue() const { return m_value; }
    // Stores a value given in the active display unit, converted to the base unit and kept within
    // the formatter's limits (a value that is no number leaves the old one). Returns the value held.
    T SetFromDisplay(double display);
    const TFormatter<T>& GetFormatter() const { return *m_formatter; }

private:
    const TFormatter<T>* m_formatter;
    T m_value;
};

extern template class TFormattedNumeric<double>;
extern template class TFormattedNumeric<short>;
extern template class TFormattedNumeric<unsigned short>;
