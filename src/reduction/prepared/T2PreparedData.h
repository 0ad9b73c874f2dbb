#pragma once
// The reduced form of one porosimetry sample: rows of 27 columns cut into data sets (set 0 the
// first intrusion, set 1 the first extrusion, then alternating) and the summary values every
// report shows. Built from a sample's parts, which builds the point table at once, then reduced
// once by Prepare and read through the accessors. Values are kept in base units (psia, Å, mL/g,
// m²/g).
#include "core/data/DynamicTable.h"
#include "core/units/DHGPoreSize.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/PreparedSource.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "sample/conditions/SampleDescriptors.h"

#include <memory>
#include <utility>
#include <vector>

class CRSGraphCurveData;
class CSplineCurve;
class CT2Sample;

// The rows a tabular report asks for: kind 1 pore diameters, 3 cumulative percentages, any other
// value pressures (base units, percent for kind 3).
struct SIntervalOptions {
    WORD kind = 0;
    std::vector<double> values;
};

// The formatter of a prepared column's values (the pressure formatter for an unknown column).
const TFormatter<double>& PreparedColumnFormatter(int column);

// Status word: bits 0-3 state, bits 4-7 warning code.
enum EPreparedState : DWORD {
    PREPARED_NO_DATA = 1,
    PREPARED_TABLE_BUILT = 2,
    PREPARED_REDUCED_OLD = 4,
    PREPARED_REDUCED = 5,
};

enum EPreparedOrigin : DWORD {
    ORIGIN_COLLECTED = 0,
    ORIGIN_COPIED = 1,
    ORIGIN_FAILED = 2,
};

// (1 - a / b) x 100; 0 when b is 0.
double PorosityPercent(double a, double b);

class CT2PreparedData {
public:
    static constexpr WORD kMaxDataSets = 100;
    // Every curve of the reduction keeps up to this many knots.
    static constexpr WORD kSegments = 2500;
    // Samples per data set of the smoothed distributions.
    static constexpr int kSmoothSamples = 250;

    // The graph (a report item's range) may be null: the whole pressure range.
    CT2PreparedData(const SPreparedSource& source, const SGraphRange* graph);
    // Rows at the interval values, interpolated from reduced prepared data (state 4 or 5); the
    // source's sample and range kind are kept. A source that is not reduced gives state 1, code 3.
    // Prepare then derives the remaining columns.
    CT2PreparedData(const CT2PreparedData& source, const SIntervalOptions& intervals);
    ~CT2PreparedData();
    CT2PreparedData(const CT2PreparedData&) = delete;
    CT2PreparedData& operator=(const CT2PreparedData&) = delete;

    // The whole reduction. The corrections (blank, first volume, mass, compressibility) are
    // applied once however often it runs; the derived columns and values are recomputed from
    // them, so a second call gives the same rows. True when reduced.
    bool Prepare(bool skipComparisons = false);
    void ConfigureFromGraph(const SGraphRange* graph);
    void Reset();
    DWORD BuildPointTable(double a, double b);
    std::pair<double, double> FitAtPressure(WORD pointIndex, const CIntrusionData& table,
                                            double pressure) const;
    void BuildBlankCurves();
    void ComputeBlankModel();
    void ApplyBlankCorrection(WORD set, WORD kind, WORD keep);
    void SubtractFirstVolume();
    void ApplyCompressibilityCorrection();
    // After the correction: where it exceeds the measured volume, and the rows that then move
    // against the pressure held as the report's options say.
    void ReduceCorrectedDecreases(WORD keep);

    void ComputeDiameters(WORD set, bool firstTime);
    void ComputePercentOfTotal(WORD set);
    void ComputeDistributions(WORD set);
    void ComputeSmoothedDistributions(WORD set);
    void ComputeSummary();
    void ComputeThresholdPressure();
    void ComputePorosityAtPressure(WORD set);
    bool ComputeParticleColumns();

    // The reference comparison: three curves over pressure (cumulative percent, volume and area)
    // of one data set of a file, from this object's own rows when the file is its own sample.
    // False when the file gives no reduced data.
    bool BuildReferenceCurves(const CFileSpec& file, CSplineCurve& percent, CSplineCurve& volume,
                              CSplineCurve& area, WORD set);
    // Columns 14-16: the difference from the first reference file of the report parameters.
    void ComputeReferenceDifference(WORD set);
    // Columns 17-19: how far the set lies outside the band of the two spec-limit files.
    void ComputeSpecificationDeviation(WORD set);
    // The rows of the interval constructor; the result is the status word.
    DWORD BuildIntervalTable(const CT2PreparedData& source, const SIntervalOptions& options);

