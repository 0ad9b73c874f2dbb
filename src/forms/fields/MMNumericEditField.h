#pragma once
// An edit field bound to a number through its formatted value: it shows the value in the user's
// active unit, reads typed text back, checks the range (by the values as displayed, so that a
// limit typed as shown is inside), hints the limits while it is current, and shows its value again
// when the user picks another unit.
#include "core/units/BaseUnitsNotify.h"
#include "core/units/FormattedNumeric.h"
#include "forms/fields/MMEditField.h"

#include <memory>

template <class T> class CMMNumericEditField : public CMMEditField, public CBaseUnitsNotify {
public:
    // Bound to value, which the caller owns; the field commits into it.
    CMMNumericEditField(int controlId, TFormattedNumeric<T>* value, int labelId = 0, int unitsLabelId = 0);
    // Bound to variable through a formatter of its own: a number without unit over the type's whole
    // range, in the two formats.
    CMMNumericEditField(int controlId, T* variable, const SNumberFormat& displayFormat,
                        const SNumberFormat& editFormat, int labelId = 0, int unitsLabelId = 0);
    ~CMMNumericEditField() override;

    virtual void SetLimits(T minimum, T maximum);
    // Shows and stores value (kind 4 when it is in range).
    virtual void SetNumber(T value);
    // As Validate; out receives the parsed number when the text is not empty.
    virtual int ParseValue(T& out);

    bool Attach(CMMBaseView* view) override;
    int CommitChange() override;
    // 1 empty, 4 no number, 2 out of range.
    int Validate() override;
    void Refresh() override;
    // Code 2 carries the limits (string 1703); no error shows them as a hint (string 1707).
    void LoadErrorText(int code) override;
    void CommitNow() override;

    void OnUnitChanged(CUnitsType family, short code) override;
    void OnUnitsChanged() override;

    const TFormattedNumeric<T>& GetValue() const { return *m_value; }
    bool IsInRange(T value) const;
    T GetMinimum() const;
    T GetMaximum() const;

private:
    void InitStyle();
    void ApplyTextLimit();
    void StoreBound(T value);
    void Clamp();
    void ReevaluateRange();
    bool UsesOwnLimits() const { return m_useOwnLimits && m_ownMaximum >= m_ownMinimum; }
    CStr LimitAsText(T limit) const;

    bool m_ownsValue = false;
    T* m_bound = nullptr;
    TFormattedNumeric<T>* m_value = nullptr;
    std::unique_ptr<TFormatter<T>> m_ownFormatter;
    std::unique_ptr<TFormattedNumeric<T>> m_ownValue;
    T m_ownMinimum{};
    T m_ownMaximum{};
    bool m_useOwnLimits = false;
};

extern template class CMMNumericEditField<double>;
extern template class CMMNumericEditField<short>;
extern template class CMMNumericEditField<unsigned short>;
