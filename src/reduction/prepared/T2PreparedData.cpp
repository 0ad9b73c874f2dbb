// Construction, the status, the order of the reduction steps and the read-only accessors of the
// prepared data. The point table and corrections, and the derived columns, have files of their own.
#include "reduction/prepared/T2PreparedData.h"

#include "reduction/prepared/PreparedStrings.h"
#include "reportsys/numeric/SplineCurve.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportParams.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cmath>

// With a = 1.5 and b = 2 the result is 25. A zero b gives 0 instead of a division by zero, and an
// a larger than b gives a negative percentage.
double PorosityPercent(double a, double b) {
    if (b == 0)
        return 0;
    return (1.0 - a / b) * 100.0;
}

// Takes plain pointers to the subsets but copies the masses, the mercury density and the
// description, so a later change to those values in the sample does not reach a source already
// made. Status, file, sample and compressibility fit keep their defaults; the overload for a whole
// sample fills them in.
SPreparedSource MakePreparedSource(const CT2CollectedData& collected, const CT2SampleInfo& info,
                                   const CT2AnalysisCond& conditions, const CT2ReportParams& params) {
    SPreparedSource source;
    source.points = &collected.GetIntrusionData();
    source.lowPressurePointCount = collected.GetLowPressurePointCount();
    source.penetrometer = collected.GetPenetrometerProp().get();
    source.conditions = &conditions;
    source.mercuryDensity =
        conditions.m_mercury
            ->GetMercuryDensity(collected.IsTemperatureRecorded(), collected.GetMercuryTemperature())
            .GetValue();
    source.material = info.GetMaterialProp().get();
    source.reportParams = &params;
    source.log = info.GetSampleLog().get();
    source.sampleMass = info.GetSampleMassValue().GetValue();
    source.assemblyMass = info.GetAssemblyMass().GetValue();
    source.description = info.GetText();
    return source;
}

// Builds the point table only; the reduction waits for Prepare. The origin is set before
// ConfigureFromGraph because that call may replace it with ORIGIN_FAILED, and the masses survive
// its Reset, which does not touch them.
CT2PreparedData::CT2PreparedData(const SPreparedSource& source, const SGraphRange* graph) : m_source(source) {
    m_origin = ORIGIN_COLLECTED;
    SetStatus(PREPARED_TABLE_BUILT, 0);
    m_sampleStatus = source.sampleStatus;
    m_sampleMass = source.sampleMass;
    m_assemblyMass = source.assemblyMass;
    m_description = source.description;
    ConfigureFromGraph(graph);
}

CT2PreparedData::~CT2PreparedData() = default;

// Runs the reduction in a fixed order, finishing each step for all data sets before the next one
// starts: corrections, diameters, percentages, distributions, summary, comparisons, particle
// columns. It may be called again: the corrections are then skipped, while the later steps are
// computed anew from the corrected volumes. The result is true only if the status ends in one of
// the two reduced states.
bool CT2PreparedData::Prepare(bool skipComparisons) {
    if (m_origin == ORIGIN_COLLECTED && !m_corrected)
        RunCorrections();
    // Despite its name this follows the origin and not the number of calls, so a repeated Prepare
    // passes true again while the origin is still ORIGIN_COLLECTED.
    const bool firstTime = m_origin == ORIGIN_COLLECTED;
    for (WORD s = 0; s < m_dataSetCount; ++s)
        ComputeDiameters(s, firstTime);
    for (WORD s = 0; s < m_dataSetCount; ++s)
        ComputePercentOfTotal(s);
    // Read at each call, so a changed report option takes effect at the next Prepare. Without
    // report parameters the plain distributions are computed.
    const bool smoothed = m_source.reportParams != nullptr && m_source.reportParams->reductionOptionB != 0;
    for (WORD s = 0; s < m_dataSetCount; ++s) {
        if (smoothed)
            ComputeSmoothedDistributions(s);
        else
            ComputeDistributions(s);
    }
    ComputeSummary();
    // When skipped, the difference columns, the threshold pressure and the porosity at pressure
    // keep what they held before; the threshold is 0 after a Reset.
    if (!skipComparisons) {
        for (WORD s = 0; s < m_dataSetCount; ++s) {
            ComputeReferenceDifference(s);
            ComputeSpecificationDeviation(s);
        }
        // Emptied after the loop, so that what the comparisons keep here can serve all the sets
        // and does not stay into the next Prepare.
        m_comparisonFiles.clear();
        ComputeThresholdPressure();
        for (WORD s = 0; s < m_dataSetCount; ++s)
            ComputePorosityAtPressure(s);
    }
    m_mayerStoweValid = ComputeParticleColumns() ? 1 : 0;
    return GetState() == PREPARED_REDUCED_OLD || GetState() == PREPARED_REDUCED;
}

