#pragma once
// What depends on the kind of an analysis wizard (0 LP analysis, 1 LP reference, 2 HP analysis,
// 3 HP reference): the station samples, the two report destinations, the busy flag of the side,
// the port texts, the checks before a run, the pressure tables generated from the conditions,
// the run state, and the type record that ends the wizard's saved record.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "reportsys/output/ReportDest.h"
#include "runs/states/AnalysisRunHooks.h"
#include "runs/types/AnalysisUnit.h"
#include "runs/types/AnalysisWizardData.h"

#include <memory>

class CHgPoroSamplesData;
class CSampleBase;
class CScrCommTransport;
class CT2Sample;
class CWizardHeader;
class CWizzardState;
class CWizzardStateMgr;

class CAnalysisWizardType : public CDataContainer, public CAnalysisWizardData {
public:
    // Results of Validate.
    static constexpr int kNoFindings = 0;
    static constexpr int kFindings = 2;

    CAnalysisWizardType(const SAnalysisUnit& unit, bool highPressure, int variant);
    ~CAnalysisWizardType() override;
    CAnalysisWizardType(const CAnalysisWizardType&) = delete;
    CAnalysisWizardType& operator=(const CAnalysisWizardType&) = delete;

    void Clear() override;

    virtual int GetKind() const = 0;
    virtual bool IsHighPressure() const = 0;
    // Releases the port's sample, empties its text and its log monitor entry.
    virtual void ReleasePort(UINT port);
    virtual CScrCommTransport* GetScriptChannel() const;
    // The ports of the unit's side.
    virtual UINT GetPortCount() const;
    // 0 (nothing found) or 2 (the findings were appended to messages, each ending in "\r\n").
    virtual int Validate(CStr& messages) = 0;
    // The busy flag of the unit's side in its configuration (none without a configuration).
    virtual void SetBusy(bool busy);
    virtual bool GetSideBusy() const;
    virtual void ShowSampleOnPort(UINT port, const CSampleBase* sample);
    // The run state of the wizard's state 2 (secondPass false) or 3.
    virtual std::unique_ptr<CWizzardState> CreateRunState(CWizzardStateMgr* wizard, CWizardHeader* header,
                                                          bool secondPass) = 0;
    // The subset id of the wizard's saved record: 1065, 1070, 1066, 1071 by kind.
    WORD GetSubsetId() const;
    // Rebuilds the tables of samples whose conditions ask for a generated table; the port count.
    virtual UINT RegenerateTables() = 0;

    // CAnalysisWizardData
    CReportDest& GetReportDest1() override { return m_reportDest1; }
    CReportDest& GetReportDest2() override { return m_reportDest2; }
    std::shared_ptr<CHgPoroSamplesData> GetSamplesData() const override { return m_samples; }

    // How the run states get the monitor that follows their run; none makes run states that
    // cannot start.
    void SetRunMonitorFactory(TAnalysisRunMonitorFactory factory) { m_monitorFactory = std::move(factory); }
    const TAnalysisRunMonitorFactory& GetRunMonitorFactory() const { return m_monitorFactory; }
    const SAnalysisUnit& GetUnit() const { return m_unit; }

    static UINT PortCountFor(int modelCode, bool highPressure);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
    std::size_t BaseSize() const;
    // The samples whose conditions differ from the first one's: message 30372 for each.
    bool CompareConditions(CStr& messages, bool highPressure, const std::shared_ptr<CT2Sample>& reference,
                           const std::shared_ptr<CT2Sample>& sample) const;
    // The first loaded sample (null for none); every later one whose conditions differ from it
    // sets findings. With managedOnly, a sample whose file is not managed sets findings (its
    // message appended) and takes no part.
    std::shared_ptr<CT2Sample> CompareLoadedSamples(CStr& messages, bool managedOnly, bool& findings) const;
    // Every loaded sample whose pressure table holds a row the run of this side cannot send: one
    // line for each such row, naming the sample and the row. False when there was one.
    bool CheckPressureTables(CStr& messages) const;

    SAnalysisUnit m_unit;
    CReportDest m_reportDest1;
    CReportDest m_reportDest2;
    std::shared_ptr<CHgPoroSamplesData> m_samples;
    TAnalysisRunMonitorFactory m_monitorFactory;
};

// Appends the text and the line end the wizard's message window expects.
void AppendFinding(CStr& messages, const CStr& text);
