#pragma once
// The common part of the step editors: a modal form over one step that takes a stream snapshot of
// the step when it is built, puts it back when the operator cancels and drops it when it closes.
// Numbers are edited through their descriptors (unit, limits, digits) and reach the step when the
// operator presses OK; radio groups, check boxes and texts write into the step directly. Which
// fields are usable follows the radio and check choices (UpdateEnables).
#include "core/units/FormattedNumeric.h"
#include "forms/views/MessageFormDlg.h"

#include <memory>
#include <vector>

class CDataContainer;
class CMMCheckField;
class CMMField;
class CMMRadioField;
class CMMTextEditField;
template <class T> class CMMNumericEditField;

class CScrStepEditor : public CMessageFormDlg {
public:
    // okLocked keeps OK disabled (an editor opened for viewing).
    CScrStepEditor(CWnd* parent, UINT templateId, CDataContainer& step, bool okLocked,
                   const CStr& caption = CStr());
    ~CScrStepEditor() override;
    CScrStepEditor(const CScrStepEditor&) = delete;
    CScrStepEditor& operator=(const CScrStepEditor&) = delete;

    // Runs the dialog; true when the operator pressed OK. Cancel restores the step.
    bool Run();

    BOOL OnInitDialog() override;
    bool CanCloseWithOK() override;

protected:
    // A number edited in the descriptor D's unit and limits, stored into target on OK.
    template <class D>
    CMMNumericEditField<double>* AddNumber(int controlId, double& target, int labelId = 0,
                                           int unitsLabelId = 0) {
        auto value = std::make_unique<D>();
        value->SetValue(target);
        return AddNumberField(controlId, std::move(value), target, labelId, unitsLabelId);
    }
    CMMRadioField* AddRadio(int firstId, int lastId, unsigned short& value);
    CMMCheckField* AddCheck(int controlId, short& value);
    CMMTextEditField* AddText(int controlId, CStr& text, DWORD filter);

    // Enables or disables fields after every choice; the editors with rules override it.
    virtual void UpdateEnables() {}
    // The editor's own check before OK closes, after the numbers reached the step.
    virtual bool Accept() { return true; }
    // Called when the operator cancelled, after the step was restored.
    virtual void OnCancelled() {}

    static void EnableField(CMMField* field, bool enable);
    CDataContainer& GetStep() { return m_step; }

private:
    CMMNumericEditField<double>* AddNumberField(int controlId,
                                                std::unique_ptr<TFormattedNumeric<double>> value,
                                                double& target, int labelId, int unitsLabelId);
    INT OnChoice(zEvent* event);

    struct SNumber {
        std::unique_ptr<TFormattedNumeric<double>> value;
        double* target;
    };

    CDataContainer& m_step;
    std::vector<SNumber> m_numbers;
};
