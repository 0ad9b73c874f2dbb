#pragma once
// One row of the mercury density table: a temperature and the density of mercury at it.
#include "core/data/DataContainer.h"
#include "sample/conditions/SampleDescriptors.h"

class CMercuryDensityEntry : public CDataContainer {
public:
    CMercuryDensityEntry() = default;
    CMercuryDensityEntry(double temperature, double density);

    void Clear() override;
    std::size_t GetSize() const override { return 17; }
    BYTE GetVersion() const override { return 1; }

    DHGTemperature m_temperature;
    DHgDensity m_density;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
