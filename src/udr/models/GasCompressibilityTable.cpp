/*
 * Reads and writes a gas's compressibility table with its curves over temperature, and
 * interpolates in them. Reading fills a separate object, which replaces this one only when the
 * whole stream was read and neither axis has equal neighbours. A query first finds an interval
 * with FindInterval or a run of curve points, then interpolates: compressibility linearly along
 * both axes, saturation data along ln p = A + B/T. Reading does not compare the sizes of the
 * curves and the table with the axes, so the lookups check them at each request.
 */
#include "udr/models/GasCompressibilityTable.h"

#include "core/data/ByteStream.h"
#include "core/numeric/InterpTable.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace {

// The answer when ln p equals the line's A, where the line gives no temperature.
constexpr double kFallbackTemperature = 273.15;

// The interpolations divide by the step between neighbouring axis values.
bool HasEqualNeighbours(const CDoubleArray& axis) {
    // The count is unsigned, so the bound is written as i + 1 < count; count - 1 would wrap to a
    // huge number for an empty axis.
    for (std::uint32_t i = 0; i + 1 < axis.GetCount(); ++i) {
        if (axis[i] == axis[i + 1])
            return true;
    }
    return false;
}

} // namespace

void CGasCompressibilityTable::Clear() {
    *this = CGasCompressibilityTable();
}

bool CGasCompressibilityTable::Read(std::istream& is) {
    CGasCompressibilityTable read;
    read.m_name = m_name;
    if (!read.ReadItems(is) || !is) {
        // Clear empties the name as well, so it is saved first and put back.
        const CStr name = m_name;
        Clear();
        m_name = name;
        return false;
    }
    *this = std::move(read);
    return true;
}

bool CGasCompressibilityTable::ReadItems(std::istream& is) {
    std::uint8_t stored = 0;
    if (!NStream::Read(is, stored))
        return false;
    // The items follow in stream order, not in the order of the versions that added them. A
    // version 4 stream holds scalar1, scalar2, scalar4 and the four values from the highest
    // temperature on, while scalar3 and scalar5 keep their defaults.
    const int version = std::min<int>(stored, kVersion);
    if (version > 2 && !NStream::Read(is, m_scalar1))
        return false;
    if (version > 3 && !NStream::Read(is, m_scalar2))
        return false;
    if (version > 4 && !NStream::Read(is, m_scalar3))
        return false;
    if (version > 2 && !NStream::Read(is, m_scalar4))
        return false;
    if (version > 5 && !NStream::Read(is, m_scalar5))
        return false;
    if (version > 2 && !(NStream::Read(is, m_highestTemperature) && NStream::Read(is, m_highestPressure) &&
                         NStream::Read(is, m_scalar8) && NStream::Read(is, m_scalar9)))
        return false;
    if (!m_rowAxis.Read(is) || !m_temperatures.Read(is))
        return false;
    // Curves an old version lacks read as zeros, one per temperature.
    const std::uint32_t temperatures = m_temperatures.GetCount();
    m_saturation1 = CDoubleArray(temperatures);
    m_saturation2 = CDoubleArray(temperatures);
    m_curve3 = CDoubleArray(temperatures);
    m_curve4 = CDoubleArray(temperatures);
    if (!ReadDoubleMatrix(is, m_table))
        return false;
    // Only version 2 has a text between the table and the curves. It is not kept, but it must be
    // consumed or the curves would be read from the wrong place.
    if (version == 2) {
        CStr dropped;
        dropped.Read(is);
        if (!is)
            return false;
    }
    if (version > 1 && !m_saturation1.Read(is))
        return false;
    if (version > 2 && !m_saturation2.Read(is))
        return false;
    if (version > 1 && !(m_curve3.Read(is) && m_curve4.Read(is)))
        return false;
    // Refused only once the whole table is read, so a stream that holds more after it stays in
    // step.
    return !HasEqualNeighbours(m_rowAxis) && !HasEqualNeighbours(m_temperatures);
}

