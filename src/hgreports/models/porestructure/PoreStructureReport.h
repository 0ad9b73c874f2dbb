#pragma once
// The pore-structure item of the porosimetry report lists: permeability and formation factor by
// the Katz-Thompson method, tortuosity factor and tortuosity, written as a result table with a
// graph of the intrusion curve (threshold pressure marked) or a table of its points. The summary
// copies the item and reads its results.
#include "core/units/DHGPoreSize.h"
#include "hgreports/models/ModelReport.h"
#include "hgreports/models/porestructure/PoreStructureModel.h"
#include "hgreports/summary/SummaryDescriptors.h"
#include "link/DT2Pressure.h"

class CReportGraphData;
class CSummaryTableBuilder;

class CPoreStructureReport : public CModelReport {
public:
    static constexpr BYTE kVersion = 2;
    enum EArea : WORD { eAreaBET = 0, eAreaTotalPore = 1 };
    // The graph plots prepared column 10 (cumulative percent) over pressure, with no third axis.
    static constexpr int kGraphColumn = 10;
    static constexpr int kNoThirdAxis = 27;

    CPoreStructureReport();
    // Every field, results included.
    CPoreStructureReport(const CPoreStructureReport& other);
    CPoreStructureReport& operator=(const CPoreStructureReport&) = delete;
    ~CPoreStructureReport() override;

    void Reset() override;
    std::size_t GetSize() const override { return 3 + 38; }
    BYTE GetVersion() const override { return kVersion; }
    CStr GetClassName() const override { return CStr(u"CPoreStructureReport"); }
    CStr GetTitle() const override { return GetName(); }
    CStr GetPageTitle(WORD page) const override;
    int GetOutputCount() const override;
    CStr GetInteractiveEditorName(int /*index*/) const override { return GetName(); }

    // Runs the permeability and tortuosity calculation over the data; true when the permeability
    // was computed and the two densities give a porosity.
    bool OnCalculate(CT2PreparedData& data) override;
    // The same with the main graph's total pore area already known (an interactive page keeps it
    // while the operator drags, as a drag changes neither the main graph's range nor the data).
    bool CalculateWithPoreArea(CT2PreparedData& data, double mainGraphPoreArea);
    // The total pore area of prepared data built for the list's main graph from the same sample.
    static double GetMainGraphPoreArea(const CT2PreparedData& data);
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    bool Edit(CContainer* container) override;
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;

    void AddResultRows(CSummaryTableBuilder& table) const;
    void AddGraphCurves(BYTE graphKind, CReportGraphData* graph, CReportModel* model) const;
    // Curve 0 from data set 0 (pressure, cumulative percent), curve 1 the threshold marker.
    void FillGraphCurves(const CT2PreparedData& data, CReportGraphData* graph) const;

    // Results.
    bool IsComputed() const { return (m_status & 0x0F) > 2; }
    WORD GetStatus() const { return m_status; }
    DPermeability GetPermeability() const;
    // The entered factor when the material supplies one, else the computed ratio (0 when none).
    double GetConductivityRatio() const;
    double GetComputedConductivityRatio() const { return IsComputed() ? m_conductivityRatio : 0.0; }
    DTortFactor GetTortuosityFactor() const { return DTortFactor(m_tortuosityFactor); }
    DTortuosity GetTortuosity() const { return DTortuosity(m_tortuosity); }
    DT2Pressure GetThresholdPressure() const;
    const DHGPoreSize& GetThresholdDiameter() const { return m_thresholdDiameter; }
    double GetTotalPoreArea() const { return m_totalPoreArea; }
    bool IsThresholdEntered() const { return m_thresholdEntered != 0; }
    bool IsFactorEntered() const { return m_factorEntered != 0; }

    // Settings.
    DPoreShapeExp& ExponentRef() { return m_exponent; }
    DPermConstant& ConstantRef() { return m_constant; }
    WORD& ShowGraphRef() { return m_showGraph; }
    WORD& ShowTableRef() { return m_showTable; }
    WORD& AreaSourceRef() { return m_areaSource; }
    const DPoreShapeExp& GetExponent() const { return m_exponent; }
    const DPermConstant& GetConstant() const { return m_constant; }
    WORD GetShowGraph() const { return m_showGraph; }
    WORD GetShowTable() const { return m_showTable; }
    EArea GetAreaSource() const { return static_cast<EArea>(m_areaSource); }
    // The setters the copy of the settings that older lists kept in the summary uses.
    void SetExponent(double exponent) { m_exponent.SetValue(exponent); }
    void SetConstant(double constant) { m_constant.SetValue(constant); }
    void SetAreaSource(EArea source) { m_areaSource = source > eAreaTotalPore ? eAreaTotalPore : source; }
    void SetShowGraph(WORD show) { m_showGraph = show; }
    void SetShowTable(WORD show) { m_showTable = show; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    int OutputKind(WORD page) const;
    // The total pore area of prepared data built for the list's main graph, released again.
    static double MainGraphPoreArea(const CT2PreparedData& data);

    DPoreShapeExp m_exponent;
    DPermConstant m_constant;
    WORD m_showGraph = 1;
    WORD m_showTable = 0;
    WORD m_areaSource = eAreaTotalPore;
    double m_totalPoreArea = 0;
    double m_conductivityRatio = 0;
    double m_permeability = 0;
    WORD m_status = kPermeabilityNotRun;
    double m_tortuosityFactor = 0;
    double m_tortuosity = 0;
    double m_thresholdPressure = 0;
    DHGPoreSize m_thresholdDiameter;
    BYTE m_thresholdEntered = 0;
    BYTE m_factorEntered = 0;
    double m_enteredFactor = 0;
};

void RegisterPoreStructureReport();
