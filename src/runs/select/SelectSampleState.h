#pragma once
// The first state of a low- or high-pressure analysis wizard: the selection form of the ports.
// Button 1 closes the samples' editor windows, saves the samples, commits the form and hands on
// to the wizard; button 3 cancels the wizard.
#include "forms/wizard/WizzardState.h"
#include "runs/select/SelectStateInterace.h"
#include "runs/wizard/AnalysisWizard.h"

class CAnalysisWizardType;

class CSelectSampleState : public CWizzardState, public CSelectStateInterace {
public:
    explicit CSelectSampleState(CAnalysisWizard& wizard);
    ~CSelectSampleState() override;

    // CWizzardState
    void OnButton1() override;
    void OnButton3() override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    CMMFrameInterface* GetCurrentView() override;
    int GetSaveSize() override { return 0; }
    void Load(std::istream& /*is*/) override {}
    void Save(std::ostream& /*os*/) override {}

    // CSelectStateInterace
    UINT GetTemplateId() const override;
    void SetView(CSelectStateView* view) override { m_view = view; }
    void ForgetView(CSelectStateView* view) override {
        if (m_view == view)
            m_view = nullptr;
    }
    void OnErrorsChanged(bool hasErrors) override;
    CSubEditor* CreateSubEditor(CSelectStateView* view) override;

    CAnalysisWizard& GetWizard() const { return m_wizard; }
    CAnalysisWizardType& GetWizardType() const { return m_wizard.GetType(); }
    CSelectStateView* GetView() const { return m_view; }
    // The unit's model code, which gives its port counts.
    int GetModelCode() const;

    // The template of a wizard kind's form: 1 → 30052, 2 → 30021, 3 → 30053, else 30020.
    static UINT TemplateForKind(int kind);

private:
    CAnalysisWizard& m_wizard;
    CSelectStateView* m_view = nullptr;
};

// What the analysis wizards are given to make their selection state.
CAnalysisWizard::TSelectStateFactory MakeSelectSampleStateFactory();
