/*
 * Moves a number between the edit text, a formatted value and, optionally, a plain variable.
 * Validate parses the text without storing it; CommitChange and CommitNow write it to m_value and
 * through StoreBound to the variable, and Refresh goes the other way and shows the stored number.
 * m_value points either to the caller's object or to m_ownValue, and it must be set before the
 * field is attached, validated or refreshed.
 */
#include "forms/fields/MMNumericEditField.h"

#include "core/text/CharFilter.h"
#include "core/units/UnitExpression.h"

#include <boost/format.hpp>

#include <limits>

namespace {

constexpr UINT kRangeText = 1703;
constexpr UINT kRangeHint = 1707;

} // namespace

template <class T>
CMMNumericEditField<T>::CMMNumericEditField(int controlId, TFormattedNumeric<T>* value, int labelId,
                                            int unitsLabelId)
    : CMMEditField(controlId, labelId, unitsLabelId), m_value(value) {
    InitStyle();
}

template <class T>
CMMNumericEditField<T>::CMMNumericEditField(int controlId, T* variable, const SNumberFormat& displayFormat,
                                            const SNumberFormat& editFormat, int labelId, int unitsLabelId)
    : CMMEditField(controlId, labelId, unitsLabelId), m_ownsValue(true), m_bound(variable) {
    // lowest() is needed because min() of double is the smallest positive number, which would shut
    // out zero and all negative values.
    m_ownFormatter =
        std::make_unique<TFormatter<T>>(UnitExpression(), std::numeric_limits<T>::lowest(),
                                        std::numeric_limits<T>::max(), T{}, displayFormat, editFormat);
    m_ownValue = std::make_unique<TFormattedNumeric<T>>(*m_ownFormatter);
    if (m_bound)
        m_ownValue->SetValue(*m_bound);
    m_value = m_ownValue.get();
    InitStyle();
}

template <class T> CMMNumericEditField<T>::~CMMNumericEditField() = default;

template <class T> void CMMNumericEditField<T>::InitStyle() {
    // Assigns the whole style word, so case or may-be-empty bits set earlier would be lost.
    const bool exponent = m_value && m_value->GetFormatter().GetRawDisplayFormat().mode == NUMBER_EXPONENT;
    m_styleWord = exponent ? CHARS_NUMBER_EXPONENT : CHARS_NUMBER;
}

template <class T> void CMMNumericEditField<T>::ApplyTextLimit() {
    if (!GetSafeHwnd())
        return;
    const int digits = m_value->GetFormatter().GetDisplayFormat().width;
    // A format without a width says nothing about the length; the control keeps its own limit.
    if (digits <= 0)
        return;
    // Leaves room beyond the digits: for width 8 the limit is 11 when only the first test holds
    // and 16 when only the second does. Windows applies this limit to what the user enters, not to
    // text the field writes itself.
    int limit = digits;
    if (m_styleWord & (CHARS_NUMBER | CHARS_SIGNED_INTEGER))
        limit += 3;
    if (m_styleWord & CHARS_NUMBER_EXPONENT)
        limit += 8;
    SetLimitText(static_cast<UINT>(limit));
}

template <class T> void CMMNumericEditField<T>::StoreBound(T value) {
    if (m_bound)
        *m_bound = value;
}

template <class T> T CMMNumericEditField<T>::GetMinimum() const {
    // Own limits count only when the maximum is not below the minimum; after SetLimits(10, 5) on a
    // caller's value the formatter's limits apply.
    return UsesOwnLimits() ? m_ownMinimum : m_value->GetFormatter().GetMinimum();
}

template <class T> T CMMNumericEditField<T>::GetMaximum() const {
    return UsesOwnLimits() ? m_ownMaximum : m_value->GetFormatter().GetMaximum();
}

template <class T> bool CMMNumericEditField<T>::IsInRange(T value) const {
    const TFormatter<T>& formatter = m_value->GetFormatter();
    // All three numbers go through the same display conversion. If a maximum of 9.996 displays as
    // 10.00, a typed 10 is accepted although it is larger than the exact limit.
    const T shown = formatter.DisplayedValue(value);
    return formatter.DisplayedValue(GetMinimum()) <= shown && shown <= formatter.DisplayedValue(GetMaximum());
}

