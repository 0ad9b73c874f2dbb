#pragma once
// The parts of one sample for the reduction tests: a penetrometer with round numbers, the default
// conditions and mercury, a material, report parameters and a point table filled volume by volume.
#include "reduction/model/QuadraticFit.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/IntrusionData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportParams.h"

#include <cmath>
#include <memory>
#include <vector>

struct SPoint {
    double pressure;
    double volume; // absolute, mL
    bool excluded = false;
};

class CSampleParts {
public:
    CSampleParts()
        : pen(static_cast<Hub*>(nullptr)), cond(static_cast<Hub*>(nullptr)),
          material(static_cast<CCoordSubset*>(nullptr)) {
        pen.m_constant.SetValue(10);
        pen.m_stemVolume.SetValue(0.5);
        pen.m_headPressure.SetValue(4);
        pen.m_correctionType = CORRECTION_NONE;
        // Plain distributions unless a test asks for the smoothed ones.
        params.reductionOptionB = 0;
    }

    // Appends a data set (intrusion for an even set number) of points without head correction.
    void AddSet(const std::vector<SPoint>& set) {
        points.AddMarker(points.GetPointCount());
        AddPoints(set, false);
    }

    // Appends points to the last data set; head-corrected ones as a high-pressure run records
    // them (their pressure then gains (1 - volume / stem) x head).
    void AddPoints(const std::vector<SPoint>& set, bool headCorrected) {
        for (const SPoint& p : set) {
            const double reading = CIntrusionData::ReadingFromVolume(p.volume, pen);
            const std::uint32_t ms = static_cast<std::uint32_t>(points.GetPointCount()) * 60000u;
            if (p.excluded)
                points.AddExcludedPoint(points.GetPointCount(), p.pressure, reading, ms);
            else
                points.AddPoint(points.GetPointCount(), p.pressure, reading, ms, headCorrected);
        }
    }

    SPreparedSource Source() const {
        SPreparedSource source;
        source.points = &points;
        source.lowPressurePointCount = lowPressurePoints;
        source.penetrometer = &pen;
        source.conditions = &cond;
        source.mercuryDensity = mercuryDensity;
        source.material = &material;
        source.reportParams = &params;
        source.sampleMass = sampleMass;
        source.assemblyMass = assemblyMass;
        source.description = CStr(u"test sample");
        source.compressibilityFit = fitter;
        return source;
    }

    std::unique_ptr<CT2PreparedData> Make(const SGraphRange* graph = nullptr) const {
        return std::make_unique<CT2PreparedData>(Source(), graph);
    }

    // The Washburn constant as the conditions' mercury gives it.
    double K(bool intrusion = true) const {
        const double angle = intrusion ? cond.m_mercury->m_advancingAngle.GetValue()
                                       : cond.m_mercury->m_recedingAngle.GetValue();
        return std::cos(angle * 0.0174532925) * (cond.m_mercury->m_surfaceTension.GetValue() * (-5801.52));
    }

    CT2PenetrometerProp pen;
    CT2AnalysisCond cond;
    CT2MaterialProp material;
    CT2ReportParams params;
    CIntrusionData points;
    WORD lowPressurePoints = 0;
    double mercuryDensity = 13.5335;
    double sampleMass = 0;
    double assemblyMass = 1;
    CompressibilityFitter fitter;
};

// Column c of every row of a prepared data set.
inline std::vector<double> Column(const CT2PreparedData& data, WORD set, int c) {
    std::vector<double> values;
    for (WORD j = 0; j < data.GetPointCount(set); ++j)
        values.push_back(data.GetRow(set, j).Get(c));
    return values;
}
