#include "core/units/FormattedNumeric.h"

template <class T> T TFormattedNumeric<T>::SetFromText(const CStr& text) {
    int stop = 0;
    T parsed = m_value;
    if (Parse(text, stop, parsed))
        SetValue(parsed);
    return m_value;
}

template <class T> T TFormattedNumeric<T>::SetValue(T v) {
    m_value = v;
    // A value within the limits is held as it is: only one outside them needs the display text
    // (formatting and reading it back is by far the dearest step of reading a stored record).
    if (m_formatter->GetMinimum() <= v && v <= m_formatter->GetMaximum())
        return m_value;
    const T shown = m_formatter->DisplayedValue(v);
    const T low = m_formatter->DisplayedValue(m_formatter->GetMinimum());
    const T high = m_formatter->DisplayedValue(m_formatter->GetMaximum());
    if (!(low <= shown && shown <= high))
        return m_value;
    if (m_value < m_formatter->GetMinimum())
        m_value = m_formatter->GetMinimum();
    else if (m_value > m_formatter->GetMaximum())
        m_value = m_formatter->GetMaximum();
    return m_value;
}

template <class T> T TFormattedNumeric<T>::SetFromDisplay(double display) {
    const double base = m_formatter->ToBase(display);
    if (base != base)
        return m_value;
    const double low = static_cast<double>(m_formatter->GetMinimum());
    const double high = static_cast<double>(m_formatter->GetMaximum());
    m_value = static_cast<T>(base < low ? low : (base > high ? high : base));
    return m_value;
}

template <class T> CStr TFormattedNumeric<T>::FormatWithUnit() const {
    CStr text = FormatForDisplay();
    text += u' ';
    text += GetUnitsLabel();
    return text;
}

template class TFormattedNumeric<double>;
template class TFormattedNumeric<short>;
template class TFormattedNumeric<unsigned short>;
