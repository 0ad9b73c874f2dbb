/*
 * Holds a table of pressure points with raw readings, divided into sets by a list of start
 * indices. Readings are stored unconverted; volumes and head-corrected pressures are worked out on
 * request from the penetrometer passed in, so a changed penetrometer changes the results without
 * touching the table. InsertPoint and AddMarker keep points and starts in step, and the two
 * rebuild methods derive the starts from turns of the pressure. Read accepts three stream versions
 * and converts the older points, for which the penetrometer must already have its values.
 */
#include "sample/measured/IntrusionData.h"

#include "core/data/ByteStream.h"
#include "core/data/FieldArchive.h"
#include "core/units/NumberFormat.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr BYTE kCurrentVersion = 3;
// The sign is part of the conversion: with a positive constant, a negative reading gives a
// positive volume.
constexpr double kReadingToVolume = -0.001;
// A turn of the pressure counts only when it is larger than both of these.
constexpr double kHysteresisRatio = 0.005;
// The two limits meet at 2000. At 100 a turn must exceed these 10 units, as the ratio would ask
// for just 0.5; at 30000 the ratio asks for 150.
constexpr double kHysteresisUnits = 10.0;

// 10^-k for the decimals a fixed format can show.
constexpr double kPowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8, 1e-9,
                                   1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18};

// A value that shows as 0 in its own edit format stands for "not set"; dividing by it would ruin
// every point, so 1 takes its place. Decided on the number, not on its text: the reduction asks
// for every head-corrected point it reads, and formatting twice per point made it eight times
// slower. The edit text of a fixed format shows 0 exactly when the display value rounds to 0 at
// its decimals; an exponent format shows 0 only for 0.
template <class T> bool ShowsAsZero(const T& descriptor) {
    const auto& formatter = descriptor.GetFormatter();
    const double display = formatter.ToDisplay(descriptor.GetValue());
    // Written as a negation so that a NaN also leaves here and is not taken for zero.
    if (!(std::fabs(display) < 1.0))
        return false;
    // A fixed format of some width shows no more than width - 2 decimals in any unit (nor more
    // than its own): above half the last of them nothing shows as 0, and the format need not be
    // worked out.
    const SNumberFormat raw = formatter.GetRawEditFormat();
    const int most = std::max(raw.width - 2, raw.precision);
    // With a width of 8 and a precision of 3, most is 6, and a display value of 0.0000005 or more
    // is settled here. The bound of 19 keeps the index inside the table, whose last entry is
    // 10^-18.
    if (raw.mode == NUMBER_FIXED && raw.width > 2 && most < 19 &&
        std::fabs(display) >= 0.5 * kPowersOfTen[most])
        return false;
    const SNumberFormat format = formatter.ResolveEditFormat(display);
    if (format.mode == NUMBER_EXPONENT)
        return display == 0.0;
    // For the remaining modes no numeric rule is known here, so the two edit texts are compared.
    if (format.mode != NUMBER_FIXED)
        return descriptor.FormatForEdit() == formatter.FormatEdit(0.0);
    // With 2 decimals the limit is 0.005: 0.004 shows as 0.00 and counts as zero, while 0.006
    // shows as 0.01 and does not.
    return std::fabs(display) < 0.5 * std::pow(10.0, -format.precision);
}

template <class T> double NonZeroOrOne(const T& descriptor) {
    return ShowsAsZero(descriptor) ? 1.0 : descriptor.GetValue();
}

bool ReadOldPoint(std::istream& is, double& pressure, double& volume) {
    return NStream::Read(is, pressure) && NStream::Read(is, volume);
}

} // namespace

WORD CIntrusionData::GetSetStart(WORD k) const {
    // A set that does not exist starts at the point count, so its first point lies past the table
    // and the getters answer with their defaults.
    return k < m_setStarts.size() ? m_setStarts[k] : GetPointCount();
}

WORD CIntrusionData::GetSetPointCount(WORD k) const {
    if (k >= m_setStarts.size())
        return 0;
    const WORD start = m_setStarts[k];
    const WORD count = GetPointCount();
    // A set ends where the next one starts, and the last runs to the end of the table. With starts
    // 0 and 4 and ten points, the sets have 4 and 6 points. A next start beyond the table is
    // ignored.
    WORD end = count;
    if (k + 1u < m_setStarts.size() && m_setStarts[k + 1] <= count)
        end = m_setStarts[k + 1];
    return end > start ? static_cast<WORD>(end - start) : 0;
}

