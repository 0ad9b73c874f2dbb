#pragma once
// The measurement a sample of the bundle of tubes holds, as an analysis leaves it: the masses, a
// plain penetrometer (constant 10, stem volume 2, head pressure 4, no correction) and per cycle an
// intrusion over the bundle's pressures and an extrusion back down that keeps 40 % of the volume
// in the pores, a minute between points.
#include "tests/reduction/BundleOfTubes.h"

#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <cstdint>
#include <vector>

inline bool AddBundlePoint(CIntrusionData& points, const CT2PenetrometerProp& pen, double pressure,
                           double volume) {
    const std::uint32_t ms = static_cast<std::uint32_t>(points.GetPointCount()) * 60000u;
    return points.AddPoint(points.GetPointCount(), pressure, CIntrusionData::ReadingFromVolume(volume, pen),
                           ms, false);
}

// The sample's masses and its plain penetrometer; the penetrometer.
inline CT2PenetrometerProp& SetBundleMassesAndPenetrometer(CT2Sample& sample, double sampleMass) {
    sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(sampleMass);
    sample.GetT2SampleInfo()->GetAssemblyMass().SetValue(150);
    CT2PenetrometerProp& pen = *sample.GetPenetrometerProp();
    pen.m_constant.SetValue(10);
    pen.m_stemVolume.SetValue(2);
    pen.m_headPressure.SetValue(4);
    pen.m_correctionType = CORRECTION_NONE;
    return pen;
}

// False as soon as a point could not be added.
inline bool FillBundleMeasurement(CT2Sample& sample, const SBundle& bundle, int cycles) {
    const CT2PenetrometerProp& pen = SetBundleMassesAndPenetrometer(sample, bundle.sampleMass);
    CIntrusionData& points = sample.GetT2CollectedData()->GetIntrusionData();
    const std::vector<SPoint> intrusion = bundle.Points(sample.GetAnalysisCond()->GetWashburnFactor(true));
    for (int c = 0; c < cycles; ++c) {
        points.AddMarker(points.GetPointCount());
        for (const SPoint& p : intrusion) {
            if (!AddBundlePoint(points, pen, p.pressure, p.volume))
                return false;
        }
        points.AddMarker(points.GetPointCount());
        const double top = intrusion.back().volume;
        for (auto it = intrusion.rbegin() + 1; it != intrusion.rend(); ++it) {
            if (!AddBundlePoint(points, pen, it->pressure, 0.4 * top + 0.6 * it->volume))
                return false;
        }
    }
    return true;
}
