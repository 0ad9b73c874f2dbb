#include "reduction/model/QuadraticFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A column of the scaled design matrix whose remaining part falls below this share of the
// column's size carries no information of its own: the pressures cannot tell the quadratic
// from a line (or a constant).
constexpr double kRankTolerance = 1e-10;
// Pressures that differ by less than this share of their size differ by rounding, not by
// measurement: a curve through them would be fitted to noise.
constexpr double kRelativeSpread = 1e-9;

using Row = std::array<double, 4>; // 1, t, t^2 and the right-hand side

// Householder reduction of the n x 3 system in place; rows[i][3] is the right-hand side.
// Answers false when a column is (numerically) dependent on the ones before it.
bool Triangulate(std::vector<Row>& rows, const std::array<double, 3>& columnNorms) {
    const std::size_t n = rows.size();
    for (std::size_t k = 0; k < 3; ++k) {
        double norm = 0.0;
        for (std::size_t i = k; i < n; ++i)
            norm = std::hypot(norm, rows[i][k]);
        if (!(norm > kRankTolerance * columnNorms[k]))
            return false;
        const double alpha = rows[k][k] > 0.0 ? -norm : norm;
        // v = x - alpha e_k, kept in column k of the rows k..n-1.
        rows[k][k] -= alpha;
        double vv = 0.0;
        for (std::size_t i = k; i < n; ++i)
            vv += rows[i][k] * rows[i][k];
        for (std::size_t j = k + 1; j < 4; ++j) {
            double dot = 0.0;
            for (std::size_t i = k; i < n; ++i)
                dot += rows[i][k] * rows[i][j];
            const double factor = 2.0 * dot / vv;
            for (std::size_t i = k; i < n; ++i)
                rows[i][j] -= factor * rows[i][k];
        }
        rows[k][k] = alpha;
    }
    return true;
}

} // namespace

WORD CQuadraticFit::Solve(std::span<const double> pressures, std::span<const double> volumes) {
    const std::size_t n = pressures.size();
    if (n < kMinimumPoints || volumes.size() != n) {
        status = kStatusTooFewPoints;
        return status;
    }
    // Raw power sums of pressures up to 60,000 psia reach 1e19 and their determinant cancels
    // to noise, so the fit runs on centred and scaled pressures t = (p - mean) / spread, in
    // [-1, 1], solved by an orthogonal factorisation, and the coefficients are mapped back.
    double mean = 0.0;
    for (double p : pressures)
        mean += p;
    mean /= static_cast<double>(n);
    double spread = 0.0;
    double largest = 0.0;
    for (double p : pressures) {
        spread = std::max(spread, std::fabs(p - mean));
        largest = std::max(largest, std::fabs(p));
    }
    if (!(spread > kRelativeSpread * largest) || !std::isfinite(spread) || !std::isfinite(mean)) {
        status = kStatusSingular;
        return status;
    }
    std::vector<Row> rows(n);
    std::array<double, 3> norms{0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (pressures[i] - mean) / spread;
        rows[i] = {1.0, t, t * t, -volumes[i]};
        for (std::size_t k = 0; k < 3; ++k)
            norms[k] = std::hypot(norms[k], rows[i][k]);
    }
    if (!Triangulate(rows, norms)) {
        status = kStatusSingular;
        return status;
    }
    const double a2 = rows[2][3] / rows[2][2];
    const double a1 = (rows[1][3] - rows[1][2] * a2) / rows[1][1];
    const double a0 = (rows[0][3] - rows[0][1] * a1 - rows[0][2] * a2) / rows[0][0];
    // a0 + a1 t + a2 t^2 with t = (p - m) / s, expanded in powers of p.
    const double m = mean / spread;
    const double n2 = a2 / (spread * spread);
    const double n1 = a1 / spread - 2.0 * a2 * m / spread;
    const double n0 = a0 - a1 * m + a2 * m * m;
    if (!std::isfinite(n0) || !std::isfinite(n1) || !std::isfinite(n2)) {
        status = kStatusSingular;
        return status;
    }
    c0 = n0;
    c1 = n1;
    c2 = n2;
    status = kStatusFitted;
    return status;
}

double CQuadraticFit::Evaluate(double p) const {
    return -(c0 + c1 * p + c2 * p * p);
}
