#pragma once
// What the low- and high-pressure selection rows share: the chosen samples shown on the unit's
// port display, values committed before New and Browse, and the report-destination button.
#include "runs/select/HgPoroSelectSamplesSubEditor.h"

#include <functional>

class CReportDest;
class CSelectSampleState;
class CSelectStateView;

class CSelectSamplesSubEditor : public CHgPoroSelectSamplesSubEditor {
public:
    static constexpr int kReportDestButton = 1460;
    // Shown in the destination dialog's optional text field.
    static constexpr UINT kReportDestCaption = 19993;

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

    // Opens the destination dialog on copies of the wizard type's two destinations; only a
    // confirmed dialog writes them back.
    void EditReportDestinations();
    // Replaces how the destinations are edited (the dialog by default); returns the former one.
    static TReportDestEditor SetReportDestEditor(TReportDestEditor editor);

    UINT GetPortCount() const { return m_portCount; }
    CSelectSampleState* GetState() const { return m_state; }
    CSelectStateView* GetView() const { return m_view; }

private:
    INT OnReportDestButton(zEvent* event);
    // Each port's sample (its name and mass) goes to the unit's status panels.
    void ShowSamplesOnPorts();

    UINT m_portCount;
    CSelectSampleState* m_state;
    CSelectStateView* m_view;
};