// The corrections change the collected volumes themselves, so they are made once: a second
// Prepare would otherwise subtract the blank and divide by the mass again.
void CT2PreparedData::RunCorrections() {
    // The curves or the model of the blank must be ready before ApplyBlankCorrection runs on the
    // first set. Without a penetrometer the kind is CORRECTION_NONE, but the sets still go through
    // that call.
    const WORD kind = m_source.penetrometer != nullptr ? m_source.penetrometer->m_correctionType
                                                       : static_cast<WORD>(CORRECTION_NONE);
    if (kind == CORRECTION_BLANK_RUN)
        BuildBlankCurves();
    else if (kind == CORRECTION_CALCULATED)
        ComputeBlankModel();
    const WORD keep = m_source.reportParams != nullptr ? m_source.reportParams->reductionOptionA : 0;
    for (WORD s = 0; s < m_dataSetCount; ++s)
        ApplyBlankCorrection(s, kind, keep);
    m_blankCurveIntrusion.reset();
    m_blankCurveExtrusion.reset();
    // The first volume is taken off while the volumes are still those of the whole sample, because
    // GetDensityAt uses m_firstVolume without multiplying it by the mass.
    SubtractFirstVolume();
    // From here on the volumes are per gram: 0.5 mL for a 2 g sample becomes 0.25 mL/g. Going
    // through the rows and not the sets divides each row once, even if sets shared rows. Without a
    // positive mass the volumes stay totals.
    if (m_sampleMass > 0) {
        for (WORD g = 0; g < m_rows.GetCount(); ++g)
            SetCol(g, COL_CUMULATIVE_VOLUME, Col(g, COL_CUMULATIVE_VOLUME) / m_sampleMass);
    }
    SetStatus(PREPARED_REDUCED, 0);
    // Set before the compressibility correction, which comes last and so works on volumes that are
    // blank-corrected, shifted and, given a mass, per gram. A Prepare called from within it would
    // not repeat the corrections.
    m_corrected = true;
    ApplyCompressibilityCorrection();
}

// Returns the results to zero and the ranges to the full limits of their formatters. The rows, the
// origin, the status and the masses are left alone, so the caller has to deal with those.
void CT2PreparedData::Reset() {
    m_firstVolume = 0;
    m_lowPressureRows = 0;
    m_nonPositivePoints = 0;
    m_dataSetCount = 0;
    m_referenceValid = m_specLimitValid = m_subtractFirstVolume = m_blankScaledByMass = m_mayerStoweValid = 0;
    m_particleSizeMin = DT2ParticleSize::Formatter().GetMinimum();
    m_particleSizeMax = DT2ParticleSize::Formatter().GetMaximum();
    m_blankModelLinear = m_blankModelQuadratic = 0;
    m_mayerStowePorosity = m_mayerStoweFactorIntrusion = m_mayerStoweFactorExtrusion = 0;
    std::fill(std::begin(m_setStart), std::end(m_setStart), 0u);
    std::fill(std::begin(m_setCount), std::end(m_setCount), 0);
    m_initialPressure = m_finalPressure = m_totalIntrusionVolume = m_totalPoreArea = 0;
    m_halfIntrusionVolume = m_medianPressureByVolume = m_medianDiameterByVolume = 0;
    m_halfPoreArea = m_medianPressureByArea = m_medianDiameterByArea = m_averageDiameter4VA = 0;
    m_bulkDensity = m_apparentDensity = m_percentStemUsed = m_mercuryDensity = m_thresholdPressure = 0;
    m_rangePressureLow = DT2Pressure::Formatter().GetMinimum();
    m_rangePressureHigh = DT2Pressure::Formatter().GetMaximum();
    // The Washburn factor is the product of pressure and pore diameter, so dividing it by either
    // one gives the other. ConfigureFromGraph needs it to convert pore sizes, which is why Reset
    // must run first. Without conditions it is 0, and so are the diameters derived from it.
    m_washburnIntrusion = m_source.conditions != nullptr ? m_source.conditions->GetWashburnFactor(true) : 0.0;
    m_washburnExtrusion =
        m_source.conditions != nullptr ? m_source.conditions->GetWashburnFactor(false) : 0.0;
}

