// Material properties of a sample: the current record with its own file (*.MTP) and the older
// description that old sample files carry inside their information.

#include "sample/material/MaterialDesc.h"

#include "core/data/ByteStream.h"

// The header's extern declaration gives this const pointer external linkage; without that include
// T2MaterialProp.cpp could not link to it.
const WCHAR* const kDefaultMaterialName = u"Garnet";

namespace {

// Before version 3 the name took a fixed 21 bytes of 8-bit characters.
constexpr int kLegacyNameBytes = 21;

template <class D> void ResetValue(D& value) {
    value.SetValue(value.GetFormatter().GetDefault());
}

// On failure the value keeps what it had; ReadBody ignores the result and tests the stream once at
// the end.
template <class D> bool ReadValue(std::istream& is, D& value) {
    double v = 0;
    if (!NStream::Read(is, v))
        return false;
    value.SetValue(v);
    return true;
}

} // namespace

void CMaterialDesc::SetDefaults() {
    name = kDefaultMaterialName;
    ResetValue(betSurfaceArea);
    hasDensities = 0;
    ResetValue(firstDensity);
    ResetValue(secondDensity);
    hasFormationFactor = 0;
    ResetValue(formationFactor);
    hasPressure = 0;
    ResetValue(pressure);
}

// Version 1 has a narrow name and no pressure, version 2 adds the pressure, version 3 stores the
// name as a string. The density and formation factor flags stand together before the values,
// unlike in CT2MaterialProp.
WORD CMaterialDesc::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (version < 3)
        name.ReadNarrow(is, kLegacyNameBytes);
    else
        name.Read(is);
    NStream::Read(is, hasDensities);
    NStream::Read(is, hasFormationFactor);
    ReadValue(is, firstDensity);
    ReadValue(is, secondDensity);
    ReadValue(is, betSurfaceArea);
    ReadValue(is, formationFactor);
    if (version >= 2) {
        NStream::Read(is, hasPressure);
        ReadValue(is, pressure);
    } else {
        hasPressure = 0;
        ResetValue(pressure);
    }
    return is ? 1 : 0;
}

// Must keep the order ReadBody expects of version 3.
WORD CMaterialDesc::WriteBody(std::ostream& os) {
    name.Write(os);
    NStream::Write(os, hasDensities);
    NStream::Write(os, hasFormationFactor);
    NStream::Write(os, firstDensity.GetValue());
    NStream::Write(os, secondDensity.GetValue());
    NStream::Write(os, betSurfaceArea.GetValue());
    NStream::Write(os, formationFactor.GetValue());
    NStream::Write(os, hasPressure);
    NStream::Write(os, pressure.GetValue());
    return os ? 1 : 0;
}