WORD CIntrusionData::GetSetOfPoint(WORD i) const {
    const WORD sets = GetMarkerCount();
    // The number of sets serves as the answer for no set, being one more than the last valid set
    // index.
    if (sets == 0 || i >= m_points.size())
        return sets;
    if (sets == 1)
        return 0;
    // The first set whose successor starts after the point holds it. With starts 0, 4 and 7, point
    // 5 passes set 0, as 4 is not above 5, and stops at set 1.
    for (WORD k = 0; k + 1u < sets; ++k) {
        if (m_setStarts[k + 1] > i)
            return k;
    }
    return static_cast<WORD>(sets - 1);
}

double CIntrusionData::GetVolume(WORD i, const CT2PenetrometerProp& pen) const {
    if (i >= m_points.size())
        return 0;
    // A reading of -500 with a constant of 20 gives 0.5 * 20 = 10.
    return m_points[i].reading * kReadingToVolume * pen.m_constant.GetValue();
}

double CIntrusionData::GetPressure(WORD i, const CT2PenetrometerProp& pen) const {
    // An index past the table gives 1.0, unlike GetVolume, which gives 0.
    if (i >= m_points.size())
        return 1.0;
    const SIntrusionPoint& point = m_points[i];
    // Here headCorrected tells whether the head is to be added on reading; the stored pressure
    // does not contain it.
    if (point.headCorrected == 0)
        return std::fabs(point.pressure);
    return CorrectedPressure(point, pen, NonZeroOrOne(pen.m_stemVolume));
}

std::vector<double> CIntrusionData::GetPressures(const CT2PenetrometerProp& pen) const {
    std::vector<double> pressures;
    pressures.reserve(m_points.size());
    // The stem volume is settled once for the whole table, since the test for zero is costly. The
    // results equal those of GetPressure point by point.
    const double stem = NonZeroOrOne(pen.m_stemVolume);
    for (const SIntrusionPoint& point : m_points)
        pressures.push_back(point.headCorrected == 0 ? std::fabs(point.pressure)
                                                     : CorrectedPressure(point, pen, stem));
    return pressures;
}

double CIntrusionData::CorrectedPressure(const SIntrusionPoint& point, const CT2PenetrometerProp& pen,
                                         double stem) {
    const double volume = point.reading * kReadingToVolume * pen.m_constant.GetValue();
    // The head counts in full at volume 0 and not at all once the volume equals the stem. With a
    // stored pressure of 28, a volume of 0.2, a stem of 0.4 and a head pressure of 4, the result
    // is 28 + 0.5 * 4 = 30.
    return std::fabs(point.pressure) + (1.0 - volume / stem) * pen.m_headPressure.GetValue();
}

double CIntrusionData::GetSetPressure(WORD k, WORD j, const CT2PenetrometerProp& pen) const {
    return GetPressure(static_cast<WORD>(GetSetStart(k) + j), pen);
}

double CIntrusionData::GetSetVolume(WORD k, WORD j, const CT2PenetrometerProp& pen) const {
    return GetVolume(static_cast<WORD>(GetSetStart(k) + j), pen);
}

double CIntrusionData::GetMinutes(WORD i) const {
    return i < m_points.size() ? m_points[i].minutes : 0.0;
}

bool CIntrusionData::IsExcluded(WORD i) const {
    return i < m_points.size() && m_points[i].excluded != 0;
}

bool CIntrusionData::IsExcludedInSet(WORD k, WORD j) const {
    return IsExcluded(static_cast<WORD>(GetSetStart(k) + j));
}

bool CIntrusionData::GetRawPoint(WORD i, double out[2]) const {
    if (i >= m_points.size())
        return false;
    // The values go out as stored: the pressure without sign or head correction, the reading
    // without conversion to a volume.
    out[0] = m_points[i].pressure;
    out[1] = m_points[i].reading;
    return true;
}

double CIntrusionData::ReadingFromVolume(double volume, const CT2PenetrometerProp& pen) {
    // The inverse of GetVolume: a volume of 10 with a constant of 20 gives 10 / -0.02 = -500.
    return volume / (pen.m_constant.GetValue() * kReadingToVolume);
}

bool CIntrusionData::AddPoint(WORD index, double pressure, double reading, std::uint32_t elapsedMs,
                              bool headCorrected) {
    SIntrusionPoint point;
    point.pressure = pressure;
    point.reading = reading;
    point.headCorrected = headCorrected ? 1 : 0;
    // Whole seconds, then minutes.
    point.minutes = static_cast<float>((elapsedMs / 1000) / 60.0);
    return InsertPoint(index, point);
}

bool CIntrusionData::AddExcludedPoint(WORD index, double pressure, double reading, std::uint32_t elapsedMs) {
    SIntrusionPoint point;
    point.pressure = pressure;
    point.reading = reading;
    // Excluded points always carry the head correction, so the caller has no say in it as in
    // AddPoint.
    point.headCorrected = 1;
    point.excluded = 1;
    point.minutes = static_cast<float>((elapsedMs / 1000) / 60.0);
    return InsertPoint(index, point);
}