template <class T> CStr CMMNumericEditField<T>::LimitAsText(T limit) const {
    CStr text = m_value->GetFormatter().FormatEdit(limit);
    text.Trim();
    return text;
}

template <class T> int CMMNumericEditField<T>::Validate() {
    T parsed{};
    return ParseValue(parsed);
}

template <class T> int CMMNumericEditField<T>::ParseValue(T& out) {
    CStr text = GetText();
    text.Trim();
    // Leaves out untouched, so a caller must not read it after this code.
    if (text.IsEmpty())
        return FIELD_ERROR_REQUIRED;
    int stop = 0;
    // Starts from the current value, so if Parse fails without writing a result, out receives that
    // value.
    T parsed = m_value->GetValue();
    const bool ok = m_value->Parse(text, stop, parsed);
    out = parsed;
    if (!ok)
        return FIELD_ERROR_CHARS;
    return IsInRange(parsed) ? FIELD_ERROR_NONE : FIELD_ERROR_NUMBER;
}

template <class T> void CMMNumericEditField<T>::LoadErrorText(int code) {
    // Only these two codes carry the limits; with limits 0 and 100, both texts are filled with
    // those two numbers in edit format.
    if (code != FIELD_ERROR_NONE && code != FIELD_ERROR_NUMBER) {
        CMMEditField::LoadErrorText(code);
        return;
    }
    const CStr low = LimitAsText(GetMinimum());
    const CStr high = LimitAsText(GetMaximum());
    m_errorText = CStr(FormatFromResource(code == FIELD_ERROR_NUMBER ? kRangeText : kRangeHint) %
                       low.ToWide() % high.ToWide());
}

template <class T> void CMMNumericEditField<T>::Refresh() {
    // The variable is read again first, so a change made to it outside the field shows up here.
    if (m_ownsValue && m_bound)
        m_value->SetValue(*m_bound);
    SetText(m_value->FormatForDisplay());
    const CStr units = m_value->GetUnitsLabel();
    // An empty units text leaves the label as it is.
    if (!units.IsEmpty())
        SetUnitsText(units);
    // Validates the text just shown, so the range check sees the number as formatted for display.
    m_errorCode = Validate();
    LoadErrorText(m_errorCode);
    ShowErrorText();
    if (GetSafeHwnd())
        Invalidate();
}

template <class T> void CMMNumericEditField<T>::Clamp() {
    const T value = m_value->GetValue();
    if (value < GetMinimum())
        m_value->SetValue(GetMinimum());
    else if (value > GetMaximum())
        m_value->SetValue(GetMaximum());
    if (m_errorCode == FIELD_ERROR_NUMBER)
        m_errorCode = FIELD_ERROR_NONE;
    // Writes the clamped number back: with limits 0 to 100, a variable holding 120 becomes 100.
    // Without this the next Refresh would read 120 again.
    StoreBound(m_value->GetValue());
}

template <class T> bool CMMNumericEditField<T>::Attach(CMMBaseView* view) {
    if (!CMMEditField::Attach(view))
        return false;
    ModifyStyle(0, ES_RIGHT);
    // Needs the window, so it can only follow a successful base Attach.
    ApplyTextLimit();
    if (!IsInRange(m_value->GetValue()))
        Clamp();
    if (!HasError() && HasInvalidChar(m_valueText))
        m_errorCode = FIELD_ERROR_CHARS;
    Refresh();
    LoadErrorText(m_errorCode);
    ShowErrorText();
    Invalidate();
    return true;
}

template <class T> int CMMNumericEditField<T>::CommitChange() {
    // The typed text as the edit format writes it; a text that is no number gives the current value.
    TFormattedNumeric<T> typed(*m_value);
    int stop = 0;
    T parsed{};
    if (typed.Parse(GetText(), stop, parsed))
        typed.SetValue(parsed);
    CStr editText = typed.FormatForEdit();
    editText.Trim();
    // Compares against the variable's present content, which may have changed since the last
    // Refresh.
    if (m_ownsValue && m_bound)
        m_value->SetValue(*m_bound);
    CStr shown = m_value->FormatForDisplay();
    shown.Trim();
    // The same number in another notation (5.0 for 5) changes nothing.
    if (!m_liveCommit && editText == shown) {
        SetDirty(false);
        return 1;
    }
    // The base part marks the form and clears the dirty flag; when it answers 0, the data must
    // stay untouched.
    if (!CMMField::CommitChange())
        return 0;
    StoreBound(m_value->SetFromText(editText));
    Refresh();
    return 1;
}