    // x and y of one data set in display units. An extrusion set of a cumulative column starts
    // at the last row of the set before it (the turning point); incremental volume, area and
    // percent of an extrusion set are negated.
    void GetColumnSeries(WORD set, int xColumn, int yColumn, std::vector<double>& x,
                         std::vector<double>& y) const;
    // Empties the curve's x and y columns and fills them from the set: mode 1 only sets 0 and 1,
    // mode 2 every set, anything else nothing. The number of points.
    int FillCurveSeries(CRSGraphCurveData* curve, WORD set, int xColumn, int yColumn, WORD mode) const;

    // Reading; none fails.
    WORD GetDataSetCount() const { return m_dataSetCount; }
    WORD GetPointCount(WORD set) const;
    const CPorosityInfo& GetRow(WORD set, WORD j) const;
    TFormattedNumeric<double> GetValue(WORD set, WORD j, int column) const;
    WORD GetTableRowCount() const { return m_rows.GetCount(); }
    // The rows of all sets, set after set, as they are streamed.
    const TDynamicTable<CPorosityInfo, 0>& GetRows() const { return m_rows; }
    const CPorosityInfo& GetTableRow(WORD i) const;
    // What a user script receives of the table, in one walk of the rows: the first row of each
    // data set, and for every row in table order its pressure, pore diameter and cumulative
    // volume in base units.
    void GetPointLists(std::vector<std::int32_t>& starts, std::vector<double>& pressures,
                       std::vector<double>& diameters, std::vector<double>& volumes) const;
    DWORD GetStatus() const { return m_status; }
    DWORD GetState() const { return m_status & 0xF; }
    DWORD GetWarningCode() const { return (m_status >> 4) & 0xF; }
    DWORD GetOrigin() const { return m_origin; }
    CStr GetStatusMessage() const;
    // Collected points that are not excluded but whose pressure after the mercury head correction
    // is zero or negative (an overfilled stem): the point table leaves them out, since no diameter
    // or area follows from them. The points themselves stay in the sample file.
    WORD GetNonPositivePointCount() const { return m_nonPositivePoints; }
    // The warning a report item lists for them; empty when none was left out.
    CStr GetNonPositivePointsWarning() const;
    // Where the compressibility correction takes away more than the measurement adds, the
    // corrected cumulative volume moves against the pressure: the pressure from which it first
    // does (0 when nowhere). Unless volume decreases are kept, such rows keep the volume before
    // them.
    double GetCorrectionExceedsFrom() const { return m_correctionExceedsFrom; }
    // The warning a report item lists for that; empty when the correction exceeds nothing.
    CStr GetCompressibilityWarning() const;
    DHgDensity GetHgDensity() const { return DHgDensity(m_mercuryDensity); }
    DSampleMass GetSampleMass() const { return DSampleMass(m_sampleMass); }
    DAssemblyMass GetAssemblyMass() const { return DAssemblyMass(m_assemblyMass); }
    const CStr& GetDescription() const { return m_description; }
    const CFileSpec& GetFile() const { return m_source.file; }
    // The sample document the data were built from; null when built from loose parts.
    const CT2Sample* GetSample() const { return m_source.sample; }
    short GetSampleStatus() const { return m_sampleStatus; }
    std::pair<DT2Pressure, DT2Pressure> GetSummaryPressure() const;
    std::pair<DT2Pressure, DSpecificIntVol> GetVolumeMedian() const;
    std::pair<DT2Pressure, DT2PoreArea> GetAreaMedian() const;
    std::pair<DT2ParticleSize, DT2ParticleSize> GetParticleSizeRange() const;
    std::pair<DHGPoreSize, DHGPoreSize> GetPoreSizeRange() const;
    DT2Porosity GetPorosity() const;
    bool IsPorosityOutOfRange() const;
    // bulk, apparent and the porosity; false unless 0 < bulk < apparent.
    bool GetPorosityFromDensities(double& bulk, double& apparent, DT2Porosity& porosity) const;
    double GetBulkVolume() const;
    bool HasNegativeMercuryMass() const;
    // The assembly weighs less than the sample and the empty penetrometer together.
    bool IsAssemblyMassTooSmall() const { return m_assemblyMass < m_sampleMass + PenetrometerMass(); }
    DT2Density GetDensityAt(double pressure) const;
    // y at x on a curve through the set's rows; false (y 0) when the set does not exist.
    bool InterpolateColumn(WORD set, int xColumn, int yColumn, double x, double& y) const;
    double DiameterFromPressure(bool intrusion, double pressure) const;
    // (the material's own pressure is used, pressure).
    std::pair<bool, DT2Pressure> GetThresholdPressure() const;
    bool IsColumnAvailable(int column) const;
    bool HasColumn(int column) const { return IsColumnAvailable(column); }
    // Pressures of the packed-sphere model for a particle-size pair (base unit Å), in the pair's
    // order; the advancing angle when intrusion is set. Both 0 when the model cannot be set up.
    std::pair<DT2Pressure, DT2Pressure>
    GetPressureRangeFromParticleRange(const std::pair<double, double>& sizes, bool intrusion) const;
    const CT2PenetrometerProp* GetPenetrometerProp() const { return m_source.penetrometer; }
    const CT2MaterialProp* GetMaterialProp() const { return m_source.material; }
    const CT2AnalysisCond* GetAnalysisCond() const { return m_source.conditions; }
    const CT2ReportParams* GetReportParams() const { return m_source.reportParams; }
    const CSampleLog* GetSampleLog() const { return m_source.log; }

