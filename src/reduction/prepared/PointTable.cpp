// The point table of the prepared data and the corrections that make volumes comparable: the
// blank of the penetrometer, the removal of an initial volume and the sample's compressibility.
#include "core/numeric/InterpTable.h"
#include "reduction/model/MaterialCompressibilityFit.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/numeric/SplineCurve.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/IntrusionData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportParams.h"

#include <algorithm>
#include <cmath>
#include <vector>

void CT2PreparedData::AppendRow(double pressure, double volume, double minutes) {
    CPorosityInfo row;
    row.Set(COL_PRESSURE, pressure);
    row.Set(COL_CUMULATIVE_VOLUME, volume);
    row.Set(COL_ELAPSED_MINUTES, minutes);
    m_rows.Add(row);
}

DWORD CT2PreparedData::BuildPointTable(double a, double b) {
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    m_rangePressureLow = a;
    m_rangePressureHigh = b;
    m_subtractFirstVolume = 0;
    m_dataSetCount = 0;
    // At most one row per point: the table is grown to that once and emptied, keeping the room, so
    // that adding the rows moves no row (a report prepares its data many times, and a table of
    // thousands of rows growing step by step costs more than filling it).
    m_rows.SetSize(m_source.points->GetPointCount());
    m_rows.RemoveAll();
    // The corrections belong to the rows: new rows are uncorrected.
    m_corrected = false;
    m_compressibilityApplied = false;
    const CIntrusionData& table = *m_source.points;
    const CT2PenetrometerProp& pen = *m_source.penetrometer;
    // Each corrected pressure is read several times by the scans below; it is computed once.
    const std::vector<double> pressures = table.GetPressures(pen);
    m_nonPositivePoints = 0;
    for (WORD i = 0; i < table.GetPointCount(); ++i) {
        if (!table.IsExcluded(i) && !(pressures[i] > 0))
            ++m_nonPositivePoints;
    }
    const auto P = [&](WORD i) { return pressures[i]; };
    // A point whose corrected pressure is not positive has no pore size: like an excluded point
    // it gives no row and is passed over by the scans.
    const auto leftOut = [&](WORD i) { return table.IsExcluded(i) || !(pressures[i] > 0); };
    // The pressure a point is compared with: its predecessor's, passing over points without a
    // positive pressure (the scan never goes back past the set's first used point).
    const auto before = [&](WORD i) {
        WORD k = static_cast<WORD>(i - 1);
        while (k > 0 && !(pressures[k] > 0))
            --k;
        return pressures[k];
    };

    for (WORD s = 0; s < table.GetMarkerCount(); ++s) {
        const bool rising = s % 2 == 0;
        const double from = rising ? lo : hi;
        const double to = rising ? hi : lo;
        const WORD start = table.GetSetStart(s);
        const WORD end = static_cast<WORD>(start + table.GetSetPointCount(s));

        WORD first = start;
        while (first < end && (leftOut(first) || (rising ? P(first) < from : P(first) > from)))
            ++first;

        WORD last = first;
        // A point exactly on the range end is the end of the range: it is kept as a row of its own,
        // ends the set and needs no fitted end row. Dropped, it would take the set's top with it.
        bool onEnd = false;
        while (last < end) {
            if (leftOut(last)) {
                ++last;
                continue;
            }
            const double p = P(last);
            // A first point that lies exactly on the range start is the start of the range, not a
            // point outside it: ending the set there would drop every point of the set.
            const bool onStart = last == first && p == from;
            const bool inside = onStart || (rising ? (from < p && p < to) : (to < p && p < from));
            if (inside) {
                ++last;
                continue;
            }
            if (p == to) {
                onEnd = true;
                ++last;
                break;
            }
            if (last == first)
                break;
            const double previous = before(last);
            const bool movingAway = rising ? p >= previous : p <= previous;
            if (movingAway)
                break;
            ++last; // a dip back towards the range start
        }

        if (m_dataSetCount < kMaxDataSets) {
            m_setStart[m_dataSetCount] = m_rows.GetCount();
            ++m_dataSetCount;
        }
        if (first == last) {
            if (s != 0)
                continue;
            AppendRow(from, 0, 0);
            m_subtractFirstVolume = 1;
        }
        if (start < first && !(first <= start + 1 && leftOut(start))) {
            // A point on the range start, as a row holds a pressure, is the start row itself: a
            // fitted row beside it would give that pressure twice.
            if (!(first < end && static_cast<float>(P(first)) == static_cast<float>(from))) {
                const auto [v, t] = FitAtPressure(first, table, from);
                if (v != 0 || t != 0)
                    AppendRow(from, v, t);
            }
            m_subtractFirstVolume = 1;
        }
        for (WORD i = first; i < last; ++i) {
            if (leftOut(i))
                continue;
            AppendRow(P(i), table.GetVolume(i, pen), table.GetMinutes(i));
            if (s == 0 && i + 1 == m_source.lowPressurePointCount)
                m_lowPressureRows = m_rows.GetCount();
        }
        if (!onEnd && last < end && (rising ? P(last) > to : P(last) < to)) {
            const auto [v, t] = FitAtPressure(last, table, to);
            if (v != 0 || t != 0)
                AppendRow(to, v, t);
        }
    }

    for (WORD k = 0; k < m_dataSetCount; ++k) {
        const DWORD next = k + 1 < m_dataSetCount ? m_setStart[k + 1] : m_rows.GetCount();
        m_setCount[k] = static_cast<int>(next - m_setStart[k]);
    }
    return PREPARED_TABLE_BUILT;
}

