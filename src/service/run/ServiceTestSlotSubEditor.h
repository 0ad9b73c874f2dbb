#pragma once
// The test row of the service-test choice (page 1130): the samples rows of a run, whose one slot
// holds a service test, with the chosen test's note and test value beside it. Both follow the
// slot: a test browsed, cleared or read again after its editor window closed shows its own.
#include "runs/select/AnalysisSamplesSubEditor.h"

class CServiceTestSamplesData;

class CServiceTestSlotSubEditor : public CAnalysisSamplesSubEditor {
public:
    static constexpr int kNoteEdit = 1117;
    static constexpr int kTestValueEdit = 1670;

    CServiceTestSlotSubEditor(CMMBaseView* owner, std::shared_ptr<CServiceTestSamplesData> samples);

    void RefreshRow(UINT i) override;

private:
    // The note and test value of the slot's test; empty without one.
    void ShowTestFacts();
    void SetItemText(int id, const CStr& text);

    std::shared_ptr<CServiceTestSamplesData> m_tests;
};