bool CIntrusionData::InsertPoint(WORD index, const SIntrusionPoint& point) {
    if (IsFull())
        return false;
    const WORD count = GetPointCount();
    // An index past the end means append, which moves no set start.
    if (index > count)
        index = count;
    if (index < count) {
        for (WORD& start : m_setStarts) {
            // A start equal to the index stays, so the new point becomes the first of that set.
            // With starts 0 and 4, inserting at 2 moves the second start to 5, while inserting at
            // 4 leaves it.
            if (start > index)
                ++start;
        }
    }
    m_points.insert(m_points.begin() + index, point);
    return true;
}

bool CIntrusionData::AddMarker(WORD index) {
    if (m_setStarts.size() >= kMaxSetStarts)
        return false;
    if (m_setStarts.empty()) {
        // The first set must start at point 0 and each later one above the last, so the starts
        // stay strictly rising. GetSetOfPoint relies on that order.
        if (index != 0)
            return false;
        m_setStarts.push_back(0);
        return true;
    }
    if (index <= m_setStarts.back())
        return false;
    m_setStarts.push_back(index);
    return true;
}

// Starts a new set at every change of direction, however small. Pressures 1, 5, 9, 7, 3, 6 give
// the starts 0, 3 and 5. Equal neighbours do not turn the direction, and an empty table still gets
// its marker at 0.
void CIntrusionData::RebuildSetsByDirection(const CT2PenetrometerProp& pen) {
    m_setStarts.clear();
    AddMarker(0);
    bool rising = true;
    for (WORD i = 1; i < m_points.size(); ++i) {
        if (IsExcluded(i))
            continue;
        const double here = GetPressure(i, pen);
        const double before = GetPressure(static_cast<WORD>(i - 1), pen);
        if (rising ? here < before : here > before) {
            AddMarker(i);
            rising = !rising;
        }
    }
}

// Starts a new set only when the pressure has moved back from its extreme by more than both
// limits, so small wavering does not split a set. The first set is taken as rising, and the
// directions alternate from there.
void CIntrusionData::RebuildSetsWithHysteresis(const CT2PenetrometerProp& pen) {
    m_setStarts.clear();
    if (m_points.empty()) {
        AddMarker(0);
        return;
    }
    const WORD count = GetPointCount();
    WORD start = 0;
    bool rising = true;
    // Each pass handles one set. AddMarker also ends the loop when the list of starts is full.
    while (start < count && AddMarker(start)) {
        double extreme = GetPressure(start, pen);
        WORD extremeIndex = start;
        bool ended = false;
        for (WORD j = static_cast<WORD>(start + 1); j < count && !ended; ++j) {
            if (IsExcluded(j))
                continue;
            const double p = GetPressure(j, pen);
            // A new extreme moves the reference along, so the way back is measured from the
            // farthest point reached and not from the start of the set.
            if (rising ? p > extreme : p < extreme) {
                extreme = p;
                extremeIndex = j;
            } else if (rising) {
                // From an extreme of 1000 the limits are 995 and 990: a fall to 996 ends nothing,
                // a fall to 900 passes both.
                ended = p < (1.0 - kHysteresisRatio) * extreme && p < extreme - kHysteresisUnits;
            } else {
                ended = p > (1.0 + kHysteresisRatio) * extreme && p > extreme + kHysteresisUnits;
            }
        }
        if (!ended)
            return;
        // The new set begins right after the extreme, not at the point that proved the turn. With
        // 100, 1000, 996, 900 the second set starts at index 2, so 996 belongs to the fall. The
        // scan then goes back to that index.
        start = static_cast<WORD>(extremeIndex + 1);
        rising = !rising;
    }
}

void CIntrusionData::Clear() {
    m_setStarts.clear();
    m_points.clear();
}

std::int32_t CIntrusionData::GetStreamSize() const {
    // The 5 bytes are the version byte and the two WORD counts; each start adds 2. This must stay
    // in step with Write.
    return static_cast<std::int32_t>(5 + 2 * m_setStarts.size() + kPointBytes * m_points.size());
}

bool CIntrusionData::Write(std::ostream& os) const {
    NStream::Write(os, kCurrentVersion);
    NStream::Write(os, GetMarkerCount());
    NStream::Write(os, GetPointCount());
    for (WORD start : m_setStarts)
        NStream::Write(os, start);
    for (const SIntrusionPoint& point : m_points)
        NFields::WriteFields(os, point);
    return static_cast<bool>(os);
}

