#pragma once
// The summary page of a porosimetry sample: the physical properties (total intrusion volume and
// pore area, median and average pore diameters, bulk and apparent density, porosity), the results
// of the model items (pore structure, fractal dimension, Mayer-Stowe, material compressibility),
// an optional graph and interval tables, a peak table of the pore-size distribution and up to four
// pass/fail tests against the lab's limits. The results are also what statistical process control
// and the user-defined report scripts read; they are recomputed by Calculate and never stored.
#include "core/numeric/NumArray.h"
#include "core/units/DHGPoreSize.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/summary/HGSummaryPassFail.h"
#include "hgreports/summary/HgPeakTable.h"
#include "hgreports/summary/SummaryDescriptors.h"
#include "hgreports/summary/SummarySections.h"
#include "hgreports/table/PorosimetryTable.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "sample/conditions/SampleDescriptors.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class CFractalDimension;
class CHgReportListBase;
class CMaterialCompressibility;
class CMayerStoweReport;
class CPoreStructureReport;
class CSummaryTableBuilder;
struct SPreparedSource;

// One named set of results handed to a report script.
struct SResultSet {
    std::string name;
    std::map<std::string, double> values;
    std::string label;
    std::vector<double> x;
    std::vector<double> y;
};

// What Calculate computes: everything, or (for the refresh of an interactive graph editor) the
// physical properties alone.
enum class ESummaryScope { All, PhysicalPropertiesOnly };

class CPorosimetrySummary : public CT2Report {
public:
    static constexpr BYTE kVersion = 10;
    static constexpr std::size_t kTests = 4;
    static constexpr std::size_t kIntervalTables = 3;
    static constexpr WORD kGraphNumber = 10;

    CPorosimetrySummary();
    CPorosimetrySummary(const CPorosimetrySummary&) = delete;
    CPorosimetrySummary& operator=(const CPorosimetrySummary&) = delete;
    ~CPorosimetrySummary() override;

