/*
 * Resets, compares and streams the four values and the type that says how the sample mass was
 * found. Reading and writing use one order, a DWORD and four doubles: 36 bytes, which with the
 * version byte make the 37 of kStreamSize.
 */
#include "sample/info/SampleMass.h"

#include "core/data/ByteStream.h"

void CSampleMass::SetDefaults() {
    massType = MASS_ENTERED;
    sampleMass.SetValue(sampleMass.GetFormatter().GetDefault());
    tareMass.SetValue(tareMass.GetFormatter().GetDefault());
    // Derived last, so the defaults already fit together as gross = sample + tare.
    grossMass.SetValue(sampleMass.GetValue() + tareMass.GetValue());
    density.SetValue(density.GetFormatter().GetDefault());
}

bool CSampleMass::operator==(const CSampleMass& other) const {
    return massType == other.massType && sampleMass.GetValue() == other.sampleMass.GetValue() &&
           tareMass.GetValue() == other.tareMass.GetValue() &&
           grossMass.GetValue() == other.grossMass.GetValue() &&
           density.GetValue() == other.density.GetValue();
}

WORD CSampleMass::ReadBody(std::istream& is) {
    double sample = 0;
    double tare = 0;
    double gross = 0;
    double dens = 0;
    // The doubles land in locals first, so a stream that ends early leaves the four stored values
    // as they were.
    if (!NStream::Read(is, massType) || !NStream::Read(is, sample) || !NStream::Read(is, tare) ||
        !NStream::Read(is, gross) || !NStream::Read(is, dens))
        return 0;
    sampleMass.SetValue(sample);
    tareMass.SetValue(tare);
    grossMass.SetValue(gross);
    density.SetValue(dens);
    return 1;
}

WORD CSampleMass::WriteBody(std::ostream& os) {
    NStream::Write(os, massType);
    NStream::Write(os, sampleMass.GetValue());
    NStream::Write(os, tareMass.GetValue());
    NStream::Write(os, grossMass.GetValue());
    NStream::Write(os, density.GetValue());
    return os ? 1 : 0;
}
