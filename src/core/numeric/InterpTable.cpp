// Numeric tools: interpolation tables, fits, polynomials, peak search, running statistics,
// random numbers and the formula parser.

#include "core/numeric/InterpTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

std::uint32_t CommonCount(const CNumArray& x, const CNumArray& y) {
    return std::min(x.GetCount(), y.GetCount());
}

void CopyPrefix(const CNumArray& from, std::uint32_t count, CNumArray& to) {
    to.SetCount(count);
    std::copy(from.begin(), from.begin() + count, to.begin());
}

double Between(double value, double a, double b) {
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    return std::clamp(value, low, high);
}

} // namespace

CInterpTable::CInterpTable(int mode) : m_mode(mode) {}

CInterpTable::CInterpTable(const CNumArray& x, const CNumArray& y, int mode) : m_mode(mode) {
    Assign(x, y);
}

void CInterpTable::SetMode(int mode) {
    m_mode = mode;
    DropSlopes();
}

void CInterpTable::Assign(const CNumArray& x, const CNumArray& y) {
    const std::uint32_t n = CommonCount(x, y);
    CopyPrefix(x, n, m_x);
    CopyPrefix(y, n, m_y);
    SortByX();
    MergeEqualX();
    DropSlopes();
}

void CInterpTable::SortByX() {
    const std::uint32_t n = m_x.GetCount();
    if (std::is_sorted(m_x.begin(), m_x.end()))
        return;
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        std::uint32_t smallest = i;
        for (std::uint32_t j = i + 1; j < n; ++j) {
            if (m_x[j] < m_x[smallest])
                smallest = j;
        }
        std::swap(m_x[i], m_x[smallest]);
        std::swap(m_y[i], m_y[smallest]);
    }
}

void CInterpTable::MergeEqualX() {
    const std::uint32_t n = m_x.GetCount();
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < n;) {
        std::uint32_t end = i + 1;
        double sum = m_y[i];
        while (end < n && m_x[end] == m_x[i])
            sum += m_y[end++];
        m_x[kept] = m_x[i];
        m_y[kept] = sum / (end - i);
        ++kept;
        i = end;
    }
    m_x.Resize(kept);
    m_y.Resize(kept);
}

void CInterpTable::DropSlopes() {
    m_slopesReady = false;
    m_segment = 0;
}

void CInterpTable::SetEnvelopeForward(const CNumArray& x, const CNumArray& y) {
    SetEnvelope(x, y, false);
}

void CInterpTable::SetEnvelopeBackward(const CNumArray& x, const CNumArray& y) {
    SetEnvelope(x, y, true);
}

void CInterpTable::SetEnvelope(const CNumArray& x, const CNumArray& y, bool backward) {
    const std::uint32_t n = CommonCount(x, y);
    m_x.SetCount(n);
    m_y.SetCount(n);
    std::uint32_t kept = 0;
    for (std::uint32_t step = 0; step < n; ++step) {
        const std::uint32_t i = backward ? n - 1 - step : step;
        if (kept > 0 && !(x[i] > m_x[kept - 1]))
            continue;
        m_x[kept] = x[i];
        m_y[kept] = y[i];
        ++kept;
    }
    m_x.Resize(kept);
    m_y.Resize(kept);
    DropSlopes();
}

std::uint32_t CInterpTable::FindSegment(double x) const {
    const std::uint32_t last = m_x.GetCount() - 2;
    std::uint32_t i = std::min(m_segment, last);
    while (i > 0 && x < m_x[i])
        --i;
    while (i < last && x > m_x[i + 1])
        ++i;
    m_segment = i;
    return i;
}

void CInterpTable::EnsureSlopes() const {
    if (m_slopesReady)
        return;
    const std::uint32_t n = m_x.GetCount();
    m_m.SetCount(n + 4);
    m_t.SetCount(n);
    CNumArray& m = m_m;
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        m[i + 2] = (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]);
    // The right end repeats the last slope; the left end extrapolates the first two.
    m[n + 1] = m[n];
    m[n + 2] = m[n + 1];
    if (n > 2) {
        m[1] = 2 * m[2] - m[3];
        m[0] = 2 * m[1] - m[2];
    } else {
        m[1] = m[2];
        m[0] = m[2];
    }
    CNumArray& r = m_r;
    r.SetCount(n + 4);
    for (std::uint32_t k = 0; k < n + 4; ++k)
        r[k] = SegmentRounding(k);
    for (std::uint32_t i = 0; i < n; ++i) {
        double w1 = std::fabs(m[i + 3] - m[i + 2]);
        double w2 = std::fabs(m[i + 1] - m[i]);
        // Where the slopes on both sides are equal within their rounding the stretch is straight
        // and they weigh as equal. One side alone within rounding says nothing: near the
        // inflection of a densely sampled smooth curve one difference is always that small.
        if (w1 <= r[i + 3] + r[i + 2] && w2 <= r[i + 1] + r[i]) {
            w1 = 0;
            w2 = 0;
        }
        if (w1 + w2 == 0)
            m_t[i] = (m[i + 1] + m[i + 2]) / 2;
        else
            m_t[i] = (w1 * m[i + 1] + w2 * m[i + 2]) / (w1 + w2);
    }
    m_slopesReady = true;
}

void CInterpTable::SetRounding(double relative, const CNumArray& pointRounding) {
    m_relativeRounding = relative;
    m_pointRounding = pointRounding;
    DropSlopes();
}

