#pragma once
// The wizard of one low- or high-pressure analysis on a unit: select the samples of the ports
// (state 1), run the analysis (2), review the result (4), then a new selection or the end. What
// differs between the kinds lives in the wizard type. The wizard keeps its state as a record in
// the unit's state file, rewritten on every change of state and after every fetched data block,
// so that an analysis that was running when the program ended is followed again at the next start
// once the run state confirms the unit still runs it.
#include "runs/wizard/AnalysisWizardBase.h"

#include <functional>
#include <memory>

class CAnalysisWizardType;
class CAnalysisWizardData;
class CSampleBase;

class CAnalysisWizard : public CAnalysisWizardBase {
public:
    static constexpr WORD kSecondPassState = 3;
    static constexpr WORD kReviewState = 4;
    static constexpr BYTE kRecordVersion = 2;

    // Events of the transition table.
    static constexpr int kEventButton0 = 0;
    static constexpr int kEventGoOn = 1;
    static constexpr int kEventRunStopped = 2;
    static constexpr int kEventCancel = 3;

    // Captions of the buttons.
    static constexpr UINT kIdsReviewNext = 2026;
    static constexpr UINT kIdsRunAction = 2027;
    static constexpr UINT kIdsCancel = 2028;
    static constexpr UINT kIdsStartRun = 2030;

    // Makes the selection state (state 1): the selection editors of the samples.
    using TSelectStateFactory = std::function<std::unique_ptr<CWizzardState>(CAnalysisWizard&)>;

    // Reads the saved record from the unit's state file and, when it holds a running analysis
    // that the run state confirms, resumes following it.
    CAnalysisWizard(std::shared_ptr<CAnalysisWizardType> type,
                    TSelectStateFactory selectStateFactory = TSelectStateFactory());
    ~CAnalysisWizard() override;

    // CAnalysisWizardBase
    const SAnalysisUnit& GetUnit() const override;
    int GetKind() const override;
    bool IsHighPressure() const override;
    bool IsSideBusy() const override;
    UINT GetPortCount() const override;
    int GetContentWidth() const override;
    int GetContentHeight() const override;
    void SetHeader(CWizardHeader* header) override;

    std::shared_ptr<CAnalysisWizardData> GetWizardData() const;
    CAnalysisWizardType& GetType() const { return *m_type; }
    void ShowSampleOnPort(UINT port, const CSampleBase* sample);

    // Wizard slots.
    void OnButton1() override;
    void OnButton0() override;
    void OnButton3() override;
    bool QueryEnd() override;
    void OnEvent(int event) override;
    CWizzardState* CreateState(int id) override;

    // Applies the button table of a state; ids outside 1..4 change nothing.
    void UpdateButtons(int id) override;
    // The record as the state file holds it (version byte first).
    std::size_t GetRecordSize() const;
    // The program ends while this wizard runs an analysis on a simulated unit, which ends with
    // the program: the run ends as interrupted and the record no longer holds a running analysis.
    void EndRunWithTheProgram();
    // A run state is current: the run or its second pass, up to the review.
    bool IsInRun() const;
    // The running analysis saves its samples now, as after each batch of the unit's data; a save
    // that fails leaves their data held unsaved, told as the run tells it.
    void SaveRunNow();
    // The review's Save Again and its line of unsaved samples follow what the samples hold now.
    void ShowHeldData();

protected:
    void SetBusy(bool busy) override;
    // States 1 to 4 have pages.
    bool IsPageState(int id) const override { return id >= kSelectState && id <= kReviewState; }
    // The samples go with the wizard.
    void ClearOnLeave() override;

private:
    class CRecord;
    friend class CRecord;

    // Re-derives the high-pressure tables of the samples whose conditions generate their table
    // from the first pass; whether some sample asks for a second pass.
    bool PrepareSecondPass();
    // False when the operator cancels a high-pressure run over samples holding one already.
    bool ConfirmHighPressureRerun();
    // The state id the record holds: none once the run ended with the program.
    WORD RecordedId() const;
    // The wizard's own selection state when no factory was given.
    std::unique_ptr<CWizzardState> MakeDefaultSelectState();

    std::shared_ptr<CAnalysisWizardType> m_type;
    TSelectStateFactory m_selectStateFactory;
    bool m_runEndedWithProgram = false;
    // Expires with the wizard: what waited on the operator sees whether it still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