bool CIntrusionData::Read(std::istream& is, const CT2PenetrometerProp& pen) {
    BYTE version = 0;
    if (!NStream::Read(is, version))
        return false;
    // Cleared for each table whose version could be read; the readers set it again when a count
    // exceeds its limit.
    m_invalid = 0;
    switch (version) {
    case 1:
        return ReadVersion1(is, pen);
    case 2:
    case 3:
        return ReadCurrent(is, version, pen);
    default:
        // A table written by a newer program cannot be taken apart; an empty table in its place
        // would be a loss nobody notices.
        is.setstate(std::ios::failbit);
        return false;
    }
}

bool CIntrusionData::ReadCurrent(std::istream& is, BYTE version, const CT2PenetrometerProp& pen) {
    WORD starts = 0;
    WORD count = 0;
    if (!NStream::Read(is, starts) || !NStream::Read(is, count))
        return false;
    if (starts > kMaxSetStarts || count > kMaxPoints) {
        // A count over the limit marks the table invalid as well as failing the stream, which
        // tells it apart from a stream that merely ends too soon.
        m_invalid = 1;
        is.setstate(std::ios::failbit);
        return false;
    }
    // Version 2 points are two doubles, 16 bytes each. The whole size is checked before the
    // vectors are allocated.
    const std::uint64_t pointBytes = version == 3 ? kPointBytes : 16;
    if (!NStream::CanRead(is, 2ull * starts + pointBytes * count))
        return false;
    std::vector<WORD> setStarts(starts);
    for (WORD& start : setStarts) {
        if (!NStream::Read(is, start))
            return false;
    }
    if (version == 3) {
        std::vector<SIntrusionPoint> points(count);
        for (SIntrusionPoint& point : points) {
            if (!NFields::ReadFields(is, point))
                return false;
        }
        // Starts and points were read into locals, so a failure before this line leaves the
        // existing table as it was.
        m_setStarts = std::move(setStarts);
        m_points = std::move(points);
        return static_cast<bool>(is);
    }
    std::vector<SOldPoint> old(count);
    for (SOldPoint& point : old) {
        if (!ReadOldPoint(is, point.pressure, point.volume))
            return false;
    }
    // Version 2 brings its own set starts, so only the points are converted and the sets are not
    // rebuilt.
    m_setStarts = std::move(setStarts);
    ConvertOldPoints(old, pen);
    return static_cast<bool>(is);
}

bool CIntrusionData::ReadVersion1(std::istream& is, const CT2PenetrometerProp& pen) {
    WORD count = 0;
    if (!NStream::Read(is, count))
        return false;
    if (count > kMaxPoints) {
        m_invalid = 1;
        is.setstate(std::ios::failbit);
        return false;
    }
    std::string skipped;
    // After the count come 20 bytes that are skipped, then 18 per point: 2 skipped and two
    // doubles. Ten points need 200 bytes.
    if (!NStream::CanRead(is, 20 + 18ull * count) || !NStream::ReadBytes(is, 20, skipped))
        return false;
    std::vector<SOldPoint> old(count);
    for (SOldPoint& point : old) {
        if (!NStream::ReadBytes(is, 2, skipped) || !ReadOldPoint(is, point.pressure, point.volume))
            return false;
    }
    m_setStarts.clear();
    ConvertOldPoints(old, pen);
    // Version 1 supplies no set starts, so they are derived from the pressures. The points must be
    // converted first, because the rebuild reads them through GetPressure and leaves out the
    // excluded ones.
    RebuildSetsWithHysteresis(pen);
    return static_cast<bool>(is);
}

void CIntrusionData::ConvertOldPoints(const std::vector<SOldPoint>& old, const CT2PenetrometerProp& pen) {
    // This undoes the conversion in GetVolume, turning the stored volume back into a reading. A
    // constant that shows as zero is replaced by a divisor of 1.
    const double divisor = ShowsAsZero(pen.m_constant) ? 1.0 : pen.m_constant.GetValue() * kReadingToVolume;
    const double stem = NonZeroOrOne(pen.m_stemVolume);
    m_points.clear();
    m_points.reserve(old.size());
    bool seenNegative = false;
    for (const SOldPoint& point : old) {
        double pressure = std::fabs(point.pressure);
        // A negative pressure marks an excluded point, and from the first one on all points,
        // positive ones too, are treated as head-corrected. The flag is therefore never reset
        // within the loop.
        if (point.pressure < 0)
            seenNegative = true;
        if (seenNegative)
            pressure -= (1.0 - point.volume / stem) * pen.m_headPressure.GetValue();
        SIntrusionPoint converted;
        converted.pressure = pressure;
        converted.reading = point.volume / divisor;
        converted.headCorrected = seenNegative ? 1 : 0;
        converted.excluded = point.pressure < 0 ? 1 : 0;
        m_points.push_back(converted);
    }
}
