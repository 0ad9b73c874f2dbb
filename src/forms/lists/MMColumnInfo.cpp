/*
 * Gives a numeric column its own copy of the descriptor's formatter and writes that formatter's
 * limits for the prompt.
 */
#include "forms/lists/MMColumnInfo.h"

template <class T>
CMMColumnInfo<T>::CMMColumnInfo(const TFormattedNumeric<T>& descriptor, const CStr& title, const CStr& prompt,
                                bool bjhDimension)
    : CMMBaseColumnInfo(title, prompt, bjhDimension) {
    auto formatter = std::make_unique<TFormatter<T>>(descriptor.GetFormatter());
    // Taken before the move empties the local pointer; m_formatter owns the object, so m_typed is
    // valid only while it does.
    m_typed = formatter.get();
    m_formatter = std::move(formatter);
}

template <class T> CStr CMMColumnInfo<T>::FormatLimit(bool upper) const {
    CStr text = m_typed->FormatEdit(upper ? m_typed->GetMaximum() : m_typed->GetMinimum());
    return text.Trim();
}

template class CMMColumnInfo<double>;
template class CMMColumnInfo<unsigned short>;