// A slope (y1 - y0) / (x1 - x0) is off by up to the rounding of both y, plus the slope times the
// rounding of both x, over the width. The extrapolated left slopes carry that of the slopes
// they are made of; the right ones repeat the last.
double CInterpTable::SegmentRounding(std::uint32_t k) const {
    const std::uint32_t n = m_x.GetCount();
    if (n < 2 || (m_relativeRounding == 0 && m_pointRounding.GetCount() == 0))
        return 0.0;
    if (k < 2) {
        const double r2 = SegmentRounding(2);
        const double r3 = n > 2 ? SegmentRounding(3) : r2;
        const double r1 = n > 2 ? 2 * r2 + r3 : r2;
        return k == 1 ? r1 : (n > 2 ? 2 * r1 + r2 : r2);
    }
    const std::uint32_t i = std::min(k - 2, n - 2);
    const double h = m_x[i + 1] - m_x[i];
    const double slope = (m_y[i + 1] - m_y[i]) / h;
    double rounding = m_relativeRounding * ((std::fabs(m_y[i]) + std::fabs(m_y[i + 1])) +
                                            std::fabs(slope) * (std::fabs(m_x[i]) + std::fabs(m_x[i + 1])));
    if (i + 1 < m_pointRounding.GetCount())
        rounding += m_pointRounding[i] + m_pointRounding[i + 1];
    return rounding / h;
}

double CInterpTable::GetSlopeRounding(std::uint32_t i) const {
    const std::uint32_t n = m_x.GetCount();
    if (n < 2 || i >= n)
        return 0.0;
    EnsureSlopes();
    return std::max(m_r[i + 1], m_r[i + 2]);
}

double CInterpTable::AkimaValue(std::uint32_t i, double x) const {
    const double h = m_x[i + 1] - m_x[i];
    const double u = x - m_x[i];
    const double s = m_m[i + 2];
    const double a = m_t[i];
    const double b = m_t[i + 1];
    const double v = m_y[i] + a * u + (3 * s - 2 * a - b) * u * u / h + (a + b - 2 * s) * u * u * u / (h * h);
    // The cubic may overshoot its knots; the table never leaves the values of the two knots.
    return Between(v, m_y[i], m_y[i + 1]);
}

double CInterpTable::AkimaDerivative(std::uint32_t i, double x) const {
    const double h = m_x[i + 1] - m_x[i];
    const double u = x - m_x[i];
    const double s = m_m[i + 2];
    const double a = m_t[i];
    const double b = m_t[i + 1];
    return a + 2 * (3 * s - 2 * a - b) * u / h + 3 * (a + b - 2 * s) * u * u / (h * h);
}

double CInterpTable::Evaluate(double x) const {
    const std::uint32_t n = m_x.GetCount();
    if (n < 2)
        return n == 1 ? m_y[0] : 0.0;
    if (m_mode == 1) {
        if (x <= m_x[0])
            return m_y[0];
        if (x >= m_x[n - 1])
            return m_y[n - 1];
        EnsureSlopes();
        return AkimaValue(FindSegment(x), x);
    }
    const std::uint32_t i = FindSegment(x);
    const double slope = (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]);
    return m_y[i] + (x - m_x[i]) * slope;
}

double CInterpTable::GetSlope(double x) const {
    const std::uint32_t n = m_x.GetCount();
    if (n < 2)
        return 0.0;
    if (m_mode == 1) {
        if (x < m_x[0] || x > m_x[n - 1])
            return 0.0;
        EnsureSlopes();
        return AkimaDerivative(FindSegment(x), x);
    }
    const std::uint32_t i = FindSegment(x);
    return (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]);
}

// The derivative on segment i is the quadratic e*u^2 + g*u + c in u = x - x[i]; its roots are
// taken in the cancellation-free form q = -(g + sign(g) * sqrt(disc)) / 2, u = q / e and c / q.
bool CInterpTable::FindZeroOfDerivative(std::uint32_t i, double start, double& root) const {
    const double h = m_x[i + 1] - m_x[i];
    const double s = m_m[i + 2];
    const double a = m_t[i];
    const double b = m_t[i + 1];
    const double e = 3 * (a + b - 2 * s) / (h * h);
    const double g = 2 * (3 * s - 2 * a - b) / h;
    const double c = a;
    const double disc = g * g - 4 * e * c;
    if (disc < 0)
        return false;
    const double q = -0.5 * (g + (g < 0 ? -1.0 : 1.0) * std::sqrt(disc));
    double roots[2];
    int count = 0;
    if (e != 0)
        roots[count++] = m_x[i] + q / e;
    if (q != 0)
        roots[count++] = m_x[i] + c / q;
    if (count == 2 && roots[1] < roots[0])
        std::swap(roots[0], roots[1]);
    for (int k = 0; k < count; ++k) {
        if (roots[k] > start && roots[k] >= m_x[i] && roots[k] < m_x[i + 1]) {
            root = roots[k];
            return true;
        }
    }
    return false;
}

double CInterpTable::FindNextExtremum(double x) const {
    const std::uint32_t n = m_x.GetCount();
    if (n == 0)
        return 0.0;
    if (m_mode != 1 || n < 2)
        return m_x[n - 1];
    EnsureSlopes();
    const double start = std::max(x, m_x[0]);
    for (std::uint32_t i = FindSegment(start); i + 1 < n; ++i) {
        double root = 0;
        if (FindZeroOfDerivative(i, start, root))
            return root;
    }
    return m_x[n - 1];
}
