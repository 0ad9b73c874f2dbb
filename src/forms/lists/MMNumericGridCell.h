#pragma once
// A grid cell that holds a number of its column's quantity: it shows the value through the
// column's formatter (in the user's units), reads typed text back, and flags a missing value
// (code 1, unless a blank means zero), text that is no number (2, or 4 with refused characters)
// and, with the range check on, a value outside the formatter's limits (2). With blank-means-zero
// a value of 0 shows as an empty cell.
#include "core/units/Formatter.h"
#include "forms/lists/MMBaseGridCell.h"

template <class T> class CMMNumericGridCell : public CMMBaseGridCell {
public:
    CMMNumericGridCell() { m_charClass = DefaultCharClass(); }

    void SetValue(T value) { m_value = value; }
    T GetValue() const { return m_value; }
    void SetBlankMeansZero(bool on) { m_blankIsZero = on ? 1 : 0; }
    bool GetBlankMeansZero() const { return m_blankIsZero != 0; }
    const TFormatter<T>* GetFormatter() const { return m_formatter; }
    // The value lies inside the formatter's limits as they are displayed.
    bool IsInRange(T value) const;

    void RefreshText() override;
    // Takes the column's formatter (not owned): its character class and edit length.
    void SetFormatter(const CBaseFormatter* formatter) override;
    // Stores the value when the text is valid.
    int Validate(const CStr& text) override;
    // Validate, then the grid's sub-editor may refuse the text (code 6).
    bool CheckEndOfEdit(CMMGridField& grid, int kitRow, int kitColumn, const CStr& text) override;

    BOOL FilterEditChar(WCHAR ch) override;
    BOOL ValidateEdit(const WCHAR* text) override;

private:
    static int DefaultCharClass();
    bool HasRefusedChar(const CStr& text) const;
    CStr ValueText() const;

    T m_value{};
    const TFormatter<T>* m_formatter = nullptr;
    BYTE m_blankIsZero = 0;
};

extern template class CMMNumericGridCell<double>;
extern template class CMMNumericGridCell<unsigned short>;
