#pragma once
// The two form states of the penetrometer calibration: the selection of the penetrometers
// (selection mode) and the results page after a pass (results mode). Both show the calibration
// form over the wizard's calibration data; the form's flags decide which of the wizard's buttons
// may go on. Leaving the calibration after a pass has started asks first.
#include "runs/select/SelectStateBase.h"
#include "sample/conditions/MercuryDensityTable.h"
#include "sample/conditions/MercuryProperties.h"

#include <array>
#include <memory>
#include <optional>

class CPenCalWizard;
class CPenCalWizardData;
class CSelectPenCalSubEditor;

class CSelectPenCalState : public CSelectStateBase {
public:
    static constexpr BYTE kResultsMode = 0;
    static constexpr BYTE kSelectionMode = 1;
    static constexpr UINT kTemplateId = 30022;
    static constexpr UINT kIdsLeaveQuestion = 30067;

    CSelectPenCalState(CPenCalWizard& wizard, BYTE mode);
    ~CSelectPenCalState() override;

    // CWizzardState
    void OnButton1() override;
    void OnButton0() override;
    void OnButton2() override { OnButton3(); }
    void OnButton3() override;

    // CSelectStateInterace
    UINT GetTemplateId() const override { return kTemplateId; }
    void OnErrorsChanged(bool hasErrors) override;
    CSubEditor* CreateSubEditor(CSelectStateView* view) override;
    void KeepChoices(CSelectStateView& view) override;

    // The form's values while it is away; the next form of this state starts from them.
    struct SFormValues {
        unsigned short densityType = 1;
        double fixedDensity = 0;
        CMercuryDensityTable densityTable;
        std::array<double, 4> assemblyMasses{};
        std::array<double, 4> filledMasses{};
    };
    const std::optional<SFormValues>& GetKeptForm() const { return m_keptForm; }

    BYTE GetMode() const { return m_mode; }
    CPenCalWizard& GetWizard() const { return m_wizard; }
    const std::shared_ptr<CPenCalWizardData>& GetPenCalData() const { return m_data; }
    const CMercuryProperties& GetMercuryProperties() const { return *m_mercury; }
    UINT GetPortCount() const;

    // Written by the form: whether buttons 0 and 1 may go on.
    void SetButtonFlags(bool button0, bool button1) {
        m_button0 = button0 ? 1 : 0;
        m_button1 = button1 ? 1 : 0;
    }
    bool GetButton0Flag() const { return m_button0 != 0; }
    bool GetButton1Flag() const { return m_button1 != 0; }
    // The wizard's buttons for the view's current error state.
    void UpdateWizardButtons();
    // The form of the view; null without a view.
    CSelectPenCalSubEditor* GetSubEditor() const;
    // Writes the form into the calibration data.
    void CommitForm();

protected:
    void OnViewMade() override;

private:
    CPenCalWizard& m_wizard;
    BYTE m_mode;
    std::shared_ptr<CPenCalWizardData> m_data;
    BYTE m_button0 = 0;
    BYTE m_button1 = 0;
    std::shared_ptr<CMercuryProperties> m_mercury;
    std::optional<SFormValues> m_keptForm;
};