std::pair<double, double> CT2PreparedData::FitAtPressure(WORD pointIndex, const CIntrusionData& table,
                                                         double pressure) const {
    const WORD s = table.GetSetOfPoint(pointIndex);
    const int setStart = table.GetSetStart(s);
    const int setEnd = setStart + table.GetSetPointCount(s);
    const int i = pointIndex;
    const int from = std::max(i < 11 ? 0 : i - 10, setStart);
    const int to = std::min(i + 11, setEnd);
    if (to - from <= 2)
        return {0.0, 0.0};
    const CT2PenetrometerProp& pen = *m_source.penetrometer;
    // Points without a positive pressure are no part of the curve the rows follow.
    std::vector<double> p;
    std::vector<double> v;
    std::vector<double> t;
    for (int k = from; k < to; ++k) {
        const auto point = static_cast<WORD>(k);
        const double pointPressure = table.GetPressure(point, pen);
        if (!(pointPressure > 0))
            continue;
        p.push_back(pointPressure);
        v.push_back(table.GetVolume(point, pen));
        t.push_back(table.GetMinutes(point));
    }
    if (p.size() <= 2)
        return {0.0, 0.0};
    const auto n = static_cast<std::uint32_t>(p.size());
    CNumArray pressures(n);
    CNumArray volumes(n);
    CNumArray minutes(n);
    std::copy(p.begin(), p.end(), pressures.begin());
    std::copy(v.begin(), v.end(), volumes.begin());
    std::copy(t.begin(), t.end(), minutes.begin());
    // The pressures of an extrusion set fall: the envelope that keeps its points is the backward
    // one. The forward envelope would keep only the first point of the window, and every fitted
    // row would take that point's volume.
    CInterpTable volumeCurve(1);
    if (s % 2 == 1)
        volumeCurve.SetEnvelopeBackward(pressures, volumes);
    else
        volumeCurve.SetEnvelopeForward(pressures, volumes);
    const CInterpTable timeCurve(pressures, minutes, 1);
    return {volumeCurve.Evaluate(pressure), timeCurve.Evaluate(pressure)};
}

void CT2PreparedData::BuildBlankCurves() {
    const CT2PenetrometerProp& pen = *m_source.penetrometer;
    double scale = 1;
    if (pen.m_volumesNotPerGram == 0 && m_sampleMass > 0) {
        scale = m_sampleMass;
        m_blankScaledByMass = 1;
    }
    const CIntrusionData& blank = pen.GetBlankCurve();
    const auto curveOf = [&](WORD set, DWORD direction) {
        std::vector<CMMPoint> points;
        for (WORD j = 0; j < blank.GetSetPointCount(set); ++j)
            points.emplace_back(blank.GetSetPressure(set, j, pen), blank.GetSetVolume(set, j, pen) * scale);
        if (points.empty())
            points.emplace_back(0.0, 0.0);
        auto curve = std::make_unique<CSplineCurve>();
        curve->Build(points, static_cast<WORD>(points.size()), direction, 0, false, false, kSegments);
        return curve;
    };
    m_blankCurveIntrusion = curveOf(0, 0);
    const bool hasExtrusion = blank.GetMarkerCount() > 1 && blank.GetSetPointCount(1) > 0;
    m_blankCurveExtrusion = hasExtrusion ? curveOf(1, 1) : curveOf(0xFFFF, 1);
}

