#pragma once
// A numeric grid column: its cells read and show values through a copy of the formatter of the
// quantity's descriptor, so the column follows the user's units on its own.
#include "core/units/FormattedNumeric.h"
#include "forms/lists/MMBaseColumnInfo.h"

template <class T> class CMMColumnInfo : public CMMBaseColumnInfo {
public:
    CMMColumnInfo(const TFormattedNumeric<T>& descriptor, const CStr& title, const CStr& prompt,
                  bool bjhDimension = false);

    const TFormatter<T>& GetTypedFormatter() const { return *m_typed; }

protected:
    CStr FormatLimit(bool upper) const override;

private:
    const TFormatter<T>* m_typed;
};

extern template class CMMColumnInfo<double>;
extern template class CMMColumnInfo<unsigned short>;