// Reached from OnTextChanged after the text has validated. It does not call Refresh, since
// rewriting the control's text would move the caret while the user types.
template <class T> void CMMNumericEditField<T>::CommitNow() {
    CStr text = GetText();
    text.Trim();
    StoreBound(m_value->SetFromText(text));
    Fire(static_cast<CMMField*>(this), FIELD_EVENT_COMMITTED, static_cast<DWORD>(m_controlId));
}

// Judges the stored value, not the typed text. Back in range, only code 2 is cleared; an error of
// another kind stays.
template <class T> void CMMNumericEditField<T>::ReevaluateRange() {
    if (!IsInRange(m_value->GetValue()))
        m_errorCode = FIELD_ERROR_NUMBER;
    else if (m_errorCode == FIELD_ERROR_NUMBER)
        m_errorCode = FIELD_ERROR_NONE;
}

template <class T> void CMMNumericEditField<T>::SetNumber(T value) {
    if (!IsInRange(value))
        m_errorCode = FIELD_ERROR_NUMBER;
    else if (m_errorCode == FIELD_ERROR_NUMBER)
        m_errorCode = FIELD_ERROR_NONE;
    // The value is stored even when it is out of range; only the event at the end depends on the
    // field being free of errors.
    StoreBound(m_value->SetValue(value));
    LoadErrorText(m_errorCode);
    if (GetSafeHwnd())
        Invalidate();
    ShowErrorText();
    Refresh();
    if (!HasError())
        Fire(static_cast<CMMField*>(this), FIELD_EVENT_COMMITTED, static_cast<DWORD>(m_controlId));
}

template <class T> void CMMNumericEditField<T>::SetLimits(T minimum, T maximum) {
    // The formatter of a caller's value is not the field's to replace, so the limits are kept here
    // and first take effect at the next check.
    if (!m_ownsValue) {
        m_ownMinimum = minimum;
        m_ownMaximum = maximum;
        m_useOwnLimits = true;
        return;
    }
    m_useOwnLimits = false;
    // With a reversed pair the field keeps its present formatter and limits.
    if (minimum <= maximum) {
        // A formatter's limits are fixed when it is made, so the field makes a new one.
        const TFormatter<T>& old = *m_ownFormatter;
        auto formatter = std::make_unique<TFormatter<T>>(old.GetUnits(), minimum, maximum, old.GetDefault(),
                                                         old.GetRawDisplayFormat(), old.GetRawEditFormat());
        auto value = std::make_unique<TFormattedNumeric<T>>(*formatter);
        value->SetValue(m_value->GetValue());
        // The old value goes before the formatter it was built on. After the next line the
        // reference old is dangling and must not be used.
        m_ownValue = std::move(value);
        m_ownFormatter = std::move(formatter);
        m_value = m_ownValue.get();
    }
    ReevaluateRange();
    LoadErrorText(m_errorCode);
    if (GetSafeHwnd())
        Invalidate();
    ShowErrorText();
}

template <class T> void CMMNumericEditField<T>::OnUnitChanged(CUnitsType /*family*/, short /*code*/) {
    OnUnitsChanged();
}

template <class T> void CMMNumericEditField<T>::OnUnitsChanged() {
    // A number without units reads the same in every unit. For others, Refresh below replaces
    // typed text that has not been committed with the stored value.
    if (m_value->GetFormatter().GetUnits().IsEmpty())
        return;
    ApplyTextLimit();
    Refresh();
    LoadErrorText(m_errorCode);
    ShowErrorText();
}

// The template bodies live in this source file, so another number type needs its own line here and
// an extern one in the header.
template class CMMNumericEditField<double>;
template class CMMNumericEditField<short>;
template class CMMNumericEditField<unsigned short>;
