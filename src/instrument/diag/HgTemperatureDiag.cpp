/*
 * Sets up the statistics item for the mercury temperature by giving its base class one shared
 * formatter, and builds a title that carries the unit label.
 */
#include "instrument/diag/HgTemperatureDiag.h"

#include "core/units/UnitExpression.h"
#include "core/units/UnitFamilies.h"

#include <boost/format.hpp>

const TFormatter<double>& CHgTemperatureDiag::HgTemperatureFormatter() {
    // Built at first use and kept until the program ends, so references to it stay valid.
    static const TFormatter<double> formatter(UnitExpression(AbsTempInternalC_T::Instance()), 0.0, 1000.0,
                                              0.0, SNumberFormat{7, 2, NUMBER_FIXED, 0.0, 0.0, 0},
                                              SNumberFormat{0, 2, NUMBER_FIXED, 0.0, 0.0, 0});
    return formatter;
}

CHgTemperatureDiag::CHgTemperatureDiag()
    : CStatisticDiag(HgTemperatureFormatter(), HgTemperatureFormatter(), 0.0f), m_name(UINT(kIdsName)) {}

const CStr& CHgTemperatureDiag::GetTitle() {
    // Rebuilt at each call, so the returned reference shows the new text after the next call.
    m_title = CStr(FormatFromResource(kIdsTitle) % HgTemperatureFormatter().GetUnitsLabel().ToWide());
    return m_title;
}
