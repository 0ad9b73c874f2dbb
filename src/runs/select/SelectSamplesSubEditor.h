#pragma once
// What the low- and high-pressure selection rows share: the chosen samples shown on the unit's
// port display, values committed before New and Browse, and the report-destination button.
#include "runs/select/HgPoroSelectSamplesSubEditor.h"
#include "sample/conditions/SampleDescriptors.h"

#include <functional>
#include <vector>

class CReportDest;
class CSelectSampleState;
class CSelectStateView;
template <class T> class CMMNumericEditField;

class CSelectSamplesSubEditor : public CHgPoroSelectSamplesSubEditor {
public:
    static constexpr int kReportDestButton = 1460;
    // Shown in the destination dialog's optional text field.
    static constexpr UINT kReportDestCaption = 19993;
    // Each port's sample mass (the form's control for port k is the id + k), on both sides.
    static constexpr int kSampleMass = 260;
    static constexpr int kSampleMassLabel = 1032;
    static constexpr int kSampleMassUnits = 1036;

    // Edits the two destinations in place; true when the operator confirmed.
    using TReportDestEditor = std::function<bool(CReportDest& first, CReportDest& second)>;

    CSelectSamplesSubEditor(CSelectStateView* view, CSelectSampleState* state, UINT portCount);
    ~CSelectSamplesSubEditor() override;

    void Refresh() override;
    void Commit() override;
    void OnBrowseButton(UINT i) override;
    void OnClearButton(UINT i) override;
    void OnNewButton(UINT i) override;
    // Writes the sub-editor's own values into the samples and the wizard type.
    virtual void CommitExtras() {}
    // The form goes while the selection goes on: what the rows hold goes into their samples (as
    // before a Browse), so that the next form shows it again.
    virtual void KeepChoices();

    // Opens the destination dialog on copies of the wizard type's two destinations; only a
    // confirmed dialog writes them back.
    void EditReportDestinations();
    // Replaces how the destinations are edited (the dialog by default); returns the former one.
    static TReportDestEditor SetReportDestEditor(TReportDestEditor editor);

    UINT GetPortCount() const { return m_portCount; }
    CSelectSampleState* GetState() const { return m_state; }
    CSelectStateView* GetView() const { return m_view; }
    const DSampleMass& GetSampleMass(UINT port) const { return m_sampleMasses[port]; }

protected:
    // The port's sample-mass field when the form holds its control, disabled until a sample is in
    // the row.
    void AddSampleMassField(UINT port);
    // The field shows the mass of the port's sample, or the default without one.
    void RefreshSampleMass(UINT port);
    void EnableSampleMass(UINT port, bool editable);
    // The field's value goes into the port's sample.
    void CommitSampleMass(UINT port);
    // The row's own values (masses, penetrometer) go into the port's sample.
    virtual void CommitSlot(UINT /*port*/) {}

private:
    INT OnReportDestButton(zEvent* event);
    // Each port's sample (its name and mass) goes to the unit's status panels.
    void ShowSamplesOnPorts();

    UINT m_portCount;
    CSelectSampleState* m_state;
    CSelectStateView* m_view;
    std::vector<DSampleMass> m_sampleMasses;
    std::vector<CMMNumericEditField<double>*> m_sampleMassFields;
};
