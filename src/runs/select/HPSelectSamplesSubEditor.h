#pragma once
// The high-pressure rows (kinds 2 and 3): per port the sample and its assembly mass; once per run
// the run mode, whether the transducer offset is set at the start, and the atmospheric pressure.
#include "app/shell/DAtmosphericPress.h"
#include "runs/select/SelectSamplesSubEditor.h"
#include "sample/conditions/SampleDescriptors.h"

class CMMCheckField;
class CMMRadioField;
template <class T> class CMMNumericEditField;

class CHPSelectSamplesSubEditor : public CSelectSamplesSubEditor {
public:
    static constexpr int kAssemblyMass = 1040;
    static constexpr int kAssemblyMassLabel = 1044;
    static constexpr int kAssemblyMassUnits = 1048;
    static constexpr int kRunModeGroup = 1074;
    static constexpr int kRunModeFirst = 1075;
    static constexpr int kRunModeLast = 1077;
    static constexpr int kAtmosphere = 1078;
    static constexpr int kAtmosphereLabel = 1079;
    static constexpr int kAtmosphereUnits = 1080;
    static constexpr int kXdcrOffsetCheck = 1081;

    // Two ports for model codes 1, 3, 5 and 7, one for the others.
    CHPSelectSamplesSubEditor(CSelectStateView* view, CSelectSampleState* state);
    ~CHPSelectSamplesSubEditor() override;

    void RefreshRow(UINT i) override;
    void EnableRow(UINT i, bool hasSample, bool busy) override;
    void CommitExtras() override;
    void KeepChoices() override;

    WORD GetRunMode() const { return m_runMode; }
    WORD GetXdcrOffset() const { return m_xdcrOffset; }
    const DAtmosphericPress& GetAtmosphericPressure() const { return m_atmosphericPressure; }
    const DAssemblyMass& GetAssemblyMass(UINT port) const { return m_assemblyMasses[port]; }

protected:
    void CommitSlot(UINT port) override;

private:
    // The radio, the check and the pressure field into their values.
    void CommitRunChoices();

    std::vector<DAssemblyMass> m_assemblyMasses;
    WORD m_runMode = 0;
    WORD m_xdcrOffset = 1;
    short m_xdcrOffsetCheck = 1;
    DAtmosphericPress m_atmosphericPressure;
    std::vector<CMMNumericEditField<double>*> m_massFields;
    CMMRadioField* m_runModeField = nullptr;
    CMMCheckField* m_xdcrOffsetField = nullptr;
    CMMNumericEditField<double>* m_atmosphereField = nullptr;
};
