#pragma once
// Least-squares quadratic through (pressure, volume) points. The sample's compressibility is
// the change of volume with pressure, so the polynomial describes the negated volumes:
// -v = c0 + c1 p + c2 p^2, and Evaluate gives back the fitted intruded volume.
#include "platform/runtime/WinTypes.h"

#include <span>

class CQuadraticFit {
public:
    // The status word shares the layout of the prepared data's: the low four bits give the
    // state (4 fitted, 1 not fitted), the bits from bit 4 up the reason.
    static constexpr WORD kStatusFitted = 4;
    static constexpr WORD kStatusNotFitted = 1;
    // Callers set this before fitting, so "never fitted" is told apart from a failure.
    static constexpr WORD kStatusPreset = 0x11;
    static constexpr WORD kStatusTooFewPoints = 0x21;
    static constexpr WORD kStatusSingular = 0x31;
    static constexpr std::size_t kMinimumPoints = 7;

    // Fewer than kMinimumPoints pressures, or pressures and volumes of different lengths:
    // kStatusTooFewPoints. Pressures that do not determine a quadratic (all equal, or only two
    // distinct values up to rounding), or values that are not finite: kStatusSingular. In both
    // cases the coefficients are left as they were. Answers the new status.
    WORD Solve(std::span<const double> pressures, std::span<const double> volumes);

    // The fitted intruded volume at pressure p: -(c0 + c1 p + c2 p^2).
    double Evaluate(double p) const;

    // True when the low four bits say the record holds a fit.
    bool IsFitted() const { return (status & 0x0F) > 2; }

    double c0 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    WORD status = kStatusPreset;
};
