#pragma once
// The low-pressure analysis (variant 0) and reference (variant 1) wizard types.
#include "runs/types/AnalysisWizardType.h"
#include "scripts/runs/LPPortMonitor.h"

class CLPAnalysisWizardType : public CAnalysisWizardType {
public:
    static constexpr DWORD kClearMask = 48;
    static constexpr DWORD kAcceptMask = 8;
    // Added to the atmospheric pressure for the end of a generated low-pressure table.
    static constexpr double kGeneratedEndAboveAtmosphere = 4.68;

    CLPAnalysisWizardType(int variant, const SAnalysisUnit& unit);
    ~CLPAnalysisWizardType() override;

    std::size_t GetSize() const override { return BaseSize() + 1; }
    int GetKind() const override { return m_variant; }
    bool IsHighPressure() const override { return false; }
    int Validate(CStr& messages) override;
    std::unique_ptr<CWizzardState> CreateRunState(CWizzardStateMgr* wizard, CWizardHeader* header,
                                                  bool secondPass) override;
    UINT RegenerateTables() override;

    // No run reads these for low pressure.
    DAtmosphericPress& GetAtmosphericPressure() override;
    WORD& GetOptionFlag() override;
    WORD& GetRunMode() override;

    NWizard::CLPPortMonitor& GetPortMonitor() { return *m_portMonitor; }
    // The atmospheric pressure of the program's settings (14.7 without them).
    static double SettingsAtmosphericPressure();

private:
    WORD m_variant;
    std::unique_ptr<NWizard::CLPPortMonitor> m_portMonitor;
};
