#pragma once
// One row of the pressure table: a target pressure and how it is approached (linear increment or
// points per decade), the volume criterion and the scan rates of a scanning row.
#include "core/data/DataContainer.h"
#include "link/DT2Pressure.h"
#include "sample/conditions/SampleDescriptors.h"

class CPressureEntry : public CDataContainer {
public:
    CPressureEntry() = default;
    explicit CPressureEntry(double pressure) { m_pressure.SetValue(pressure); }

    void Clear() override { *this = CPressureEntry(); }
    std::size_t GetSize() const override { return 43; }
    BYTE GetVersion() const override { return 1; }

    // All six fields show the same edit texts.
    bool Equals(const CPressureEntry& other) const;

    DT2PressureIncrement m_increment;
    UPointsPerDecade m_pointsPerDecade;
    DT2Pressure m_pressure;
    DSpecificIntVol m_specificIntVol;
    DPressScanRate m_pressScanRate;
    DIntrScanRate m_intrScanRate;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
