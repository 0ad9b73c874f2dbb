#pragma once
// Measured points from text: a header line that names a pressure unit and, after it, a volume unit,
// then lines of two numbers. The points replace the collected data's table, converted to psia and to
// stem readings with the sample's penetrometer constant.
#include "core/text/Str.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CIntrusionData;
class CT2PenetrometerProp;

enum EImportResult : int {
    kImportDone = 0,
    kImportLimitReached = 1, // done; the pairs beyond the limit were left out
    kImportNoPairs = 3,
    kImportNoHeader = 5,
    kImportNoClipboardText = 6,
};

enum class EImportUnitKind { Pressure, Volume };

class CTextPointImporter {
public:
    static constexpr std::uint32_t kPairLimit = 100000;

    explicit CTextPointImporter(const CT2PenetrometerProp& penetrometer, std::uint32_t limit = kPairLimit);

    // The whole import; the table changes only when a header and at least one pair were found.
    int Import(std::istream& is, CIntrusionData& points, CStr& error);

    // The header line, leaving the stream at the line after it; false when there is none.
    bool FindHeader(std::istream& is);
    // The unit code named in the lower-cased line, and where; -1 when none counts.
    static short FindUnitInLine(const std::string& line, std::size_t& position, EImportUnitKind kind);
    // False when no pair was read.
    bool ReadPairs(std::istream& is);
    void ConvertToBase();
    // Whether every pair fitted into the table.
    bool StorePoints(CIntrusionData& points) const;

    short GetPressureUnit() const { return m_pressureUnit; }
    short GetVolumeUnit() const { return m_volumeUnit; }
    const std::vector<double>& GetPressures() const { return m_pressures; }
    const std::vector<double>& GetVolumes() const { return m_volumes; }

private:
    std::uint32_t m_limit;
    const CT2PenetrometerProp& m_penetrometer;
    short m_pressureUnit = -1;
    short m_volumeUnit = -1;
    std::vector<double> m_pressures;
    std::vector<double> m_volumes;
};
