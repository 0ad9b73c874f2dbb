#pragma once
// One labelled value of a subset's report text: the value's text, a blank, then the given text or
// the value's unit label.
#include "core/text/Str.h"
#include "core/units/FormattedNumeric.h"

class CSummaryTableBuilder;

void AddReportValueLine(CSummaryTableBuilder& table, const CStr& label,
                        const TFormattedNumeric<double>& value, const CStr* text = nullptr);
void AddReportValueLine(CSummaryTableBuilder& table, const CStr& label,
                        const TFormattedNumeric<unsigned short>& value, const CStr* text = nullptr);