bool CGasCompressibilityTable::Write(std::ostream& os) const {
    // The order must stay the one ReadItems follows for version 6.
    NStream::Write(os, kVersion);
    NStream::Write(os, m_scalar1);
    NStream::Write(os, m_scalar2);
    NStream::Write(os, m_scalar3);
    NStream::Write(os, m_scalar4);
    NStream::Write(os, m_scalar5);
    NStream::Write(os, m_highestTemperature);
    NStream::Write(os, m_highestPressure);
    NStream::Write(os, m_scalar8);
    NStream::Write(os, m_scalar9);
    m_rowAxis.Write(os);
    m_temperatures.Write(os);
    WriteDoubleMatrix(os, m_table);
    m_saturation1.Write(os);
    m_saturation2.Write(os);
    m_curve3.Write(os);
    m_curve4.Write(os);
    return static_cast<bool>(os);
}

std::size_t CGasCompressibilityTable::GetSize() const {
    const std::size_t values = static_cast<std::size_t>(m_table.GetRowCount()) * m_table.GetColumnCount() +
                               m_rowAxis.GetCount() + m_temperatures.GetCount() + m_saturation1.GetCount() +
                               m_saturation2.GetCount() + m_curve3.GetCount() + m_curve4.GetCount();
    // The 101 fixed bytes are 1 for the version, 64 for eight doubles, 4 for scalar3, 8 for the
    // table's dimensions and 24 for the counts of six arrays.
    return 101 + 8 * values;
}

std::uint32_t CGasCompressibilityTable::FindInterval(double x, const CDoubleArray& axis, std::uint32_t hint) {
    const std::uint32_t n = axis.GetCount();
    if (n < 2)
        return 0;
    // The sum is taken in 64 bits so that a huge hint cannot wrap. A hint with no full interval
    // after it, such as one left from a longer axis, restarts at 0.
    std::uint32_t i = n < static_cast<std::uint64_t>(hint) + 2 ? 0 : hint;
    // On the axis 10, 20, 30, 40 with hint 2, x = 15 steps down to interval 0 and x = 50 stays in
    // 2, the last one. An x equal to an inner axis value may end in the interval on either side of
    // it, depending on the hint.
    while (i > 0 && x < axis[i])
        --i;
    if (i + 2 >= n)
        return i;
    while (i < n - 2 && x > axis[i + 1])
        ++i;
    return i;
}

bool CGasCompressibilityTable::LogLinearCoefficients(std::uint32_t i, const CDoubleArray& pressures,
                                                     const CDoubleArray& temperatures, double& a, double& b) {
    // A curve shorter than the temperatures has no point there.
    if (i + 1 >= temperatures.GetCount() || i + 1 >= pressures.GetCount())
        return false;
    const double t0 = temperatures[i];
    const double t1 = temperatures[i + 1];
    const double p0 = pressures[i];
    const double p1 = pressures[i + 1];
    if (t0 == 0 || t1 == 0 || t0 == t1)
        return false;
    // The logarithms need positive pressures, and the negated tests refuse NaN too. Equal
    // pressures would make B 0, a line that cannot be solved for a temperature.
    if (!(p0 > 0) || !(p1 > 0) || p0 == p1)
        return false;
    // For ln p = 0 at 200 K and ln p = 5 at 400 K, B is 5 / -0.0025 = -2000 and A is 0 + 2000 /
    // 200 = 10.
    b = (std::log(p1) - std::log(p0)) / (1 / t1 - 1 / t0);
    a = std::log(p0) - b / t0;
    return true;
}

double CGasCompressibilityTable::TableValue(std::uint32_t row, std::uint32_t column) const {
    if (row >= m_table.GetRowCount() || column >= m_table.GetColumnCount())
        return 0;
    return m_table[row][column];
}

// Linear between two positive neighbours; if only one is positive it is used unchanged, and -1
// means neither is. The caller must ensure that column + 1 lies on the temperature axis, because
// TableValue checks only the table's bounds.
double CGasCompressibilityTable::RowValue(std::uint32_t row, std::uint32_t column, double temperature) const {
    const double a = TableValue(row, column);
    const double b = TableValue(row, column + 1);
    if (a > 0) {
        if (b <= 0)
            return a;
        const double t0 = m_temperatures[column];
        const double t1 = m_temperatures[column + 1];
        return a + (b - a) * (temperature - t0) / (t1 - t0);
    }
    return b > 0 ? b : -1;
}

