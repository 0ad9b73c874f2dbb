// The short pressure table the end-to-end runs use, so that a run on the simulated unit ends soon.
#pragma once

#include "sample/conditions/T2PressureTable.h"

#include <vector>

// Four low-pressure steps up to the first one above the low-pressure limit; the high-pressure
// rows stay.
inline void ShortenLowPressureTable(CT2PressureTable& table) {
    const WORD last = table.GetLastLPRow();
    std::vector<CPressureEntry> rows;
    for (WORD i : {WORD(0), WORD(3), WORD(7), WORD(10)})
        rows.push_back(table.GetRow(i));
    for (WORD i = last; i < table.GetCount(); ++i)
        rows.push_back(table.GetRow(i));
    table.RemoveAll();
    for (const CPressureEntry& row : rows)
        table.Add(row);
    table.SetLastLPRow(4);
}