void CT2PreparedData::ComputeBlankModel() {
    double f = 0;
    if (m_source.conditions != nullptr) {
        const CEquilOptions& equil = m_source.conditions->m_hpEquil;
        const double n = equil.m_interval.GetValue();
        if (!(equil.m_equilType == 1 || n < 6))
            f = std::log10(n / 6.0);
    }
    double c = 0;
    const double penVolume = PenetrometerVolume();
    if (m_assemblyMass != 1 && penVolume != 1) {
        const double m = m_assemblyMass - m_sampleMass - PenetrometerMass();
        if (m > 0 && m_mercuryDensity > 0)
            c = (f * 2.4e-8 + 1.64e-7) * (m / m_mercuryDensity) - (f * 1e-8 + 1.78e-7) * penVolume;
    }
    m_blankModelLinear = f * 2.67e-7 + 1.23e-7 + c;
    m_blankModelQuadratic = f * (-2.78e-12);
}

// A volume that moves against the pressure takes the previous row's volume.
void CT2PreparedData::ApplyMonotony(WORD g, WORD keep) {
    if (g == 0 || keep != 0)
        return;
    const double dv = Col(g, COL_CUMULATIVE_VOLUME) - Col(g - 1, COL_CUMULATIVE_VOLUME);
    const double dp = Col(g, COL_PRESSURE) - Col(g - 1, COL_PRESSURE);
    if (dv * dp < 0)
        SetCol(g, COL_CUMULATIVE_VOLUME, Col(g - 1, COL_CUMULATIVE_VOLUME));
}

void CT2PreparedData::ApplyBlankCorrection(WORD set, WORD kind, WORD keep) {
    if (set >= m_dataSetCount)
        return;
    const WORD begin = SetBegin(set);
    const WORD end = SetEnd(set);
    const bool extrusion = set % 2 == 1;
    for (WORD g = begin; g < end; ++g) {
        const double p = Col(g, COL_PRESSURE);
        if (kind == CORRECTION_CALCULATED) {
            double corr = 0;
            if (g >= m_lowPressureRows) {
                corr = (m_blankModelQuadratic * p + m_blankModelLinear) * p;
                if (extrusion)
                    corr += p >= 1000 ? (1.0 - p / 60000.0) * 0.00885 : p * 8.7e-6;
            }
            SetCol(g, COL_CUMULATIVE_VOLUME, Col(g, COL_CUMULATIVE_VOLUME) - corr);
            ApplyMonotony(g, keep);
        } else if (kind == CORRECTION_BLANK_RUN) {
            CSplineCurve* curve = extrusion ? m_blankCurveExtrusion.get() : m_blankCurveIntrusion.get();
            const double m = curve != nullptr ? curve->Evaluate(p) : 0.0;
            if (m_blankScaledByMass != 0) {
                ApplyMonotony(g, keep);
                SetCol(g, COL_CUMULATIVE_VOLUME, Col(g, COL_CUMULATIVE_VOLUME) - m);
            } else {
                SetCol(g, COL_CUMULATIVE_VOLUME, Col(g, COL_CUMULATIVE_VOLUME) - m);
                ApplyMonotony(g, keep);
            }
        } else if (kind == CORRECTION_NONE) {
            if (g > begin)
                ApplyMonotony(g, keep);
        }
    }
}

void CT2PreparedData::SubtractFirstVolume() {
    if (m_subtractFirstVolume == 0)
        return;
    const double x = m_rows.GetCount() > 0 ? Col(0, COL_CUMULATIVE_VOLUME) : 0.0;
    for (WORD g = 0; g < m_rows.GetCount(); ++g)
        SetCol(g, COL_CUMULATIVE_VOLUME, Col(g, COL_CUMULATIVE_VOLUME) - x);
    m_firstVolume = x;
}

