#pragma once
// The variable choices a summary variable keeps: one recorded variable with the window and unit of
// its statistic, or an x source and a y variable with the x range and units of a line fit. They are
// stored in the same bytes as the choices of the statistics items.
#include "core/data/DataContainer.h"

class CScrSummary1DChoice : public TPlainRecord<CScrSummary1DChoice> {
public:
    static constexpr WORD kDefaultWindowMinutes = 60;

    CScrSummary1DChoice() { Clear(); }
    template <class Ar> void Fields(Ar& ar) { ar(variable, windowMinutes, unitChoice); }
    void Clear() override {
        variable = 0;
        windowMinutes = kDefaultWindowMinutes;
        unitChoice = 0;
    }

    WORD variable = 0;
    WORD windowMinutes = kDefaultWindowMinutes;
    WORD unitChoice = 0;
};

class CScrSummary2DChoice : public TPlainRecord<CScrSummary2DChoice> {
public:
    enum EXMode : WORD { X_TIME = 0, X_ELAPSED = 1, X_VARIABLE = 2 };

    CScrSummary2DChoice() { Clear(); }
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
