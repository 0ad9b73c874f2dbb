#pragma once
// The values the schematic's widgets show and edit: the mercury temperature (0 to 100) and the
// pump's fixed power (0 to 100 percent), and the pump's scan rate as its text shows it.
#include "core/units/FormattedNumeric.h"

class DManualTemperature : public TFormattedNumeric<double> {
public:
    DManualTemperature() : TFormattedNumeric<double>(Formatter()) {}
    static const TFormatter<double>& Formatter();
};

class UFixedPowerPercent : public TFormattedNumeric<unsigned short> {
public:
    UFixedPowerPercent() : TFormattedNumeric<unsigned short>(Formatter()) {}
    static const TFormatter<unsigned short>& Formatter();
};

namespace NManualFormats {

// Minutes per decade, 1 to 180, as the analysis conditions show a scan rate.
const TFormatter<double>& ScanRate();

} // namespace NManualFormats
