/*
 * Holds, compares and streams the header that identifies a DFT model. Read accepts two layouts and
 * fills the object only once every field has arrived; Write produces just the newer one. Clear is
 * the common starting point of Set and Read, so fields they do not assign fall back to their
 * defaults, apart from the file path.
 */
#include "udr/models/DFTModelSpecBase.h"

#include "core/data/ByteStream.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

namespace {

// Widths of the 8-bit texts of the first version's header.
constexpr int kGasBytes = 4;
// These widths are part of the stored layout; changing one would shift every text after it.
constexpr int kIdentifierBytes = 40;
constexpr int kText3Bytes = 40;
constexpr int kText4Bytes = 128;

} // namespace

CDFTModelSpecBase& CDFTModelSpecBase::operator=(const CDFTModelSpecBase& other) {
    if (this == &other)
        return *this;
    const int status = m_status;
    m_modelNumber = other.m_modelNumber;
    m_kind = other.m_kind;
    m_geometry = other.m_geometry;
    m_gas = other.m_gas;
    m_identifier = other.m_identifier;
    m_text3 = other.m_text3;
    m_text4 = other.m_text4;
    m_bathTemperature = other.m_bathTemperature;
    m_filePath = other.m_filePath;
    m_headerValid = other.m_headerValid;
    m_status = status;
    return *this;
}

void CDFTModelSpecBase::Clear() {
    m_modelNumber = 0;
    m_kind = 0;
    m_geometry = 0;
    m_gas.Empty();
    m_identifier.Empty();
    m_text3.Empty();
    m_text4.Empty();
    m_bathTemperature = 0;
    m_status = 0;
    m_headerValid = false;
}

void CDFTModelSpecBase::Set(int modelNumber, int kind, int geometry, double bathTemperature, const CStr& gas,
                            const CStr& identifier) {
    // Clearing first also resets both further texts, the status and the valid flag, so a caller
    // wanting those must assign them after Set.
    Clear();
    m_modelNumber = modelNumber;
    m_kind = kind;
    m_geometry = geometry;
    m_bathTemperature = bathTemperature;
    m_gas = gas;
    m_identifier = identifier;
}

bool CDFTModelSpecBase::SameModel(const CDFTModelSpecBase& other) const {
    return m_modelNumber == other.m_modelNumber && m_kind == other.m_kind && m_geometry == other.m_geometry;
}

bool CDFTModelSpecBase::SameModelAndIdentifier(const CDFTModelSpecBase& other) const {
    // Gas and bath temperature take no part in the match.
    return SameModel(other) && m_identifier.CompareNoCase(other.m_identifier) == 0;
}

bool CDFTModelSpecBase::SameGas(const CStr& gas) const {
    return m_gas.CompareNoCase(gas) == 0;
}

bool CDFTModelSpecBase::NearBathTemperature(double t) const {
    // With 77 stored, 78.9 is near and 79 is not. A temperature that is not a number is near
    // nothing.
    return std::fabs(m_bathTemperature - t) < 2.0;
}

bool CDFTModelSpecBase::Read(std::istream& is, int version) {
    Clear();
    std::uint16_t modelNumber = 0;
    std::uint16_t kind = 0;
    std::uint16_t geometry = 0;
    double bathTemperature = 0;
    if (version < 1) {
        // The stream is marked failed too, so a caller that checks only the stream also notices
        // the bad version.
        is.setstate(std::ios::failbit);
        return false;
    }
    if (!NStream::Read(is, modelNumber) || !NStream::Read(is, kind) || !NStream::Read(is, geometry) ||
        !NStream::Read(is, bathTemperature))
        return false;
    // The texts go into locals, so a stream that ends midway leaves the object cleared and not
    // half filled.
    CStr gas;
    CStr identifier;
    CStr text3;
    CStr text4;
    if (version == 1) {
        gas.ReadNarrow(is, kGasBytes);
        identifier.ReadNarrow(is, kIdentifierBytes);
        text3.ReadNarrow(is, kText3Bytes);
        text4.ReadNarrow(is, kText4Bytes);
    } else {
        gas.Read(is);
        identifier.Read(is);
        text3.Read(is);
        text4.Read(is);
    }
    // One check covers all four texts, since a stream stays failed once a read has failed.
    if (!is)
        return false;
    Set(modelNumber, kind, geometry, bathTemperature, gas, identifier);
    // These follow Set because Set clears them, and the valid flag with them.
    m_text3 = text3;
    m_text4 = text4;
    m_headerValid = true;
    return true;
}

bool CDFTModelSpecBase::Write(std::ostream& os) const {
    // Stored as 16 bits: a number outside 0 to 65535 would not read back the same. The order must
    // match Read.
    NStream::Write(os, static_cast<std::uint16_t>(m_modelNumber));
    NStream::Write(os, static_cast<std::uint16_t>(m_kind));
    NStream::Write(os, static_cast<std::uint16_t>(m_geometry));
    NStream::Write(os, m_bathTemperature);
    m_gas.Write(os);
    m_identifier.Write(os);
    m_text3.Write(os);
    m_text4.Write(os);
    return static_cast<bool>(os);
}

std::size_t CDFTModelSpecBase::GetStreamSize() const {
    // Three 16-bit numbers and one double make 3 * 2 + 8 = 14 bytes. A field added to Write must
    // be counted here too.
    return 14 + m_gas.GetStreamSize() + m_identifier.GetStreamSize() + m_text3.GetStreamSize() +
           m_text4.GetStreamSize();
}
