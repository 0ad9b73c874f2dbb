#pragma once
// The variable choice of a one-variable statistic: the variable, the window of its largest change
// and the unit its values are shown in.
#include "core/data/DataContainer.h"

class CScr1DComboBoxData : public TPlainRecord<CScr1DComboBoxData> {
public:
    static constexpr WORD kDefaultWindowMinutes = 60;

    CScr1DComboBoxData() { Clear(); }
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
