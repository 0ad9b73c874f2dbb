#pragma once
// The high-pressure analysis (kind 2) and reference (kind 3) wizard types, with the three run
// options the select-samples editor sets: the atmospheric pressure, the transducer offset and the
// run mode.
#include "app/shell/DAtmosphericPress.h"
#include "runs/types/AnalysisWizardType.h"

class CHPAnalysisWizardType : public CAnalysisWizardType {
public:
    static constexpr DWORD kAnalysisClearMask = 8;
    static constexpr DWORD kAnalysisAcceptMask = 48;
    static constexpr DWORD kReferenceClearMask = 0;
    static constexpr DWORD kReferenceAcceptMask = 56;

    CHPAnalysisWizardType(int variant, const SAnalysisUnit& unit);
    ~CHPAnalysisWizardType() override;

    void Clear() override;
    std::size_t GetSize() const override { return BaseSize() + 13; }
    int GetKind() const override { return m_kind; }
    bool IsHighPressure() const override { return true; }
    int Validate(CStr& messages) override;
    std::unique_ptr<CWizzardState> CreateRunState(CWizzardStateMgr* wizard, CWizardHeader* header,
                                                  bool secondPass) override;
    UINT RegenerateTables() override;

    DAtmosphericPress& GetAtmosphericPressure() override { return m_atmosphericPressure; }
    WORD& GetOptionFlag() override { return m_xdcrOffset; }
    WORD& GetRunMode() override { return m_runMode; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // Question 30374 and what follows it; false when the table stays above the maximum.
    bool CheckMaxPressure(const std::shared_ptr<CT2Sample>& reference, CStr& messages);

    DAtmosphericPress m_atmosphericPressure;
    WORD m_xdcrOffset = 1;
    WORD m_runMode = 0;
    WORD m_kind;
};
