/*
 * Turns a pair of densities into a void volume and a porosity, and looks up a geometry factor for
 * that porosity and the contact angle in a fixed table. The constructor does all of this once; the
 * evaluations afterwards only combine the stored numbers. The packing porosities that serve as the
 * table's axis are computed on first use and shared by all models.
 */
#include "reduction/model/PackedSphereModel.h"

#include "core/numeric/InterpTable.h"

#include <cmath>
#include <numbers>

const double CPackedSphereModel::kPackingAngles[kPackingAngleCount] = {
    60.0, 60.63, 61.0,  61.46, 61.94, 62.0, 62.13, 62.68, 63.0, 63.17, 63.53, 63.84,
    64.0, 64.04, 64.12, 65.0,  66.0,  67.0, 70.0,  75.0,  80.0, 85.0,  90.0};

const double CPackedSphereModel::kContactAngles[kContactAngleCount] = {100, 110, 117, 120, 130,
                                                                       140, 150, 160, 170, 180};

// Rows follow kContactAngles and columns follow kPackingAngles, so the three tables must change
// together: 130 degrees with a packing angle of 90 is row 4, column 22, which holds 3.35.
const double CPackedSphereModel::kGeometryFactors[kContactAngleCount][kPackingAngleCount] = {
    {2.89, 2.86, 2.76, 2.65, 2.53, 2.52, 2.49, 2.39, 2.33, 2.30, 2.24, 2.19,
     2.17, 2.16, 2.15, 2.03, 1.91, 1.81, 1.59, 1.35, 1.23, 1.16, 1.14},
    {5.09, 4.99, 4.93, 4.85, 4.64, 4.62, 4.57, 4.37, 4.26, 4.20, 4.09, 4.00,
     3.95, 3.94, 3.92, 3.70, 3.48, 3.29, 2.87, 2.44, 2.20, 2.08, 2.04},
    {6.37, 6.24, 6.16, 6.06, 5.96, 5.92, 5.87, 5.59, 5.44, 5.37, 5.23, 5.11,
     5.05, 5.04, 5.01, 4.71, 4.43, 4.19, 3.64, 3.08, 2.77, 2.61, 2.57},
    {6.87, 6.72, 6.64, 6.53, 6.41, 6.40, 6.37, 6.08, 5.92, 5.84, 5.68, 5.55,
     5.48, 5.46, 5.43, 5.12, 4.81, 4.54, 3.94, 3.33, 2.99, 2.82, 2.77},
    {8.32, 8.14, 8.03, 7.90, 7.76, 7.74, 7.70, 7.54, 7.34, 7.25, 7.04, 6.86,
     6.78, 6.76, 6.72, 6.32, 5.93, 5.59, 4.83, 4.06, 3.63, 3.42, 3.35},
    {9.46, 9.25, 9.13, 8.97, 8.81, 8.79, 8.75, 8.56, 8.46, 8.40, 8.15, 7.95,
     7.86, 7.84, 7.79, 7.31, 6.84, 6.44, 5.54, 4.63, 4.13, 3.88, 3.80},
    {10.32, 10.09, 9.95, 9.79, 9.61, 9.59, 9.54, 9.34, 9.22, 9.16, 9.03, 8.80,
     8.70,  8.68,  8.63, 8.08, 7.55, 7.10, 6.08, 5.06, 4.50, 4.21, 4.13},
    {10.90, 10.65, 10.51, 10.33, 10.14, 10.12, 10.07, 9.85, 9.73, 9.66, 9.52, 9.40,
     9.29,  9.27,  9.22,  8.62,  8.05,  7.56,  6.46,  5.35, 4.75, 4.43, 4.34},
    {11.22, 10.97, 10.82, 10.64, 10.45, 10.43, 10.38, 10.16, 10.03, 9.96, 9.82, 9.70,
     9.64,  9.62,  9.57,  8.94,  8.35,  7.83,  6.68,  5.52,  4.88,  4.56, 4.45},
    {11.32, 11.07, 10.92, 10.74, 10.54, 10.52, 10.47, 10.25, 10.12, 10.05, 9.91, 9.78,
     9.72,  9.70,  9.67,  9.04,  8.44,  7.92,  6.75,  5.57,  4.92,  4.59,  4.49},
};

