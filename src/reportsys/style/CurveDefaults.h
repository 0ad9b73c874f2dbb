#pragma once
// The program-wide drawing defaults of report graphs (line width, fill, frame width), kept in
// "curve.dta". Graph drawing reads a copy whenever it draws; the default-style dialog edits and
// saves them.
#include "platform/runtime/WinTypes.h"

#include <cstdint>

struct SCurveDefaults {
    // Pen width of a curve that asks for the default width.
    WORD defaultLineWidth = 2;
    // -1 a solid brush, 0 to 5 a hatch style.
    std::int32_t defaultFill = 0;
    // Pen width of the frame round the plot area.
    WORD frameWidth = 1;

    bool operator==(const SCurveDefaults&) const = default;
};

// A copy of the process's record; the first call tries the file once, whatever comes of it.
void GetCurveDefaults(SCurveDefaults& defaults);
// Replaces the process's record (the dialog does so before it saves).
void SetCurveDefaults(const SCurveDefaults& defaults);
// Reads the file; the record changes only when the header matches and the record is whole.
bool LoadCurveDefaults();
// Writes the process's record to the file (atomically).
bool SaveCurveDefaults();
// The built-in values, and the file untried: a fresh process, for tests.
void ResetCurveDefaults();

// The fill list of the default-style dialog: its seven entries in list order and the stored values.
std::int32_t CurveFillFromListIndex(int index);
int CurveFillListIndex(std::int32_t fill);
