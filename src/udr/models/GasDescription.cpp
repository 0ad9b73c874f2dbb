/*
 * Keeps one gas's description and converts it to and from its stream. ReadBody clears the
 * description, looks at the first byte without consuming it and hands over to ReadMarked or
 * ReadLegacy. Both collect the items in locals and assign the members only after the last item was
 * read, so a failure leaves the cleared state. Writing produces the marked form of the newest
 * version.
 */
#include "udr/models/GasDescription.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>
#include <string>

namespace {

// Widths of the 8-bit texts of a description without marker.
constexpr int kLegacyNameBytes = 41;
// Together with the name this makes a legacy description 45 bytes long.
constexpr int kLegacyFormulaBytes = 4;

} // namespace

void GasDescription::Clear() {
    m_name.Empty();
    m_formula.Empty();
    m_text3.Empty();
    m_text4.Empty();
    // A fresh value holds its formatter's default.
    m_gasConstant = DMFCGasConstant();
    m_manifoldPressure = DManifoldPress();
    m_activeGasConcentration = DActiveGasPctConc();
    m_flags = 0;
    m_compressibility.Clear();
}

std::size_t GasDescription::GetSize() const {
    // The 36 fixed bytes are the marker, the version, four doubles and the two bytes of the flags.
    return 36 + m_name.GetStreamSize() + m_formula.GetStreamSize() + m_text3.GetStreamSize() +
           m_text4.GetStreamSize() + m_compressibility.GetSize();
}

WORD GasDescription::ReadBody(std::istream& is) {
    Clear();
    // Peeking leaves the byte in the stream, because in a legacy description it is already the
    // first character of the name.
    const auto next = is.peek();
    if (next == std::char_traits<char>::eof()) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    const bool marked = static_cast<BYTE>(next) == kMarker;
    return (marked ? ReadMarked(is) : ReadLegacy(is)) ? 1 : 0;
}

bool GasDescription::ReadMarked(std::istream& is) {
    BYTE marker = 0;
    BYTE version = 0;
    if (!NStream::Read(is, marker) || !NStream::ReadVersionByte(is, version, kVersion))
        return false;
    CStr name;
    CStr formula;
    double gasConstant = 0;
    double hardSphereDiameter = 0;
    // Items that older versions lack start from the cleared members, so assigning them at the end
    // changes nothing when they were not read. A version 3 stream, for example, supplies the
    // manifold pressure and the flags but leaves the concentration at its default.
    double manifoldPressure = m_manifoldPressure.GetValue();
    WORD flags = m_flags;
    double activeGasConcentration = m_activeGasConcentration.GetValue();
    CCompressibilityDataContainer compressibility;
    CStr text3;
    CStr text4;
    name.Read(is);
    formula.Read(is);
    if (!is || !NStream::Read(is, gasConstant) || !NStream::Read(is, hardSphereDiameter))
        return false;
    if (version > 1 && !NStream::Read(is, manifoldPressure))
        return false;
    if (version > 2 && !NStream::Read(is, flags))
        return false;
    if (version > 3 && !NStream::Read(is, activeGasConcentration))
        return false;
    if (version > 4 && compressibility.Read(is) == 0)
        return false;
    if (version > 5) {
        text3.Read(is);
        text4.Read(is);
    }
    if (!is)
        return false;
    m_name = name;
    m_formula = formula;
    m_gasConstant.SetValue(gasConstant);
    m_hardSphereDiameter.SetValue(hardSphereDiameter);
    m_manifoldPressure.SetValue(manifoldPressure);
    m_flags = flags;
    m_activeGasConcentration.SetValue(activeGasConcentration);
    m_compressibility = compressibility;
    m_text3 = text3;
    m_text4 = text4;
    return true;
}

bool GasDescription::ReadLegacy(std::istream& is) {
    CStr name;
    CStr formula;
    name.ReadNarrow(is, kLegacyNameBytes);
    formula.ReadNarrow(is, kLegacyFormulaBytes);
    if (!is)
        return false;
    // The texts are stored at fixed widths, so the padding around them is trimmed. The numeric
    // values and compressibility data have no legacy counterpart and stay as ReadBody's Clear left
    // them.
    m_name = name.Trim();
    m_formula = formula.Trim();
    return true;
}

WORD GasDescription::WriteBody(std::ostream& os) {
    // The marker must come first, since ReadBody chooses the format by it; the rest follows the
    // order of ReadMarked.
    NStream::Write(os, kMarker);
    NStream::Write(os, kVersion);
    m_name.Write(os);
    m_formula.Write(os);
    NStream::Write(os, m_gasConstant.GetValue());
    NStream::Write(os, m_hardSphereDiameter.GetValue());
    NStream::Write(os, m_manifoldPressure.GetValue());
    NStream::Write(os, m_flags);
    NStream::Write(os, m_activeGasConcentration.GetValue());
    m_compressibility.Write(os);
    m_text3.Write(os);
    m_text4.Write(os);
    return os ? 1 : 0;
}
