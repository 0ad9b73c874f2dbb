#pragma once
// Breakthrough of mercury into a bed of equal spheres: relates the pressure at which the
// mercury breaks through the voids between the particles to the particle diameter, through the
// packing porosity and the mercury's contact angle and surface tension. The reduction turns
// pressures into particle sizes and intruded volumes into the unfilled share of the voids.
#include "core/numeric/NumArray.h"

class CPackedSphereModel {
public:
    static constexpr double kMinimumPorosity = 0.2595;
    static constexpr double kMaximumPorosity = 0.4763;
    // Kilopascals per pound per square inch.
    static constexpr double kKpaPerPsi = 6.89476;

    // Densities in one unit (g/mL); the contact angle in degrees.
    CPackedSphereModel(double contactAngle, double surfaceTension, double bulkDensity,
                       double skeletalDensity);

    // True only when both densities are positive and finite and the bulk density lies below the
    // skeletal one: otherwise there is no void between the particles to fill, and the
    // evaluations answer 0 instead of dividing by a zero or negative void volume.
    static bool CanModel(double bulkDensity, double skeletalDensity);
    bool IsUsable() const { return m_usable; }

    // 1 - V / void volume for an intruded volume V per unit mass; 0 for a model that is not
    // usable.
    double GetUnfilledFraction(double intrudedVolume) const;
    // K * surface tension * 2 / (x * 6.89476): the breakthrough pressure of a particle diameter
    // x, or the particle diameter broken through at a pressure x. An x of 0 or below (and one
    // that is not finite) answers 0, the "no value" of the prepared columns, not an infinity.
    double GetBreakthroughValue(double x) const;

    double GetContactAngle() const { return m_contactAngle; }
    double GetSurfaceTension() const { return m_surfaceTension; }
    double GetVoidVolume() const { return m_voidVolume; }
    double GetPorosity() const { return m_porosity; }
    double GetGeometryFactor() const { return m_factor; }

    // The constant tables: 23 packing angles with their porosities (computed once), 10 contact
    // angles, and the factors, one row of 23 per contact angle.
    static const CNumArray& PackingPorosities();
    static constexpr int kPackingAngleCount = 23;
    static constexpr int kContactAngleCount = 10;
    static const double kPackingAngles[kPackingAngleCount];
    static const double kContactAngles[kContactAngleCount];
    static const double kGeometryFactors[kContactAngleCount][kPackingAngleCount];

private:
    double ComputeFactor() const;

    double m_contactAngle = 0.0;
    double m_surfaceTension = 0.0;
    double m_voidVolume = 0.0;
    double m_porosity = kMinimumPorosity;
    double m_factor = 0.0;
    bool m_usable = false;
};