    double GetTotalIntrusionVolume() const { return m_totalIntrusionVolume; }
    double GetTotalPoreArea() const { return m_totalPoreArea; }
    double GetMedianDiameterByVolume() const { return m_medianDiameterByVolume; }
    double GetMedianDiameterByArea() const { return m_medianDiameterByArea; }
    double GetAverageDiameter4VA() const { return m_averageDiameter4VA; }
    double GetPercentStemUsed() const { return m_percentStemUsed; }
    double GetInitialPressure() const { return m_initialPressure; }
    double GetFinalPressure() const { return m_finalPressure; }
    // The Mayer-Stowe porosity of data set 0 in percent (0 without a particle model).
    DT2Porosity GetPorosityPercent() const { return DT2Porosity(m_mayerStowePorosity * 100.0); }
    // The intrusion breakthrough factor over the extrusion factor of the particle model: the ratio
    // of the two breakthrough pressures at one particle size; 0 without an extrusion set.
    double GetBreakthroughPressureRatio() const {
        return m_mayerStoweFactorExtrusion != 0 ? m_mayerStoweFactorIntrusion / m_mayerStoweFactorExtrusion
                                                : 0.0;
    }
    // What the data were made of, for more prepared data of the same sample.
    const SPreparedSource& GetSource() const { return m_source; }
    double GetHalfIntrusionVolume() const { return m_halfIntrusionVolume; }
    double GetMedianPressureByVolume() const { return m_medianPressureByVolume; }
    double GetHalfPoreArea() const { return m_halfPoreArea; }
    double GetMedianPressureByArea() const { return m_medianPressureByArea; }
    double GetBulkDensity() const { return m_bulkDensity; }
    double GetApparentDensity() const { return m_apparentDensity; }
    double GetRangePressureLow() const { return m_rangePressureLow; }
    double GetRangePressureHigh() const { return m_rangePressureHigh; }
    double GetThresholdPressureValue() const { return m_thresholdPressure; }
    double GetWashburnIntrusion() const { return m_washburnIntrusion; }
    double GetWashburnExtrusion() const { return m_washburnExtrusion; }
    double GetFirstVolume() const { return m_firstVolume; }
    WORD GetLowPressureRows() const { return m_lowPressureRows; }
    double GetBlankModelLinear() const { return m_blankModelLinear; }
    double GetBlankModelQuadratic() const { return m_blankModelQuadratic; }
    bool IsMayerStoweValid() const { return m_mayerStoweValid != 0; }
    double GetMayerStowePorosity() const { return m_mayerStowePorosity; }
    double GetMayerStoweFactorIntrusion() const { return m_mayerStoweFactorIntrusion; }
    double GetMayerStoweFactorExtrusion() const { return m_mayerStoweFactorExtrusion; }
    bool WillSubtractFirstVolume() const { return m_subtractFirstVolume != 0; }
    bool IsCompressibilityApplied() const { return m_compressibilityApplied; }
    WORD GetRangeKind() const { return m_rangeKind; }

