#pragma once
// The variable pair of a two-variable statistic: what x is (the record's time, the time since the
// first record, or a variable), the y variable, the x range that counts and the units of both.
#include "core/data/DataContainer.h"

class CScr2DComboBoxData : public TPlainRecord<CScr2DComboBoxData> {
public:
    enum EXMode : WORD { X_TIME = 0, X_ELAPSED = 1, X_VARIABLE = 2 };

    CScr2DComboBoxData() { Clear(); }
    template <class Ar> void Fields(Ar& ar) {
        ar(xMode, xVariable, yVariable, rangeRestricted, rangeMin, rangeMax, xUnitChoice, yUnitChoice);
    }
    void Clear() override {
        xMode = X_ELAPSED;
        xVariable = 0;
        yVariable = 0;
        rangeRestricted = 0;
        rangeMin = 0.0;
        rangeMax = 1.0;
        xUnitChoice = 0;
        yUnitChoice = 0;
    }

    WORD xMode = X_ELAPSED;
    WORD xVariable = 0;
    WORD yVariable = 0;
    WORD rangeRestricted = 0;
    double rangeMin = 0.0;
    double rangeMax = 1.0;
    WORD xUnitChoice = 0;
    WORD yUnitChoice = 0;
};