double CGasCompressibilityTable::GetCompressibility(double row, double temperature) const {
    if (m_rowAxis.GetCount() < 2 || m_temperatures.GetCount() < 2)
        return 1.0;
    // Both axes have at least two values here, so FindInterval answers at most count - 2 and i + 1
    // and j + 1 are valid indexes.
    const std::uint32_t i = FindInterval(row, m_rowAxis, m_cachedRow);
    const std::uint32_t j = FindInterval(temperature, m_temperatures, m_cachedColumn);
    m_cachedRow = i;
    m_cachedColumn = j;
    const double r0 = RowValue(i, j, temperature);
    const double r1 = RowValue(i + 1, j, temperature);
    if (r0 <= 0)
        return r1 > 0 ? r1 : -1;
    if (r1 <= 0)
        return r0;
    // With axis rows 1 and 2 and row values 0.9 and 0.8, row 1.5 gives 0.85. A row outside the
    // axis continues the edge interval's line instead of being clamped.
    return r0 + (row - m_rowAxis[i]) * (r1 - r0) / (m_rowAxis[i + 1] - m_rowAxis[i]);
}

bool CGasCompressibilityTable::GetSaturationPressure(double& out, double temperature, bool useCurve2) const {
    if (m_rowAxis.IsEmpty() || m_temperatures.IsEmpty())
        return false;
    // While the limit has its default of 0, as after Clear or a version 2 stream, every
    // temperature is refused.
    if (temperature > m_highestTemperature || !(temperature > 0))
        return false;
    const std::uint32_t i = FindInterval(temperature, m_temperatures, 0);
    double a = 0;
    double b = 0;
    if (!LogLinearCoefficients(i, useCurve2 ? m_saturation2 : m_saturation1, m_temperatures, a, b))
        return false;
    out = std::exp(b / temperature + a);
    return true;
}

bool CGasCompressibilityTable::GetSaturationTemperature(double& out, double pressure,
                                                        bool preferCurve2) const {
    if (m_rowAxis.IsEmpty() || m_temperatures.IsEmpty())
        return false;
    if (pressure > m_highestPressure || !(pressure > 0))
        return false;
    const CDoubleArray* curve = &m_saturation1;
    std::uint32_t i = 0;
    // Curve 2 serves only if both ends of the interval found in it are nonzero. Otherwise the
    // search is repeated in curve 1, since an index found in one curve means nothing in the other.
    if (preferCurve2) {
        i = FindInterval(pressure, m_saturation2, 0);
        if (i + 1 < m_saturation2.GetCount() && m_saturation2[i] != 0 && m_saturation2[i + 1] != 0)
            curve = &m_saturation2;
    }
    if (curve == &m_saturation1)
        i = FindInterval(pressure, m_saturation1, 0);
    double a = 0;
    double b = 0;
    if (!LogLinearCoefficients(i, *curve, m_temperatures, a, b))
        return false;
    // The line solved for T: with A = 10 and B = -2000, ln p = 2 gives d = -8 and T = 250 K.
    const double d = std::log(pressure) - a;
    out = d == 0 ? kFallbackTemperature : b / d;
    return true;
}

double CGasCompressibilityTable::GetCurveValue(double temperature) const {
    const std::uint32_t n = std::min(m_curve4.GetCount(), m_temperatures.GetCount());
    std::uint32_t first = 0;
    while (first < n && !(m_curve4[first] > 0))
        ++first;
    // For curve values 0, 2, 4, 0, 5 the run is the 2 and the 4; the later 5 is never used.
    std::uint32_t end = first;
    while (end < n && m_curve4[end] > 0)
        ++end;
    if (first == end)
        return 0;
    const double lastTemperature = m_temperatures[end - 1];
    if (!(temperature <= lastTemperature))
        return 0;
    CDoubleArray x(end - first);
    CDoubleArray y(end - first);
    for (std::uint32_t k = first; k < end; ++k) {
        x[k - first] = m_temperatures[k];
        y[k - first] = m_curve4[k];
    }
    const CInterpTable table(x, y, 0);
    return table.Evaluate(std::max(temperature, x[0]));
}
