#pragma once
// The low-pressure rows (kinds 0 and 1): per port the sample, its penetrometer with the assembly
// mass and the sample mass.
#include "runs/select/SelectSamplesSubEditor.h"

class CLPPenPropSubEditor;

class CLPSelectSamplesSubEditor : public CSelectSamplesSubEditor {
public:
    static constexpr int kPenCombo = 1000;
    static constexpr int kPenStatic1 = 1004;
    static constexpr int kPenStatic2 = 710;
    static constexpr int kAssemblyMass = 1008;
    static constexpr int kAssemblyMassLabel = 1012;
    static constexpr int kAssemblyMassUnits = 1016;

    // Four ports for model codes 1, 3, 5 and 7, two for the others.
    CLPSelectSamplesSubEditor(CSelectStateView* view, CSelectSampleState* state);
    ~CLPSelectSamplesSubEditor() override;

    void RefreshRow(UINT i) override;
    void EnableRow(UINT i, bool hasSample, bool busy) override;
    void CommitExtras() override;

    CLPPenPropSubEditor* GetPenEditor(UINT port) const {
        return port < m_penEditors.size() ? m_penEditors[port] : nullptr;
    }

protected:
    void CommitSlot(UINT port) override;

private:
    std::vector<CLPPenPropSubEditor*> m_penEditors;
};
