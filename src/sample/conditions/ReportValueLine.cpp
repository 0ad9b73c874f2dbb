/*
 * Builds one labelled report row from a formatted number, through a template that serves both
 * number types.
 */
#include "sample/conditions/ReportValueLine.h"

#include "reportsys/build/SummaryTableBuilder.h"

namespace {

template <class T>
void AddLine(CSummaryTableBuilder& table, const CStr& label, const TFormattedNumeric<T>& value,
             const CStr* text) {
    // Trimmed first, so that only the blank added next separates the number from its unit.
    CStr row = value.FormatForDisplay().Trim();
    row += u" ";
    // Only a null pointer selects the unit label; an empty text is appended as it is.
    row += text ? *text : value.GetUnitsLabel();
    table.AddRow(label, row);
}

} // namespace

void AddReportValueLine(CSummaryTableBuilder& table, const CStr& label,
                        const TFormattedNumeric<double>& value, const CStr* text) {
    AddLine(table, label, value, text);
}

void AddReportValueLine(CSummaryTableBuilder& table, const CStr& label,
                        const TFormattedNumeric<unsigned short>& value, const CStr* text) {
    AddLine(table, label, value, text);
}