// Checks the parts, notes the initial pressure and the stem use, turns the requested range into
// pressures and has the table built over them.
void CT2PreparedData::ConfigureFromGraph(const SGraphRange* graph) {
    Reset();
    const CIntrusionData* points = m_source.points;
    // The penetrometer is as necessary as the points, since reading a pressure or a volume from
    // them takes it as an argument.
    if (points == nullptr || m_source.penetrometer == nullptr || points->GetPointCount() == 0) {
        m_rows.RemoveAll();
        SetStatus(PREPARED_NO_DATA, 2);
        m_origin = ORIGIN_FAILED;
        return;
    }
    const CT2PenetrometerProp& pen = *m_source.penetrometer;
    // The first point the point table can use: one whose corrected pressure is not positive
    // gives no row, so it is not the start of the measurement either.
    for (WORD i = 0; i < points->GetPointCount(); ++i) {
        const double p = points->GetPressure(i, pen);
        if (p > 0) {
            m_initialPressure = p;
            break;
        }
    }
    m_mercuryDensity = m_source.mercuryDensity;
    // Uses the volumes as collected, before any correction. A largest volume of 0.3 mL in a stem
    // of 0.4 mL gives 75 percent; a zero stem volume leaves the 0 set by Reset.
    const double stem = pen.m_stemVolume.GetValue();
    if (stem != 0) {
        double largest = 0;
        for (WORD i = 0; i < points->GetPointCount(); ++i)
            largest = std::max(largest, points->GetVolume(i, pen));
        m_percentStemUsed = largest * 100.0 / stem;
    }
    double a = DT2Pressure::Formatter().GetMinimum();
    double b = DT2Pressure::Formatter().GetMaximum();
    if (graph != nullptr) {
        // Kept even when a particle range cannot be converted below and the default pressures are
        // used.
        m_rangeKind = graph->kind;
        if (graph->kind == 0) {
            a = graph->pressure[0];
            b = graph->pressure[1];
        } else if (graph->kind == 1) {
            // Pressure and size are inversely related, so the ends change places: with a factor of
            // 200, sizes 4 and 100 give the pressures 200 / 100 = 2 and 200 / 4 = 50. A size of 0
            // gives the pressure 0 instead of a division by zero.
            const double d1 = graph->poreSize[0];
            const double d2 = graph->poreSize[1];
            a = d2 != 0 ? m_washburnIntrusion / d2 : 0.0;
            b = d1 != 0 ? m_washburnIntrusion / d1 : 0.0;
        } else if (graph->kind == 2 && m_source.material != nullptr && m_source.material->hasDensities != 0 &&
                   CanModelParticles()) {
            // Densities the model refuses would give no pressures: the default range stays.
            const std::pair<double, double> sizes(graph->particleSize[0], graph->particleSize[1]);
            const auto pressures = GetPressureRangeFromParticleRange(sizes, false);
            a = pressures.first.GetValue();
            b = pressures.second.GetValue();
            m_particleSizeMin = sizes.first;
            m_particleSizeMax = sizes.second;
        }
    }
    m_status = BuildPointTable(a, b);
    // Only the low four bits hold the state, so a table built with a warning in the higher bits
    // still counts as built.
    if ((m_status & 0xF) != PREPARED_TABLE_BUILT)
        m_origin = ORIGIN_FAILED;
}

// Code 1 is the one message that is filled in, with the file's path. Codes without a text here, 0
// among them, give an empty string.
CStr CT2PreparedData::GetStatusMessage() const {
    switch (GetWarningCode()) {
    case 1:
        return CStr(FormatFromResource(kIdsPreparedNoTable) % m_source.file.GetDisplayPath());
    case 2:
        return CStr(static_cast<UINT>(kIdsPreparedNoPoints));
    case 3:
        return CStr(static_cast<UINT>(kIdsPreparedSourceNotReduced));
    case 4:
        return CStr(static_cast<UINT>(kIdsPreparedWarning4));
    case 5:
        return CStr(static_cast<UINT>(kIdsPreparedNoIntervals));
    case 6:
        return CStr(static_cast<UINT>(kIdsPreparedWarning6));
    case 7:
        return CStr(static_cast<UINT>(kIdsPreparedIntervalsReversed));
    case 8:
        return CStr(static_cast<UINT>(kIdsPreparedIntervalsShort));
    default:
        return CStr();
    }
}

