// The point-table spline that the reduction and the control charts resample curves with.
// Free of windows, like the rest of this library.

#include "reportsys/numeric/SplineCurve.h"

#include <algorithm>
#include <cmath>

double CSplineCurve::Transform(double value, bool logarithmic) {
    if (!logarithmic)
        return value;
    // NaN fails the comparison and so lands on kLogOfNothing as well.
    return value > 0 ? std::log10(value) : kLogOfNothing;
}

double CSplineCurve::RawAbscissa(const CMMPoint& source) const {
    return *source.GetCoordinate(m_xIndex);
}

CMMPoint CSplineCurve::TransformedPoint(const CMMPoint& source) const {
    return CMMPoint(Transform(*source.GetCoordinate(m_xIndex), m_logX != 0),
                    Transform(*source.GetCoordinate(m_yIndex), m_logY != 0));
}

int CSplineCurve::GetAcceptedCount() const {
    if (!m_built)
        return 0;
    // Build adds two points behind the accepted ones, except when there is a single one: 5
    // accepted points are held as a count of 7.
    return m_count <= 1 ? m_count : m_count - 2;
}

// A point is taken only when it advances the abscissa both as given and as transformed: on a
// logarithmic axis every value of 0 or below lands on the same place, and equal abscissas would
// divide by zero in the chord slopes.
bool CSplineCurve::SelectAscending(std::span<const CMMPoint> source) {
    // Accepted points start at index 1; index 0 is kept for the auxiliary point that Build sets.
    m_points[1] = TransformedPoint(source[0]);
    double lastRaw = RawAbscissa(source[0]);
    m_count = 1;
    for (int i = m_stride; i < m_sourceCount && m_count < m_maximum - 1; i += m_stride) {
        const double raw = RawAbscissa(source[static_cast<std::size_t>(i)]);
        const CMMPoint point = TransformedPoint(source[static_cast<std::size_t>(i)]);
        // Written as negated comparisons so that a NaN abscissa is skipped too.
        if (!(raw > lastRaw) || !(point.GetX() > m_points[m_count].GetX()))
            continue;
        ++m_count;
        m_points[m_count] = point;
        lastRaw = raw;
    }
    m_points[0] = CMMPoint(0, 0);
    return true;
}

bool CSplineCurve::SelectDescending(std::span<const CMMPoint> source) {
    std::vector<CMMPoint> accepted;
    accepted.push_back(TransformedPoint(source[0]));
    double lastRaw = RawAbscissa(source[0]);
    for (int i = m_stride; i < m_sourceCount && accepted.size() < static_cast<std::size_t>(m_maximum - 1);
         i += m_stride) {
        const double raw = RawAbscissa(source[static_cast<std::size_t>(i)]);
        const CMMPoint point = TransformedPoint(source[static_cast<std::size_t>(i)]);
        if (!(raw < lastRaw) || !(point.GetX() < accepted.back().GetX()))
            continue;
        accepted.push_back(point);
        lastRaw = raw;
    }
    m_count = static_cast<WORD>(accepted.size());
    // Stored ascending: the first source point last.
    std::reverse_copy(accepted.begin(), accepted.end(), m_points.begin() + 1);
    m_points[0] = CMMPoint(0, 0);
    return true;
}

bool CSplineCurve::Build(std::span<const CMMPoint> source, WORD n, DWORD direction, WORD xIndex, bool logX,
                         bool logY, WORD maximum) {
    // Cleared first, so that after a failed build Evaluate returns 0 and does not use the old
    // table. The cached interval goes as well, because its index belongs to the old points.
    m_built = 0;
    m_cachedIndex = 0;
    m_cachedX = kNoCachedX;
    m_sourceCount = n;
    m_direction = direction;
    m_xIndex = static_cast<WORD>(xIndex & 1);
    m_yIndex = static_cast<WORD>(m_xIndex ^ 1);
    m_logX = logX ? 1 : 0;
    m_logY = logY ? 1 : 0;
    // The point count and its two auxiliary points stay within 16 bits.
    m_maximum = std::min<WORD>(maximum, 65531);
    m_count = 0;
    if (n < 1 || source.size() < n || maximum < 3)
        return false;
    // Rounded so that the stride covers the table within the maximum: 6000 points with a maximum
    // of 2500 give 5999 / 2500 + 1 = 3, which visits 2000 points. The check above keeps the
    // divisor from being 0.
    m_stride = static_cast<WORD>((n - 1) / m_maximum + 1);
    const std::size_t k = std::min<std::size_t>(n, m_maximum);
    m_points.assign(k + 4, CMMPoint());

    if (direction == 0)
        SelectAscending(source);
    else
        SelectDescending(source);

    // One point has no chord to continue; Evaluate returns its y for every x.
    if (m_count == 1) {
        m_points.resize(2);
        m_built = 1;
        return true;
    }

    // Two points beyond the end along the last chord.
    const CMMPoint r = m_points[m_count - 1];
    // For accepted points (1, 2) and (3, 6), dx is 2 and s is 2, so the added points are (5, 10)
    // and (7, 14) and the count becomes 4.
    const CMMPoint f = m_points[m_count];
    const double dx = f.GetX() - r.GetX();
    const double s = (f.GetY() - r.GetY()) / dx;
    m_points[m_count + 1] = CMMPoint(f.GetX() + dx, r.GetY() + (f.GetX() + dx - r.GetX()) * s);
    m_points[m_count + 2] = CMMPoint(f.GetX() + 2 * dx, r.GetY() + (f.GetX() + 2 * dx - r.GetX()) * s);
    m_count = static_cast<WORD>(m_count + 2);
    // Mirrors the second point about the first, which puts this x below all others. The search in
    // Evaluate can start at index 0 and steps past it; its y is not used.
    m_points[0] = CMMPoint(2 * m_points[1].GetX() - m_points[2].GetX(), 0);

    m_points.resize(m_count + 1u);
    ComputeSlopes();
    m_built = 1;
    return true;
}

