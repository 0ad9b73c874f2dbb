#pragma once
// The first state of a low- or high-pressure analysis wizard: the selection form of the ports.
// Button 1 closes the samples' editor windows, saves the samples, commits the form and hands on
// to the wizard; button 3 cancels the wizard.
#include "runs/select/SelectStateBase.h"
#include "runs/wizard/AnalysisWizard.h"

#include <optional>

class CAnalysisWizardType;

class CSelectSampleState : public CSelectStateBase {
public:
    explicit CSelectSampleState(CAnalysisWizard& wizard);
    ~CSelectSampleState() override;

    // CWizzardState
    void OnButton1() override;
    void OnButton3() override;

    // CSelectStateInterace
    UINT GetTemplateId() const override;
    void OnErrorsChanged(bool hasErrors) override;
    CSubEditor* CreateSubEditor(CSelectStateView* view) override;
    void KeepChoices(CSelectStateView& view) override;

    // The run's choices of the high-pressure form while it is away; the next form shows them
    // rather than the stored run mode and the program settings.
    struct SRunChoices {
        WORD runMode = 0;
        WORD xdcrOffset = 0;
        double atmosphericPressure = 0;
    };
    void KeepRunChoices(const SRunChoices& choices) { m_runChoices = choices; }
    const std::optional<SRunChoices>& GetKeptRunChoices() const { return m_runChoices; }

    CAnalysisWizard& GetWizard() const { return m_wizard; }
    CAnalysisWizardType& GetWizardType() const { return m_wizard.GetType(); }
    // The unit's model code, which gives its port counts.
    int GetModelCode() const;

    // The template of a wizard kind's form: 1 → 30052, 2 → 30021, 3 → 30053, else 30020.
    static UINT TemplateForKind(int kind);

private:
    CAnalysisWizard& m_wizard;
    std::optional<SRunChoices> m_runChoices;
};

// What the analysis wizards are given to make their selection state.
CAnalysisWizard::TSelectStateFactory MakeSelectSampleStateFactory();
