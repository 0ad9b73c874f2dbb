#pragma once
// The measured points of one porosimetry run in the order they arrived, and the indices where each
// data set begins (set 0 the first intrusion, set 1 the first extrusion, and so on). A point keeps
// the raw stem reading; the penetrometer turns it into a volume and corrects the pressure for the
// mercury head, so the table is always read with the penetrometer it was measured in.
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class CT2PenetrometerProp;

// One measured point, stored field by field in 24 bytes.
struct SIntrusionPoint {
    double pressure = 0; // as measured, without the head correction; its absolute value counts
    double reading = 0;  // raw stem reading; volume = reading x (-0.001) x penetrometer constant
    WORD headCorrected = 0;
    WORD excluded = 0; // kept in the table, left out of the set split and of the reduction
    float minutes = 0;

    template <class Ar> void Fields(Ar& ar) { ar(pressure, reading, headCorrected, excluded, minutes); }
};

class CIntrusionData {
public:
    // What a stored table may hold; a reader refuses more, so nothing ever adds more.
    static constexpr WORD kMaxPoints = 2500;
    static constexpr WORD kMaxSetStarts = 100;
    static constexpr int kPointBytes = 24;

    CIntrusionData() = default;
    virtual ~CIntrusionData() = default;

    WORD GetPointCount() const { return static_cast<WORD>(m_points.size()); }
    WORD GetMarkerCount() const { return static_cast<WORD>(m_setStarts.size()); }
    bool IsFull() const { return m_points.size() >= kMaxPoints; }
    bool IsInvalid() const { return m_invalid != 0; }

    // The point count when k is not a set.
    WORD GetSetStart(WORD k) const;
    WORD GetSetPointCount(WORD k) const;
    WORD GetSetOfPoint(WORD i) const;

    // 1.0 for a point that is not there, so that a logarithm of it stays finite.
    double GetPressure(WORD i, const CT2PenetrometerProp& pen) const;
    // GetPressure of every point, the penetrometer's values read once for all of them.
    std::vector<double> GetPressures(const CT2PenetrometerProp& pen) const;
    double GetVolume(WORD i, const CT2PenetrometerProp& pen) const;
    double GetSetPressure(WORD k, WORD j, const CT2PenetrometerProp& pen) const;
    double GetSetVolume(WORD k, WORD j, const CT2PenetrometerProp& pen) const;
    double GetMinutes(WORD i) const;
    bool IsExcluded(WORD i) const;
    bool IsExcludedInSet(WORD k, WORD j) const;
    // Pressure and reading of point i; false (out untouched) when there is no such point.
    bool GetRawPoint(WORD i, double out[2]) const;
    const SIntrusionPoint* GetPoint(WORD i) const { return i < m_points.size() ? &m_points[i] : nullptr; }
    static double ReadingFromVolume(double volume, const CT2PenetrometerProp& pen);

    // Each adding call answers false, and adds nothing, once the table holds kMaxPoints: the caller
    // stops and tells the operator, and what was measured before stays.
    bool AddPoint(WORD index, double pressure, double reading, std::uint32_t elapsedMs, bool headCorrected);
    bool AddExcludedPoint(WORD index, double pressure, double reading, std::uint32_t elapsedMs);
    bool InsertPoint(WORD index, const SIntrusionPoint& point);
    // Refused beyond kMaxSetStarts, below the last start, twice, and anything but 0 as the first.
    bool AddMarker(WORD index);
    void RebuildSetsByDirection(const CT2PenetrometerProp& pen);
    // Sets split at pressure turns larger than both 0.5 % and 10 pressure units.
    void RebuildSetsWithHysteresis(const CT2PenetrometerProp& pen);
    void Clear();

    std::int32_t GetStreamSize() const;
    // A table beyond the limits marks the object invalid and fails without changing it; so does a
    // version this program does not know.
    bool Read(std::istream& is, const CT2PenetrometerProp& pen);
    bool Write(std::ostream& os) const;

private:
    // The pressure of a head-corrected point, with the stem volume to divide by.
    static double CorrectedPressure(const SIntrusionPoint& point, const CT2PenetrometerProp& pen,
                                    double stem);
    struct SOldPoint {
        double pressure = 0;
        double volume = 0;
    };
    bool ReadCurrent(std::istream& is, BYTE version, const CT2PenetrometerProp& pen);
    bool ReadVersion1(std::istream& is, const CT2PenetrometerProp& pen);
    void ConvertOldPoints(const std::vector<SOldPoint>& old, const CT2PenetrometerProp& pen);

    BYTE m_invalid = 0;
    std::vector<WORD> m_setStarts;
    std::vector<SIntrusionPoint> m_points;
};
