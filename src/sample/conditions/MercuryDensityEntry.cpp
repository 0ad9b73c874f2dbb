/*
 * Stores and restores one temperature and density pair as two doubles, temperature first, an order
 * the two body methods must share.
 */
#include "sample/conditions/MercuryDensityEntry.h"

#include "core/data/ByteStream.h"

CMercuryDensityEntry::CMercuryDensityEntry(double temperature, double density) {
    m_temperature.SetValue(temperature);
    m_density.SetValue(density);
}

void CMercuryDensityEntry::Clear() {
    m_temperature = DHGTemperature();
    m_density = DHgDensity();
}

WORD CMercuryDensityEntry::ReadBody(std::istream& is) {
    double temperature = 0;
    double density = 0;
    // Both numbers go into locals first, so a short stream returns 0 and leaves the row's old
    // values in place.
    if (!NStream::Read(is, temperature) || !NStream::Read(is, density))
        return 0;
    m_temperature.SetValue(temperature);
    m_density.SetValue(density);
    return 1;
}

WORD CMercuryDensityEntry::WriteBody(std::ostream& os) {
    NStream::Write(os, m_temperature.GetValue());
    NStream::Write(os, m_density.GetValue());
    return os ? 1 : 0;
}