CStr CT2PreparedData::GetNonPositivePointsWarning() const {
    if (m_nonPositivePoints == 0)
        return CStr();
    return CStr(FormatFromResource(kIdsPreparedNonPositivePoints) % m_nonPositivePoints);
}

// A pressure of 0 stands for a correction that did not exceed the volumes, and gives no text.
CStr CT2PreparedData::GetCompressibilityWarning() const {
    if (m_correctionExceedsFrom == 0)
        return CStr();
    const UINT id =
        m_correctionDecreasesKept ? kIdsPreparedCorrectionExceedsKept : kIdsPreparedCorrectionExceeds;
    return CStr(FormatFromResource(id) % DT2Pressure::TextWithUnits(m_correctionExceedsFrom));
}

// The row index is in the low 16 bits of the stored start. An unknown set begins and ends at 0, so
// a loop from SetBegin to SetEnd does nothing for it.
WORD CT2PreparedData::SetBegin(WORD set) const {
    return set < m_dataSetCount ? static_cast<WORD>(m_setStart[set] & 0xFFFF) : 0;
}

// One past the last row: a set that starts at row 10 with 5 points ends at 15.
WORD CT2PreparedData::SetEnd(WORD set) const {
    return set < m_dataSetCount ? static_cast<WORD>(SetBegin(set) + m_setCount[set]) : 0;
}

WORD CT2PreparedData::GetPointCount(WORD set) const {
    return set < m_dataSetCount ? static_cast<WORD>(m_setCount[set]) : 0;
}

namespace {
// A static row, so that GetRow can return a reference that stays valid when the asked row does not
// exist.
const CPorosityInfo& ZeroRow() {
    static const CPorosityInfo row;
    return row;
}
} // namespace

// Here j counts from the start of the set: in a set that starts at row 12, j = 3 is table row 15.
// The second check covers a set whose count reaches beyond the table. GetTableRow takes the index
// in the whole table instead.
const CPorosityInfo& CT2PreparedData::GetRow(WORD set, WORD j) const {
    if (set >= m_dataSetCount || j >= m_setCount[set])
        return ZeroRow();
    const WORD g = static_cast<WORD>(SetBegin(set) + j);
    return g < m_rows.GetCount() ? m_rows[g] : ZeroRow();
}

const CPorosityInfo& CT2PreparedData::GetTableRow(WORD i) const {
    return i < m_rows.GetCount() ? m_rows[i] : m_rows.GetDefault();
}

// The last three lists run in parallel over the whole table, and starts holds for each set the
// index of its first entry in them. Earlier contents of the four lists are dropped.
void CT2PreparedData::GetPointLists(std::vector<std::int32_t>& starts, std::vector<double>& pressures,
                                    std::vector<double>& diameters, std::vector<double>& volumes) const {
    starts.clear();
    pressures.clear();
    diameters.clear();
    volumes.clear();
    for (WORD set = 0; set < m_dataSetCount; ++set)
        starts.push_back(static_cast<std::int32_t>(SetBegin(set)));
    const WORD rows = m_rows.GetCount();
    pressures.reserve(rows);
    diameters.reserve(rows);
    volumes.reserve(rows);
    for (WORD i = 0; i < rows; ++i) {
        const CPorosityInfo& row = m_rows[i];
        pressures.push_back(row.Get(COL_PRESSURE));
        diameters.push_back(row.Get(COL_PORE_DIAMETER));
        volumes.push_back(row.Get(COL_CUMULATIVE_VOLUME));
    }
}