    void Reset() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }
    CStr GetClassName() const override { return CStr(u"CPorosimetrySummary"); }

    bool HasGraphData() const override { return true; }
    bool HasEditor() const override { return true; }
    int GetOutputCount() const override { return 1; }

    using CT2Report::Calculate;
    // The report list of the sample the data were prepared from gives the model items.
    bool OnCalculate(CT2PreparedData& data) override;
    bool OnCalculateForReport(CT2Sample& sample, CT2PreparedData& data) override;
    // The physical properties from data, then the model results from the report list of the
    // sample (the data's own sample when none is given): false, with error 3070, when the list
    // lacks the pore-structure, Mayer-Stowe or fractal item. force computes every model value
    // whatever the flags ask; so does an enabled user-defined report item. Starts with an empty
    // error list, as every calculation does.
    bool Calculate(CT2Sample* sample, CT2PreparedData& data, bool force,
                   ESummaryScope scope = ESummaryScope::All);
    // The model calculation once the physical properties are set: copies of the list's model
    // items run on data of source reduced over each item's range.
    bool CalculateModels(const CHgReportListBase* list, const SPreparedSource& source, bool force);

    bool NeedsFractalDimension() const;
    bool NeedsMayerStowe() const;
    bool NeedsPoreStructure() const;

    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    void AddPhysicalPropertyRows(const CT2PreparedData& data, CSummaryTableBuilder& table, bool force) const;
    CReportDataItemBase* AddPeakTable(const CT2PreparedData& data, CReportTypeData* reportType,
                                      CReportModel* model, CReportDataItemBase* anchor) const;
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;
    bool Edit(CContainer* container) override;
    // Settings 2 to 5 on; the density rows and porosity follow the flag; with the flag the bulk
    // density is taken at 0.5 psia and the apparent density at the top of the pressure range.
    void SetStandardRows(bool densityRows);
    void ApplyPreset(int value) override { SetStandardRows(value != 0); }

    // The 21 results a script receives, in base units, as last calculated.
    void GetResultList(SResultSet& set) const;

    // The value a pass/fail test of the variable compares; data gives the percent of stem used.
    double GetTestValue(int variable, const CT2PreparedData& data) const;

    // Point lists of the user's ranges over the values x (pore sizes or pore volumes), each index
    // the interval that ends at a point inside the range.
    static std::vector<CIntArray> MapSizeRangesToPoints(const std::vector<double>& sizes,
                                                        const std::vector<double>& starts,
                                                        const std::vector<double>& ends);
    static std::vector<CIntArray> MapVolumeRangesToPoints(const std::vector<double>& volumes,
                                                          const std::vector<double>& starts,
                                                          const std::vector<double>& ends);

    // Settings.
    std::array<CHGSummaryPassFail, kTests> tests;
    WORD showTotalVolume = 1;
    WORD showPoreArea = 1;
    WORD showMedians = 1;
    WORD showAverage = 1;
    WORD showBulkDensity = 1;
    DT2Pressure bulkDensityPressure;
    WORD showApparentDensity = 1;
    DT2Pressure apparentDensityPressure;
    WORD showPorosity = 1;
    std::array<WORD, 2> reserved{};
    CHGSummaryPercentiles percentiles;
    WORD showGraph = 0;
    std::array<WORD, kIntervalTables> showIntervalTable{};
    WORD showPeakTable = 0;
    CPoreStructSummary poreStructRows;
    CPhyPropSummary phyPropRows;
    CHgPeakTable peakTable;
    CPorosimetryGraph graph;
    std::array<CHGSummaryPorosimetryTable, kIntervalTables> intervalTables;

    // Results.
    DIntrusionVol totalIntrusionVolume;                 // R1
    DT2PoreArea totalPoreArea;                          // R2
    DT2Density bulkDensity;                             // R3
    DT2Pressure bulkPressureUsed;                       // R4
    DT2Density apparentDensity;                         // R5
    DT2Pressure apparentPressureUsed;                   // R6
    DHGPoreSize medianDiameterByVolume;                 // R7
    DHGPoreSize medianDiameterByArea;                   // R8
    DHGPoreSize averageDiameter4VA;                     // R9
    DT2Porosity porosity;                               // R10
    DT2Pressure pressureRangeMin;                       // R11
    DT2Pressure pressureRangeMax;                       // R12
    DHGPoreSize poreRangeMin;                           // R13
    DHGPoreSize poreRangeMax;                           // R14
    double fractalDimension1 = 0;                       // R15
    double fractalDimension2 = 0;                       // R16
    DT2Porosity msPorosity;                             // R17
    DBreakthroughPressRatio breakthroughRatio;          // R18
    DLinearCompressibility linearCompressibility;       // R19
    DQuadraticCompressibility quadraticCompressibility; // R20
    DT2Pressure poreStructPressureMin;                  // R21
    DT2Pressure poreStructPressureMax;                  // R22
    DT2Pressure thresholdPressure;                      // R23
    DHGPoreSize thresholdDiameter;                      // R24
    DPermeability permeability;                         // R25
    DPermConstant permeabilityConstant;                 // R26
    DCondFormationFact formationFactor;                 // R27
    DTortFactor tortuosityFactor;                       // R28
    DTortuosity tortuosity;                             // R29
    BYTE thresholdEntered = 0;                          // R30
    BYTE factorEntered = 0;                             // R31

    // Read from stored summaries of versions 2 to 9 only; the report list hands them to the
    // pore-structure item of an old list.
    DPoreShapeExp legacyPoreShapeExponent;
    DPermConstant legacyPermeabilityConstant;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    bool CalculateValues(CT2Sample* sample, CT2PreparedData& data, bool force, ESummaryScope scope);
    void ResetResults();
    void CalculateFractalDimensions(const CFractalDimension& item, const SPreparedSource& source);
    void CalculateMayerStowe(const CMayerStoweReport& item, const SPreparedSource& source);
    void CalculateCompressibility(const CMaterialCompressibility& item, const SPreparedSource& source);
    void CalculatePoreStructure(const CPoreStructureReport& item, const SPreparedSource& source);
    bool AnyPhysicalRow() const;
    bool AnyTestEnabled() const;
    bool TestUses(int first, int last) const;
    CReportDataItemBase* AddTitle(CReportTypeData* reportType, CReportDataItemBase* anchor) const;
    void AddAreaMedianLine(const CT2PreparedData& data, CSummaryTableBuilder& table) const;
    CReportDataItemBase* AddPoreStructureTable(const CT2PreparedData& data, CReportTypeData* reportType,
                                               CReportModel* model, CReportDataItemBase* anchor) const;
    CReportDataItemBase* AddMayerStoweTable(const CT2PreparedData& data, CReportTypeData* reportType,
                                            CReportModel* model, CReportDataItemBase* anchor) const;
    CReportDataItemBase* AddPassFailTable(const CT2PreparedData& data, CReportTypeData* reportType,
                                          CReportModel* model, CReportDataItemBase* anchor) const;
    bool ReadLegacyInlineFlags(std::istream& is, BYTE version);
};

// Installs the summary at position 0 of every new report list, and the copy of an old list's
// pore-structure settings. What the report items' registration calls at start-up.
void RegisterPorosimetrySummary();
