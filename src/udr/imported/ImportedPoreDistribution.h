#pragma once
// A distribution brought in from outside the program. Besides the interval volumes it keeps the
// volume that belongs to one end: the cumulative value at the first bound (start-first form) or,
// for data that were cumulative from the small sizes, at the last bound (end-last form). Its
// curves therefore have a point at every bound.
#include "udr/imported/PoreDistribution.h"

#include <array>

class CImportedPoreDistribution : public CPoreDistribution {
public:
    CImportedPoreDistribution() = default;
    CImportedPoreDistribution(const CNumArray& bounds, const CNumArray& increments, double startVolume,
                              double endVolume);

    // The n+1 point volumes summed forward or backward.
    bool GetCumulative(CNumArray& out, bool forward) const override;
    bool GetDensityPerDiameter(CNumArray& out, bool derivative) const override;
    bool GetDensityPerLogDiameter(CNumArray& out, bool derivative) const override;
    // All bounds with the cumulative volumes.
    bool GetCumulativeCurve(CNumArray& x, CNumArray& y, bool forward) const override;
    // All bounds with the point volumes.
    bool GetIncrementalCurve(CNumArray& x, CNumArray& y) const override;

    // Volume per diameter or per decade of diameter: interval by interval, or (derivative) the
    // smoothed slope of the cumulative curve at the interval midpoints. An interval of no width
    // has density 0.
    bool GetDensity(CNumArray& out, bool perLog, bool derivative) const;
    bool GetIntervalDensity(CNumArray& out, bool perLog) const;
    bool GetDerivativeDensity(CNumArray& out, bool perLog) const;

    // start volume, the increments; or the increments, end volume.
    void GetPointVolumes(CNumArray& out) const;
    bool IsStartFirst() const { return m_startVolume > 0 || m_endVolume == 0; }

    double GetStartVolume() const { return m_startVolume; }
    double GetEndVolume() const { return m_endVolume; }

protected:
    // Every change of the bounds, increments or end volumes after construction goes through here,
    // so that no curve computed from the old values is drawn again.
    void ForgetCurves();

    double m_startVolume = 0;
    double m_endVolume = 0;

private:
    bool ComputeDerivativeDensity(CNumArray& out, bool perLog) const;

    // The smoothed derivative is costly and a graph page asks for it on every refresh, while the
    // data stay as they are: kept per kind (per diameter, per log) until the data change.
    struct SDerivativeCurve {
        bool computed = false;
        bool made = false;
        CNumArray values;
    };
    mutable std::array<SDerivativeCurve, 2> m_derivatives;
};