// Decides the units and number format in which GetValue hands out a column, so a new column needs
// its case here. An unlisted column gets the pressure formatter, as a reference must be returned
// in any case.
const TFormatter<double>& PreparedColumnFormatter(int column) {
    switch (column) {
    case COL_PRESSURE:
        return DT2Pressure::Formatter();
    case COL_CUMULATIVE_VOLUME:
    case COL_UNCORRECTED_VOLUME:
    case COL_INCREMENTAL_VOLUME:
    case COL_REFERENCE_DIFFERENCE_VOLUME:
    case COL_SPEC_LIMIT_DEVIATION_VOLUME:
        return DT2PoreVolume::Formatter();
    case COL_PORE_DIAMETER:
    case COL_MEAN_DIAMETER:
        return DHGPoreSize::Formatter();
    case COL_DIFFERENTIAL_VOLUME:
        return DT2DiffPoreVolume::Formatter();
    case COL_LOG_DIFFERENTIAL_VOLUME:
        return DT2LogDiffPoreVolume::Formatter();
    case COL_CUMULATIVE_AREA:
    case COL_INCREMENTAL_AREA:
    case COL_DIFFERENTIAL_AREA:
    case COL_REFERENCE_DIFFERENCE_AREA:
    case COL_SPEC_LIMIT_DEVIATION_AREA:
        return DT2PoreArea::Formatter();
    case COL_CUMULATIVE_PERCENT:
    case COL_INCREMENTAL_PERCENT:
    case COL_DIFFERENTIAL_PERCENT:
    case COL_REFERENCE_DIFFERENCE_PERCENT:
    case COL_SPEC_LIMIT_DEVIATION_PERCENT:
    case COL_VOID_REMAINING_PERCENT:
    case COL_POROSITY_AT_PRESSURE:
        return DPercent::Formatter();
    case COL_PARTICLE_DIAMETER:
        return DT2ParticleSize::Formatter();
    case COL_DENSITY_AT_PRESSURE:
        return DT2Density::Formatter();
    case COL_CUMULATIVE_NUMBER_PERCENT:
    case COL_INCREMENTAL_NUMBER_PERCENT:
        return DPoreNumberPercent::Formatter();
    case COL_ELAPSED_MINUTES:
        return DElapsedMinutes::Formatter();
    default:
        return DT2Pressure::Formatter();
    }
}

// The column is checked before the row is read. A column out of range gives 0 under the pressure
// formatter, and a missing set or row gives the value of the default row.
TFormattedNumeric<double> CT2PreparedData::GetValue(WORD set, WORD j, int column) const {
    TFormattedNumeric<double> value(PreparedColumnFormatter(column));
    if (column < 0 || column >= POROSITY_COLUMN_COUNT) {
        value.SetValue(0);
        return value;
    }
    value.SetValue(GetRow(set, j).Get(column));
    return value;
}

std::pair<DT2Pressure, DT2Pressure> CT2PreparedData::GetSummaryPressure() const {
    std::pair<DT2Pressure, DT2Pressure> range;
    range.first.SetValue(m_rangePressureLow);
    range.second.SetValue(m_rangePressureHigh);
    return range;
}

std::pair<DT2Pressure, DSpecificIntVol> CT2PreparedData::GetVolumeMedian() const {
    std::pair<DT2Pressure, DSpecificIntVol> median;
    median.first.SetValue(m_medianPressureByVolume);
    median.second.SetValue(m_halfIntrusionVolume);
    return median;
}

std::pair<DT2Pressure, DT2PoreArea> CT2PreparedData::GetAreaMedian() const {
    std::pair<DT2Pressure, DT2PoreArea> median;
    median.first.SetValue(m_medianPressureByArea);
    median.second.SetValue(m_halfPoreArea);
    return median;
}

std::pair<DT2ParticleSize, DT2ParticleSize> CT2PreparedData::GetParticleSizeRange() const {
    return {DT2ParticleSize(m_particleSizeMin), DT2ParticleSize(m_particleSizeMax)};
}

// The high pressure gives the first size and the low one the second: with a factor of 200,
// pressures 2 to 50 become sizes 4 to 100. This reverses the conversion in ConfigureFromGraph and
// uses the intrusion factor throughout.
std::pair<DHGPoreSize, DHGPoreSize> CT2PreparedData::GetPoreSizeRange() const {
    std::pair<DHGPoreSize, DHGPoreSize> range;
    range.first.SetValue(m_rangePressureHigh != 0 ? m_washburnIntrusion / m_rangePressureHigh : 0.0);
    range.second.SetValue(m_rangePressureLow != 0 ? m_washburnIntrusion / m_rangePressureLow : 0.0);
    return range;
}

DT2Porosity CT2PreparedData::GetPorosity() const {
    DT2Porosity porosity;
    porosity.SetValue(m_apparentDensity != 0 ? (1.0 - m_bulkDensity / m_apparentDensity) * 100.0 : 0.0);
    return porosity;
}

bool CT2PreparedData::IsPorosityOutOfRange() const {
    const double porosity = GetPorosity().GetValue();
    return porosity <= 0 || porosity >= 100;
}