namespace {

// Porosity of equal spheres stacked at each packing angle. At 60 degrees the cosine is 0.5, the
// root is that of 0.5, and the porosity is 1 - 0.5236 / 0.7071 = 0.2595; at 90 degrees it is 1 -
// 0.5236 = 0.4764. These ends match the limits the constructor clamps to.
CNumArray ComputePackingPorosities() {
    CNumArray porosities(CPackedSphereModel::kPackingAngleCount);
    for (int i = 0; i < CPackedSphereModel::kPackingAngleCount; ++i) {
        const double c = std::cos(CPackedSphereModel::kPackingAngles[i] * std::numbers::pi / 180.0);
        porosities[static_cast<std::uint32_t>(i)] =
            1.0 - (std::numbers::pi / 6.0) / std::sqrt(1.0 - 3.0 * c * c + 2.0 * c * c * c);
    }
    return porosities;
}

} // namespace

const CNumArray& CPackedSphereModel::PackingPorosities() {
    static const CNumArray porosities = ComputePackingPorosities();
    return porosities;
}

bool CPackedSphereModel::CanModel(double bulkDensity, double skeletalDensity) {
    return std::isfinite(bulkDensity) && std::isfinite(skeletalDensity) && bulkDensity > 0.0 &&
           skeletalDensity > 0.0 && bulkDensity < skeletalDensity;
}

CPackedSphereModel::CPackedSphereModel(double contactAngle, double surfaceTension, double bulkDensity,
                                       double skeletalDensity)
    : m_contactAngle(contactAngle), m_surfaceTension(surfaceTension),
      m_usable(CanModel(bulkDensity, skeletalDensity)) {
    // Bulk density 1.25 and skeletal density 2 give a void volume of 0.8 - 0.5 = 0.3 and a
    // porosity of 0.375. Without usable densities the void volume stays 0 and the porosity stays
    // at its minimum, so a factor still results.
    if (m_usable) {
        m_voidVolume = 1.0 / bulkDensity - 1.0 / skeletalDensity;
        m_porosity = 1.0 - bulkDensity / skeletalDensity;
    }
    // Only the porosity is clamped, to stay within the table's axis; the void volume keeps its
    // computed value.
    if (m_porosity < kMinimumPorosity)
        m_porosity = kMinimumPorosity;
    if (m_porosity > kMaximumPorosity)
        m_porosity = kMaximumPorosity;
    // Must come last, since it reads the clamped porosity.
    m_factor = ComputeFactor();
}

// Interpolates in two steps: each contact angle's row is read at the model's porosity, then the
// ten results are read at the model's contact angle.
double CPackedSphereModel::ComputeFactor() const {
    const CNumArray& porosities = PackingPorosities();
    CNumArray angles(kContactAngleCount);
    CNumArray factors(kContactAngleCount);
    for (int row = 0; row < kContactAngleCount; ++row) {
        CNumArray values(kPackingAngleCount);
        for (int column = 0; column < kPackingAngleCount; ++column)
            values[static_cast<std::uint32_t>(column)] = kGeometryFactors[row][column];
        CInterpTable table(1);
        table.SetEnvelopeForward(porosities, values);
        angles[static_cast<std::uint32_t>(row)] = kContactAngles[row];
        factors[static_cast<std::uint32_t>(row)] = table.Evaluate(m_porosity);
    }
    CInterpTable byAngle(1);
    byAngle.SetEnvelopeForward(angles, factors);
    return byAngle.Evaluate(m_contactAngle);
}

double CPackedSphereModel::GetUnfilledFraction(double intrudedVolume) const {
    if (!m_usable)
        return 0.0;
    // The result is not clamped: with a void volume of 0.3, an intruded 0.12 leaves 0.6, and 0.45
    // gives -0.5.
    return 1.0 - intrudedVolume / m_voidVolume;
}

double CPackedSphereModel::GetBreakthroughValue(double x) const {
    // Written as a negated comparison so that NaN is caught as well.
    if (!(x > 0.0) || !std::isfinite(x))
        return 0.0;
    return m_factor * m_surfaceTension * 2.0 / (x * kKpaPerPsi);
}