    // The material's densities allow the packed-sphere model (0 < bulk < skeletal).
    bool CanModelParticles() const;
    // The mercury contact angle of a set's direction, and the surface tension.
    double GetContactAngle(bool intrusion) const;
    double GetSurfaceTension() const;

private:
    void SetStatus(DWORD state, DWORD code) { m_status = (state & 0xF) | ((code & 0xF) << 4); }
    double Col(WORD g, int c) const { return m_rows[g].Get(c); }
    void SetCol(WORD g, int c, double v) { m_rows[g].Set(c, v); }
    WORD SetBegin(WORD set) const;
    WORD SetEnd(WORD set) const;
    double WashburnOf(WORD set) const;
    double TotalVolumeX() const;
    double MercuryMass() const;
    double PenetrometerMass() const;
    double PenetrometerVolume() const;
    void AppendRow(double pressure, double volume, double minutes);
    void ApplyMonotony(WORD g, WORD keep);
    void RunCorrections();

    SPreparedSource m_source;
    DWORD m_origin = ORIGIN_COLLECTED;
    BYTE m_subtractFirstVolume = 0;
    WORD m_rangeKind = 0;
    double m_particleSizeMin = 10.0;
    double m_particleSizeMax = 50000000.0;
    DWORD m_status = PREPARED_TABLE_BUILT;
    short m_sampleStatus = 0;
    double m_assemblyMass = 0;
    double m_sampleMass = 0;
    CStr m_description;
    TDynamicTable<CPorosityInfo, 0> m_rows;
    double m_firstVolume = 0;
    WORD m_lowPressureRows = 0;
    WORD m_nonPositivePoints = 0;
    WORD m_dataSetCount = 0;
    DWORD m_setStart[kMaxDataSets] = {};
    int m_setCount[kMaxDataSets] = {};
    BYTE m_referenceValid = 0;
    BYTE m_specLimitValid = 0;
    // Summary values 1-17.
    double m_initialPressure = 0;
    double m_finalPressure = 0;
    double m_totalIntrusionVolume = 0;
    double m_totalPoreArea = 0;
    double m_halfIntrusionVolume = 0;
    double m_medianPressureByVolume = 0;
    double m_medianDiameterByVolume = 0;
    double m_halfPoreArea = 0;
    double m_medianPressureByArea = 0;
    double m_medianDiameterByArea = 0;
    double m_averageDiameter4VA = 0;
    double m_bulkDensity = 0;
    double m_apparentDensity = 0;
    double m_percentStemUsed = 0;
    double m_mercuryDensity = 0;
    double m_rangePressureLow = 0.1;
    double m_rangePressureHigh = 61000.0;
    BYTE m_mayerStoweValid = 0;
    double m_mayerStowePorosity = 0;
    double m_mayerStoweFactorIntrusion = 0;
    double m_mayerStoweFactorExtrusion = 0;
    // Summary value 18.
    double m_thresholdPressure = 0;
    double m_washburnIntrusion = 0;
    double m_washburnExtrusion = 0;
    BYTE m_blankScaledByMass = 0;
    std::unique_ptr<CSplineCurve> m_blankCurveIntrusion;
    std::unique_ptr<CSplineCurve> m_blankCurveExtrusion;
    double m_blankModelLinear = 0;
    double m_blankModelQuadratic = 0;
    // The corrections of the collected volumes have been made; Prepare makes them only once.
    bool m_corrected = false;
    bool m_compressibilityApplied = false;
    double m_correctionExceedsFrom = 0;
    bool m_correctionDecreasesKept = false;
    // The reference and spec-limit files reduced for the comparisons of one Prepare (null where a
    // file gave nothing), so that each file is opened once and not once per data set.
    std::vector<std::pair<CStr, std::unique_ptr<CT2PreparedData>>> m_comparisonFiles;
    const CT2PreparedData* ComparisonData(const CFileSpec& file);
    bool IsOwnReducedFile(const CFileSpec& file) const;
};