// Column 2 keeps the volume before the correction. The correction is made once: the flag, not
// the content of column 2, says so, because a volume of exactly 0 copied there would not.
void CT2PreparedData::ApplyCompressibilityCorrection() {
    if (m_compressibilityApplied)
        return;
    for (WORD g = 0; g < m_rows.GetCount(); ++g)
        SetCol(g, COL_UNCORRECTED_VOLUME, Col(g, COL_CUMULATIVE_VOLUME));
    m_compressibilityApplied = true;
    const CT2ReportParams* params = m_source.reportParams;
    if (params == nullptr || params->correctCompressibility == 0)
        return;
    double linear = 0;
    double quadratic = 0;
    if (params->compressibilitySource != COMPRESSIBILITY_FROM_FIT) {
        if (m_source.material == nullptr)
            return;
        linear = m_source.material->linearCompressibility.GetValue();
        quadratic = m_source.material->quadraticCompressibility.GetValue();
    } else {
        if (!m_source.compressibilityFit)
            return;
        CQuadraticFit fit;
        fit.status = CQuadraticFit::kStatusPreset;
        if (!m_source.compressibilityFit(*this, fit) || (fit.status & 0xF) < 3)
            return;
        linear = fit.c1;
        quadratic = fit.c2;
    }
    for (WORD g = 0; g < m_rows.GetCount(); ++g) {
        const double p = Col(g, COL_PRESSURE);
        SetCol(g, COL_CUMULATIVE_VOLUME, Col(g, COL_CUMULATIVE_VOLUME) + linear * p + quadratic * p * p);
    }
    ReduceCorrectedDecreases(params->reductionOptionA);
}

namespace {

// The smallest volume step the reports show and export (the total intrusion's unit and
// precision), in the base unit the rows hold. A corrected volume that falls by less than that
// from where it stood shows no fall anywhere: a coefficient a little above the sample's own
// compression moves the flat low-pressure part by millionths, and a coefficient that cancels it
// leaves only the rounding of the single-precision rows.
double ShownVolumeStep() {
    const TFormatter<double>& volume = DIntrusionVol::Formatter();
    const double step = std::pow(10.0, -std::max(0, volume.GetDisplayFormat().precision));
    const double perBase = volume.ToDisplay(1.0) - volume.ToDisplay(0.0);
    return perBase != 0 ? std::fabs(step / perBase) : step;
}

} // namespace

// A measured volume that moves with the pressure and a corrected one that moves against it, by
// more than the reports show from the highest it reached since the measurement last moved
// against the pressure: the correction took more than the measurement added. Those rows get the
// rule the blank correction applies to measured decreases, else their negative increments weigh
// most at the smallest pores and the pore area comes out negative. The warning names the pressure
// the corrected volume falls from.
void CT2PreparedData::ReduceCorrectedDecreases(WORD keep) {
    m_correctionExceedsFrom = 0;
    m_correctionDecreasesKept = keep != 0;
    const double shown = ShownVolumeStep();
    for (WORD s = 0; s < m_dataSetCount; ++s) {
        // Intrusion sets rise with the pressure, extrusion sets fall with it.
        const double direction = s % 2 == 0 ? 1.0 : -1.0;
        const WORD end = SetEnd(s);
        WORD top = SetBegin(s);
        for (WORD g = static_cast<WORD>(SetBegin(s) + 1); g < end; ++g) {
            const double dp = Col(g, COL_PRESSURE) - Col(g - 1, COL_PRESSURE);
            const double measured = Col(g, COL_UNCORRECTED_VOLUME) - Col(g - 1, COL_UNCORRECTED_VOLUME);
            const double corrected = Col(g, COL_CUMULATIVE_VOLUME) - Col(g - 1, COL_CUMULATIVE_VOLUME);
            const double fallen =
                direction * (Col(top, COL_CUMULATIVE_VOLUME) - Col(g, COL_CUMULATIVE_VOLUME));
            if (measured * dp < 0 || fallen < 0) {
                // A measured decrease is no doing of the correction: it starts a new reference.
                top = g;
                continue;
            }
            if (!(corrected * dp < 0) || !(fallen > shown))
                continue;
            if (m_correctionExceedsFrom == 0)
                m_correctionExceedsFrom = Col(top, COL_PRESSURE);
            ApplyMonotony(g, keep);
        }
    }
}

CompressibilityFitter MakeCompressibilityFitter(const CMaterialCompressibilityFit& item) {
    return [item](const CT2PreparedData& data, CQuadraticFit& fit) {
        std::vector<double> pressures;
        std::vector<double> volumes;
        for (WORD j = 0; j < data.GetPointCount(0); ++j) {
            pressures.push_back(data.GetValue(0, j, COL_PRESSURE).GetValue());
            volumes.push_back(data.GetValue(0, j, COL_UNCORRECTED_VOLUME).GetValue());
        }
        CMaterialCompressibilityFit copy = item;
        copy.Fit(static_cast<WORD>(data.GetStatus()), pressures, volumes, fit);
        return true;
    };
}
