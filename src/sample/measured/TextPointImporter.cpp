/*
 * Reads pressure and volume pairs from text into an intrusion table. Import runs the steps in a
 * fixed order: FindHeader sets the two unit codes and leaves the stream at the data, ReadPairs
 * fills the two vectors, ConvertToBase rewrites them in base units and StorePoints turns the
 * volumes into stem readings. The steps pass their results on through the members, so none can be
 * moved ahead of the one before it. The penetrometer is held by reference and must outlive the
 * importer.
 */
#include "sample/measured/TextPointImporter.h"

#include "core/units/UnitFamilies.h"
#include "sample/measured/IntrusionData.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/NumberPairs.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <boost/format.hpp>

#include <algorithm>
#include <istream>

namespace {

struct SUnitName {
    const char* name;
    short code;
};

// Tried in this order; the first that counts wins. The superscript three comes as the single byte
// of the 8-bit code page or as its two UTF-8 bytes.
constexpr SUnitName kPressureUnits[] = {
    {"psi", 12}, {"pa", 22}, {"kpa", 21}, {"mpa", 13}, {"bar", 17}, {"mbar", 16}, {"atm", 15},
};
constexpr SUnitName kVolumeUnits[] = {
    {"cm3", 8}, {"cm\xB3", 8}, {"cm\xC2\xB3", 8}, {"ml", 8}, {"mm3", 67}, {"mm\xB3", 67}, {"mm\xC2\xB3", 67},
};

// Changes only the bytes A to Z, whatever the locale, so the bytes of a superscript three reach
// the unit search unaltered.
std::string LowerAscii(std::string line) {
    std::transform(line.begin(), line.end(), line.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return line;
}

// Keeps a short name from being found inside a longer one: the "pa" in "(kpa)" follows a k and is
// refused, while "kpa" follows the bracket and counts. The end of the word is not tested, so
// "psia" is taken as psi.
bool StartsAWord(const std::string& line, std::size_t at) {
    if (at == 0)
        return true;
    const char before = line[at - 1];
    return before == '\t' || before == ' ' || before == '(';
}

} // namespace

CTextPointImporter::CTextPointImporter(const CT2PenetrometerProp& penetrometer, std::uint32_t limit)
    : m_limit(limit), m_penetrometer(penetrometer) {}

short CTextPointImporter::FindUnitInLine(const std::string& line, std::size_t& position,
                                         EImportUnitKind kind) {
    // Generic because the two tables are arrays of different lengths. The position is written only
    // on a match.
    const auto scan = [&](const auto& table) -> short {
        for (const SUnitName& unit : table) {
            const std::size_t at = line.find(unit.name);
            if (at != std::string::npos && StartsAWord(line, at)) {
                position = at;
                return unit.code;
            }
        }
        return -1;
    };
    return kind == EImportUnitKind::Pressure ? scan(kPressureUnits) : scan(kVolumeUnits);
}

bool CTextPointImporter::FindHeader(std::istream& is) {
    // tellg gives -1 on a stream that has already failed, so there is nothing to search.
    if (is.tellg() == std::streampos(-1))
        return false;
    std::string line;
    // Lines are read whole: a long line is looked at like any other instead of ending the search.
    while (std::getline(is, line)) {
        if (line.empty() || line == "\r")
            continue;
        const std::string lower = LowerAscii(line);
        std::size_t pressureAt = 0;
        std::size_t volumeAt = 0;
        const short pressure = FindUnitInLine(lower, pressureAt, EImportUnitKind::Pressure);
        const short volume = FindUnitInLine(lower, volumeAt, EImportUnitKind::Volume);
        // The order matters because the first number of each pair is taken as the pressure.
        // "Pressure (psia)", a tab and "Volume (mL)" give positions 10 and 24 and codes 12 and 8;
        // with the columns swapped, the line is passed over.
        if (pressure >= 0 && volume >= 0 && pressureAt < volumeAt) {
            m_pressureUnit = pressure;
            m_volumeUnit = volume;
            return true;
        }
    }
    return false;
}

bool CTextPointImporter::ReadPairs(std::istream& is) {
    m_pressures.clear();
    m_volumes.clear();
    ReadNumberPairs(is, m_pressures, m_volumes, m_limit);
    return !m_pressures.empty();
}

// Works in place, so it must run exactly once for each ReadPairs, and after FindHeader has
// replaced the initial unit codes of -1.
void CTextPointImporter::ConvertToBase() {
    const CUnitsType& pressure = Pressure_T::Instance();
    const CUnitsType& volume = IntrusionSpecific_T::Instance();
    for (double& p : m_pressures)
        p = pressure.ToBase(p, m_pressureUnit);
    for (double& v : m_volumes)
        v = volume.ToBase(v, m_volumeUnit);
}

bool CTextPointImporter::StorePoints(CIntrusionData& points) const {
    // A constant of zero is treated as 1, which avoids dividing by zero. With a constant of 10, a
    // volume of 0.5 becomes a reading of -50.
    const double constant =
        m_penetrometer.m_constant.GetValue() == 0 ? 1.0 : m_penetrometer.m_constant.GetValue();
    points.Clear();
    bool whole = true;
    for (std::size_t i = 0; i < m_pressures.size() && whole; ++i) {
        whole = points.AddPoint(static_cast<WORD>(i), m_pressures[i], -1000.0 * m_volumes[i] / constant, 0,
                                false);
    }
    // The sets are rebuilt even when the table filled up early, so the points that did fit are
    // still divided by direction.
    points.RebuildSetsByDirection(m_penetrometer);
    return whole;
}

int CTextPointImporter::Import(std::istream& is, CIntrusionData& points, CStr& error) {
    error.Empty();
    if (!FindHeader(is)) {
        error = CStr(FormatFromText(u"%1%\n\n%2%") % CStr(kIdsImportNoHeader) % CStr(kIdsImportFormatHelp));
        return kImportNoHeader;
    }
    if (!ReadPairs(is)) {
        error = CStr(FormatFromText(u"%1%  %2%") % CStr(kIdsImportNoPairs) % CStr(kIdsImportFormatHelp));
        return kImportNoPairs;
    }
    // From here on the table is replaced; both earlier failures return with the old points
    // untouched.
    ConvertToBase();
    if (!StorePoints(points)) {
        // A sample keeps at most this many points; the first of them are in the table.
        error = CStr(FormatFromResource(kIdsImportTableLimit) % static_cast<int>(CIntrusionData::kMaxPoints));
        return kImportLimitReached;
    }
    // Comes after the table's own limit, so when both are reached the message names the table's.
    if (m_pressures.size() >= m_limit) {
        error = CStr(FormatFromResource(kIdsImportLimit) % static_cast<int>(m_limit));
        return kImportLimitReached;
    }
    return kImportDone;
}