// Densities entered with the material replace both measured ones together, so the two kinds are
// not mixed. Densities of 1.2 and 2.0 give 40 percent. On false the three output arguments are
// left unchanged.
bool CT2PreparedData::GetPorosityFromDensities(double& bulk, double& apparent, DT2Porosity& porosity) const {
    const CT2MaterialProp* material = m_source.material;
    double b = m_bulkDensity;
    double a = m_apparentDensity;
    if (material != nullptr && material->hasDensities != 0) {
        b = material->firstDensity.GetValue();
        a = material->secondDensity.GetValue();
    }
    // Written as a negation so that a density that is not a number is refused too.
    if (!(a > 0 && b > 0 && b < a))
        return false;
    bulk = b;
    apparent = a;
    porosity.SetValue((1.0 - b / a) * 100.0);
    return true;
}

double CT2PreparedData::PenetrometerMass() const {
    return m_source.penetrometer != nullptr ? m_source.penetrometer->m_assemblyMass.GetValue() : 0.0;
}

double CT2PreparedData::PenetrometerVolume() const {
    return m_source.penetrometer != nullptr ? m_source.penetrometer->m_penVolume.GetValue() : 0.0;
}

// What remains of the filled assembly: 148 g less a 2 g sample and a 65 g penetrometer leaves 81 g
// of mercury.
double CT2PreparedData::MercuryMass() const {
    return m_assemblyMass - m_sampleMass - PenetrometerMass();
}

// The space in the penetrometer that the mercury does not fill: 81 g at 13.5 g/mL takes 6 mL, so a
// 7 mL penetrometer leaves 1 mL. The result is 0 without a positive density or with a negative
// mercury mass; HasNegativeMercuryMass tells the second case apart.
double CT2PreparedData::GetBulkVolume() const {
    const double mercuryMass = MercuryMass();
    if (!(m_mercuryDensity > 0) || mercuryMass < 0)
        return 0;
    return PenetrometerVolume() - mercuryMass / m_mercuryDensity;
}

bool CT2PreparedData::HasNegativeMercuryMass() const {
    return MercuryMass() < 0;
}

DT2Density CT2PreparedData::GetDensityAt(double pressure) const {
    DT2Density density;
    density.SetValue(0);
    double volume = 0;
    if (!InterpolateColumn(0, COL_PRESSURE, COL_CUMULATIVE_VOLUME, pressure, volume))
        volume = 0;
    const double bulk = GetBulkVolume();
    const double b = bulk - m_sampleMass * volume - m_firstVolume;
    if (bulk > 0 && b > 0)
        density.SetValue(m_sampleMass / b);
    return density;
}

double CT2PreparedData::DiameterFromPressure(bool intrusion, double pressure) const {
    if (pressure == 0)
        return 0;
    return (intrusion ? m_washburnIntrusion : m_washburnExtrusion) / pressure;
}

// The flag tells where the pressure comes from: true for one entered with the material, which
// takes precedence, and false for the computed one, which is 0 until a Prepare that includes the
// comparisons.
std::pair<bool, DT2Pressure> CT2PreparedData::GetThresholdPressure() const {
    std::pair<bool, DT2Pressure> result;
    const CT2MaterialProp* material = m_source.material;
    if (material != nullptr && material->hasPressure != 0) {
        result.first = true;
        result.second.SetValue(material->pressure.GetValue());
        return result;
    }
    result.first = false;
    result.second.SetValue(m_thresholdPressure);
    return result;
}

// Relies on the percent, volume and area columns of each comparison being neighbours in the column
// enumeration. Other numbers give true, even those outside the table, so this does not replace a
// bounds check.
bool CT2PreparedData::IsColumnAvailable(int column) const {
    if (column >= COL_REFERENCE_DIFFERENCE_PERCENT && column <= COL_REFERENCE_DIFFERENCE_AREA)
        return m_referenceValid != 0;
    if (column >= COL_SPEC_LIMIT_DEVIATION_PERCENT && column <= COL_SPEC_LIMIT_DEVIATION_AREA)
        return m_specLimitValid != 0;
    return true;
}

// Mercury advances during intrusion and recedes during extrusion, so each branch has its own
// angle. Without mercury properties the angle is 0, as is the surface tension below.
double CT2PreparedData::GetContactAngle(bool intrusion) const {
    if (m_source.conditions == nullptr || !m_source.conditions->m_mercury)
        return 0;
    const CMercuryProperties& mercury = *m_source.conditions->m_mercury;
    return (intrusion ? mercury.m_advancingAngle : mercury.m_recedingAngle).GetValue();
}

double CT2PreparedData::GetSurfaceTension() const {
    if (m_source.conditions == nullptr || !m_source.conditions->m_mercury)
        return 0;
    return m_source.conditions->m_mercury->m_surfaceTension.GetValue();
}
