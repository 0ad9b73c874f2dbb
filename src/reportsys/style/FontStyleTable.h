#pragma once
// The ten program-wide default styles that report fonts refer to, kept in "font.dta". The table
// starts with built-in values; the first conversion that needs it reads the file once.
#include "reportsys/style/ReportFontStyle.h"

#include <array>

using ReportStyleTable = std::array<SReportStyle, ReportFontStyle::kStyleCount>;

// The process's table, changed in place by the default-style dialog.
ReportStyleTable& FontStyleTable();
// Reads the file into the table; false, with the table as it was, unless the file was read whole.
bool LoadFontStyleTable();
// Writes the table to the file (atomically).
bool SaveFontStyleTable();
// Loads the table on its first use in the process, whatever comes of it.
void EnsureFontStyleTable();
// The built-in styles, and the file untried: a fresh process, for tests.
void ResetFontStyleTable();