void CSplineCurve::ComputeSlopes() {
    const std::size_t count = m_count;
    const std::vector<CMMPoint>& p = m_points;
    std::vector<double>& m = m_chords;
    std::vector<double>& t = m_slopes;
    m.assign(count + 4, 0.0);
    t.assign(count + 1, 0.0);
    // m[j] is the slope of the chord from P[j - 2] to P[j - 1].
    for (std::size_t j = 3; j <= count + 1; ++j)
        m[j] = (p[j - 1].GetY() - p[j - 2].GetY()) / (p[j - 1].GetX() - p[j - 2].GetX());
    // Akima slopes need two chords on either side of a point, so the chord slopes are continued
    // linearly by two at both ends.
    m[count + 2] = 2 * m[count + 1] - m[count];
    m[count + 3] = 2 * m[count + 2] - m[count + 1];
    m[2] = 2 * m[3] - m[4];
    m[1] = 2 * m[2] - m[3];
    m[0] = 0;
    for (std::size_t i = 2; i <= count + 1; ++i) {
        // The slope at P[i - 1] weighs the chords before and after it, each by the change on the
        // opposite side, so the calmer side wins. Chord slopes 1, 1, 3, 5 give a = 0 and b = 2,
        // hence 1. With no change on either side, as in 1, 1, 3, 3, the weights would be 0 / 0 and
        // the mean 2 is taken.
        const double a = std::fabs(m[i] - m[i - 1]);
        const double b = std::fabs(m[i + 2] - m[i + 1]);
        if (a + b == 0)
            t[i - 1] = (m[i] + m[i + 1]) / 2;
        else
            t[i - 1] = (m[i + 1] * a + m[i] * b) / (a + b);
    }
    t[0] = 0;
}

double CSplineCurve::Evaluate(double x) {
    if (!m_built)
        return 0;
    if (m_count <= 3)
        return m_points[1].GetY();
    // NaN fails every comparison below, so the search could stay at index 0 and read in front of
    // the table.
    if (std::isnan(x))
        return x;
    const std::vector<CMMPoint>& p = m_points;
    if (x < p[1].GetX())
        return p[1].GetY();
    // The last accepted point; the two behind it serve the slopes and the search.
    const std::size_t last = m_count - 2u;
    if (x > p[last].GetX())
        return p[last].GetY();

    // The interval with P[i - 1].x <= x < P[i].x, from the one found last.
    std::size_t i = m_cachedIndex;
    // Neighbouring arguments make for a short walk, backward here or forward below. At the last
    // accepted abscissa the forward walk stops on the first added point, so P[i] still exists.
    if (x < m_cachedX && i > 0) {
        while (i > 1 && x < p[i - 1].GetX())
            --i;
    }
    while (i < m_count && x >= p[i].GetX())
        ++i;

    const CMMPoint& q = p[i - 1];
    const CMMPoint& pi = p[i];
    const double h = pi.GetX() - q.GetX();
    const double d = x - q.GetX();
    const double s = m_chords[i + 1];
    const double t0 = m_slopes[i - 1];
    const double t1 = m_slopes[i];
    // The cubic meets both points with the slopes t0 and t1: at d = h the terms add up to q.y + s
    // * h, the y of P[i].
    double y =
        q.GetY() + t0 * d + (3 * s - 2 * t0 - t1) * d * d / h + (t0 + t1 - 2 * s) * d * d * d / (h * h);
    const double low = std::min(q.GetY(), pi.GetY());
    const double high = std::max(q.GetY(), pi.GetY());
    // The cubic can swing past its end points: between two y of 0 with h = 1 and slopes 1 and -1
    // it reaches 0.25 in the middle, which is held at 0.
    y = std::clamp(y, low, high);

    // Evaluating changes the object, so threads sharing one curve have to take turns.
    m_cachedX = x;
    m_cachedIndex = static_cast<WORD>(i);
    return y;
}
