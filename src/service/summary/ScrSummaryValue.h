#pragma once
// The value of one summary variable over the table of its recording: the one place where a
// variable's statistic is computed. The formula context asks it once the recording, its records
// and the variable's columns are known to be there.
#include "core/catalogue/ScriptFamily.h"

#include <cstdint>

class CScrCollTableData;
class CScrRptSummaryVar;

// A statistic that cannot be formed (the smallest positive normal double); judged not evaluated.
inline constexpr double kScrSummaryNotFormed = 2.2250738585072014e-308;

struct SScrSummaryValue {
    // -1 for a value; otherwise the formula context's error code (1 no records or columns, 2 no
    // points for a line, 3 a kind that is neither statistic).
    std::int32_t error = -1;
    double value = kScrSummaryNotFormed;
};

using ScrSummaryValueComputer = SScrSummaryValue (*)(const CScrRptSummaryVar& variable,
                                                     const CScrNamedEntry& recording,
                                                     CScrCollTableData& table);

// The statistic of the variable (kind 0 or 1) over every record of the recording's table.
SScrSummaryValue ComputeScrSummaryValue(const CScrRptSummaryVar& variable, const CScrNamedEntry& recording,
                                        CScrCollTableData& table);

// The computer the formula contexts use; returns the one it replaces. None restores the own one.
ScrSummaryValueComputer SetScrSummaryValueComputer(ScrSummaryValueComputer computer);
ScrSummaryValueComputer GetScrSummaryValueComputer();
