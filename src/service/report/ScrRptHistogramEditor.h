#pragma once
// The editor of a service test's histogram item: its title and show-if rule, the counted range
// (linear or logarithmic, bins, low and high) and the variable of each of its six slots. The range
// is stored only on OK; Cancel puts the item back as it was.
#include "service/report/ScrRptHistogram.h"
#include "service/report/ScrRptItemEditor.h"

#include <array>
#include <vector>

class CScrRptHistogramEditor : public CScrRptItemEditor {
public:
    static constexpr UINT kTemplate = 1210;
    enum EControl : int {
        kSlotFirst = 1760,
        kLogarithmic = 1770,
        kLinear = 1771,
        kBins = 2020,
        kLow = 2021,
        kHigh = 2022,
    };
    // A slot's entry: none (slots 1-5 only), else 1 + the variable's place in the list.
    static constexpr int kChoiceNone = 0;

    // The recording (may be null) limits the variables offered to its own.
    CScrRptHistogramEditor(CWnd* parent, CScrRptHistogram& item, const CScrRecording* recording);

protected:
    bool Accept() override;

private:
    void AddSlotChoices(int slot);

    CScrRptHistogram& m_item;
    unsigned short m_linear;
    unsigned short m_bins;
    double m_low;
    double m_high;
    std::array<int, CScrRptHistogram::kSlots> m_choices{};
};
