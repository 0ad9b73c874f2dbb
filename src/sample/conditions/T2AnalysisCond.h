#pragma once
// Everything that tells an instrument unit how to analyse one sample: evacuation, the equilibration of
// both runs, the mercury, the pressure table, an extra high-pressure interval and the Reverberi
// analysis. One subset of a sample or method document, or a stand-alone ".ANC" document.
#include "core/storage/CoordSubset.h"
#include "core/units/DHGPoreSize.h"
#include "link/DT2Pressure.h"
#include "sample/conditions/EquilOptions.h"
#include "sample/conditions/LPEvacuation.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/ReverberiOptions.h"
#include "sample/conditions/T2PressureTable.h"

#include <memory>
#include <vector>

class CExportOptions;
class CContainer;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

inline constexpr WORD kAnalysisCondFileType = 627;

// What the report of the conditions shows beyond its summary tables.
struct SCondReportOptions {
    bool pressureTable = false;
};

// A row of the pressure table that a run cannot send as it stands.
struct SPressureTableFault {
    enum EKind {
        // A target of the low-pressure run above the low-pressure limit.
        AboveLowPressureLimit,
        // A target below the fill pressure.
        BelowFillPressure,
        // Nothing follows the last low-pressure row: row is that row.
        NoHighPressureRows,
    };
    EKind kind;
    // Counted from 0.
    WORD row;
    double pressure;
};

class CT2AnalysisCond : public CCoordSubset {
public:
    // The conditions of a sample or method document.
    explicit CT2AnalysisCond(CCoordSubset* parent);
    // A stand-alone conditions document.
    CT2AnalysisCond(Hub* hub, const CFileSpec& spec, int mode);
    // Unbound, without a file (in-memory conditions).
    explicit CT2AnalysisCond(Hub* hub);
    ~CT2AnalysisCond() override;

    WORD GetSubsetType() const override { return kAnalysisCondFileType; }
    bool WriteSubset(CSubsetFile* file) override;
    CStr GetText() const override { return m_description; }
    void SetText(const CStr& text) override { m_description = text; }
    int GetEditorPageCount() const override { return 0; }
    // The container asks for the basic view and for all pages alike: the conditions page.
    bool OpenEditor(HWND parent) override;
    // The conditions page (template 19010) in the container; false when the template is missing.
    bool CreateEditors(CContainer* container);

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 5; }

    bool GetLPPointList(std::vector<SLPPoint>& out) const;
    // continueFrom: where the samples' low-pressure data end (0: the table's low-pressure end).
    bool GetHPPointList(std::vector<SHPPoint>& out, double continueFrom = 0.0) const;
    bool GetHPLoopPointList(std::vector<SHPPoint>& out) const;
    // The rows the low- or high-pressure run would send and cannot, appended to faults in row
    // order; true when there is none. The point count is the run's own check.
    bool IsPressureTableValid(bool highPressure, std::vector<SPressureTableFault>& faults) const;
    double GetPenultimateLPPressure() const { return m_pressureTable.GetPenultimateLPPressure(); }
    bool IsEntryWithin(WORD row, const DT2Pressure& maximum) const {
        return m_pressureTable.IsEntryWithin(row, maximum);
    }
    bool TableFitsMaxPressure(const DT2Pressure& maximum) const {
        return m_pressureTable.TableFitsMaxPressure(maximum);
    }
    void ClipTableToMaxPressure(const DT2Pressure& maximum) {
        m_pressureTable.ClipTableToMaxPressure(maximum);
    }
    void SetReverberiScanTable(const DT2Pressure& first, const DT2Pressure& second) {
        m_pressureTable.SetReverberiScanTable(first, second);
    }
    void SetSingleScanTable(const DT2Pressure& pressure);
    // After the first Reverberi run: pressures and volumes of every collected point, runEnd the
    // first point of the second run (0: none). False when the table was left as it was.
    bool RefineReverberiTable(const std::vector<double>& pressures, const std::vector<double>& volumes,
                              std::size_t runEnd);

    bool SameLPConditions(const CT2AnalysisCond& other) const;
    bool SameHPConditions(const CT2AnalysisCond& other) const;

    DHGPoreSize GetReverberiMinPoreSize() const;
    DHGPoreSize GetReverberiMaxPoreSize() const;
    DT2Pressure PoreSizeToPressure(const DHGPoreSize& poreSize, bool firstAngle) const;
    double GetWashburnFactor(bool firstAngle) const;

    CReportDataItemBase* AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                          const SCondReportOptions& options,
                                          CReportDataItemBase* previous) const;
    // A conditions file exported on its own: its text when the options ask for the settings, the
    // pressure table as the settings detail.
    CReportDataItemBase* AppendExportReportText(CReportTypeData* reportType, CReportModel* model,
                                                const CExportOptions& options,
                                                CReportDataItemBase* previous) const;

    CStr m_description;
    std::unique_ptr<CMercuryProperties> m_mercury;
    CLPEvacuation m_evacuation;
    CEquilOptions m_lpEquil;
    CEquilOptions m_hpEquil;
    CT2PressureTable m_pressureTable;
    std::unique_ptr<CReverberiOptions> m_reverberi;
    WORD m_extraIntervalOn = 0;
    UEquilInterval m_extraInterval;
    WORD m_reverberiMode = 0;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    void MakeMembers();
    // The description, both equilibration settings and the extra interval: the part of the
    // defaults that no member sets up when it is made.
    void SetPlainDefaults();
    bool Scanning() const { return m_hpEquil.GetHighPressureMode() != 0; }
    bool IntrusionScan() const { return m_hpEquil.GetScanMode() != 0; }
};

// The factory of stand-alone ".ANC" documents on the program's file catalogue.
std::unique_ptr<CCoordSubset> CreateT2AnalysisCondDocument(const CFileSpec& spec, int mode);
bool RegisterT2AnalysisCondFactory();
