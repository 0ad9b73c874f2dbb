/*
 * Converts between a stored number and the text of a grid cell by way of the column's formatter.
 * RefreshText goes from value to text, and Validate from text to value; CheckEndOfEdit and
 * ValidateEdit both rely on Validate. A text that Validate refuses leaves the previous value in
 * place. SetFormatter has to come first: without a formatter the cell shows nothing, and Validate
 * accepts any text without storing it.
 */
#include "forms/lists/MMNumericGridCell.h"

#include "core/text/CharFilter.h"
#include "forms/lists/MMGridField.h"
#include "forms/lists/MMGridSubEditor.h"

#include <type_traits>

template <class T> int CMMNumericGridCell<T>::DefaultCharClass() {
    return std::is_floating_point_v<T> ? CHARS_NUMBER : CHARS_DIGITS;
}

template <class T> bool CMMNumericGridCell<T>::IsInRange(T value) const {
    if (!m_formatter)
        return true;
    // Value and limits are compared as displayed, so a limit can be typed the way the user sees
    // it. If a maximum of 1.26 displays as 1.3, a typed 1.3 is accepted.
    const T shown = m_formatter->DisplayedValue(value);
    return m_formatter->DisplayedValue(m_formatter->GetMinimum()) <= shown &&
           shown <= m_formatter->DisplayedValue(m_formatter->GetMaximum());
}

template <class T> CStr CMMNumericGridCell<T>::ValueText() const {
    // Only an exact zero counts as blank; a tiny value that displays as 0.00 still shows its text.
    if (!m_formatter || (m_blankIsZero && m_value == T{}))
        return CStr();
    CStr text = m_formatter->FormatDisplay(m_value);
    return text.Trim();
}

template <class T> void CMMNumericGridCell<T>::RefreshText() {
    const bool outside = m_rangeCheck && !IsInRange(m_value);
    SetErrorCode(outside ? CELL_ERROR_NUMBER : CELL_ERROR_NONE);
    UpdateBackColour();
    SetText(ValueText().Value());
}

template <class T> void CMMNumericGridCell<T>::SetFormatter(const CBaseFormatter* formatter) {
    // A formatter for another number type makes the cast give null, and the cell then behaves as
    // if it had none.
    m_formatter = dynamic_cast<const TFormatter<T>*>(formatter);
    m_charClass = DefaultCharClass();
    const int width = m_formatter ? m_formatter->GetDisplayFormat().width : 0;
    // A format without a width says nothing about the length; the editor keeps no limit then.
    SetEditLimit(width > 0 ? width + 1 : 0);
}

template <class T> bool CMMNumericGridCell<T>::HasRefusedChar(const CStr& text) const {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!IsCharAllowed(text.GetAt(i), static_cast<DWORD>(m_charClass)))
            return true;
    }
    return false;
}

template <class T> int CMMNumericGridCell<T>::Validate(const CStr& text) {
    if (!m_formatter)
        return CELL_ERROR_NONE;
    CStr trimmed = text;
    trimmed.Trim();
    int code = CELL_ERROR_NONE;
    if (trimmed.IsEmpty()) {
        if (m_blankIsZero)
            m_value = T{};
        else
            code = CELL_ERROR_REQUIRED;
    } else if (trimmed.Value() == ValueText().Value()) {
        // The cell's own text of its value: reading it back would round the value to the
        // displayed digits.
        if (m_rangeCheck && !IsInRange(m_value))
            code = CELL_ERROR_NUMBER;
    } else {
        int stop = 0;
        T parsed{};
        // The characters are examined only after parsing fails, to choose the code: a refused
        // character gives CELL_ERROR_BAD_TEXT, while permitted characters that form no number give
        // CELL_ERROR_NUMBER.
        if (!m_formatter->Parse(trimmed, stop, parsed))
            code = HasRefusedChar(trimmed) ? CELL_ERROR_BAD_TEXT : CELL_ERROR_NUMBER;
        else if (m_rangeCheck && !IsInRange(parsed))
            code = CELL_ERROR_NUMBER;
        else
            m_value = parsed;
    }
    // A typed "0" is stored and then cleared from the cell, to agree with what ValueText gives for
    // it.
    if (code == CELL_ERROR_NONE && m_blankIsZero && m_value == T{})
        SetText(u"");
    SetErrorCode(code);
    UpdateBackColour();
    return code;
}

template <class T>
bool CMMNumericGridCell<T>::CheckEndOfEdit(CMMGridField& grid, int kitRow, int kitColumn, const CStr& text) {
    if (Validate(text) != CELL_ERROR_NONE)
        return false;
    CMMGridSubEditor* subEditor = grid.GetSubEditor();
    // The sub-editor counts rows and columns one lower than the grid, so kit cell (3, 2) is asked
    // as (2, 1). It is asked only about text that Validate accepted.
    if (subEditor && !subEditor->ValidateCell(kitRow - 1, kitColumn - 1, text)) {
        SetErrorCode(CELL_ERROR_REFUSED);
        UpdateBackColour();
        return false;
    }
    return true;
}

template <class T> BOOL CMMNumericGridCell<T>::FilterEditChar(WCHAR ch) {
    return IsCharAllowed(ch, static_cast<DWORD>(m_charClass)) ? TRUE : FALSE;
}

template <class T> BOOL CMMNumericGridCell<T>::ValidateEdit(const WCHAR* text) {
    return Validate(CStr(text)) == CELL_ERROR_NONE ? TRUE : FALSE;
}

// The member definitions are in this source file, so each number type in use needs its
// instantiation here; another type would fail to link.
template class CMMNumericGridCell<double>;
template class CMMNumericGridCell<unsigned short>;
