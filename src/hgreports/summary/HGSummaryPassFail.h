#pragma once
// One pass/fail test of the summary page: which summary value it tests, which of its two limits
// are checked, the limits in the base units of that value's formatter, and the lab's texts shown
// when the value falls below or above them. The summary streams the test's body alone, four in a
// row, so the body carries its own leading byte in place of a record version.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "core/units/FormattedNumeric.h"

class CSummaryTableBuilder;

// The variables of a test (0 to 17); any other number tests 0 with generic limits.
enum EPassFailVariable : int {
    PASSFAIL_TOTAL_VOLUME = 0,
    PASSFAIL_MEDIAN_VOLUME = 1,
    PASSFAIL_APPARENT_DENSITY = 2,
    PASSFAIL_POROSITY = 3,
    PASSFAIL_PORE_AREA = 4,
    PASSFAIL_AVERAGE_4VA = 5,
    PASSFAIL_BULK_DENSITY = 6,
    PASSFAIL_PERCENT_STEM = 7,
    PASSFAIL_THRESHOLD_PRESSURE = 8,
    PASSFAIL_THRESHOLD_DIAMETER = 9,
    PASSFAIL_FORMATION_FACTOR = 10,
    PASSFAIL_PERMEABILITY = 11,
    PASSFAIL_TORTUOSITY_FACTOR = 12,
    PASSFAIL_TORTUOSITY = 13,
    PASSFAIL_FRACTAL_1 = 14,
    PASSFAIL_FRACTAL_2 = 15,
    PASSFAIL_MS_POROSITY = 16,
    PASSFAIL_BREAKTHROUGH_RATIO = 17,
};
inline constexpr int kPassFailVariableCount = 18;

class CHGSummaryPassFail : public CDataContainer {
public:
    static constexpr std::size_t kFixedBodySize = 27;

    CHGSummaryPassFail();
    CHGSummaryPassFail(const CHGSummaryPassFail&) = default;
    CHGSummaryPassFail& operator=(const CHGSummaryPassFail&) = default;

    // Off, variable 0, no checks, empty texts, both limits 0 in variable 0's formatter.
    void Reset();
    void Clear() override { Reset(); }
    std::size_t GetSize() const override;

    // The body as the summary stores it (leading byte 1, no record version before it). Reading
    // binds both limits to the stored variable's formatter before their values are read.
    bool ReadTestBody(std::istream& is);
    bool WriteTestBody(std::ostream& os) const;

    // A value holding the default of the variable's limit formatter.
    static TFormattedNumeric<double> GetVariableFormatter(int variable);

    // Adds the rows of this test for the tested value x (one row, or two when a failed limit
    // has a text of the lab's).
    void AddEvaluationRows(CSummaryTableBuilder& table, double x) const;

    // The variable taken over with both limits set to its formatter's full range.
    void SetVariableWithFullRange(int variable);
    // Limits not checked are set to the formatter's full range; checked limits stay.
    void WidenUncheckedLimits();

    WORD enabled = 0;
    int variable = 0;
    WORD checkMinimum = 0;
    WORD checkMaximum = 0;
    TFormattedNumeric<double> maximum;
    TFormattedNumeric<double> minimum;
    CStr belowMinimumText;
    CStr aboveMaximumText;

protected:
    WORD ReadBody(std::istream& is) override { return ReadTestBody(is) ? 1 : 0; }
    WORD WriteBody(std::ostream& os) override { return WriteTestBody(os) ? 1 : 0; }
};
