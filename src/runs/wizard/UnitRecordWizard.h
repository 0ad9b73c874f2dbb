#pragma once
// A wizard of one unit that keeps its state as one record in the unit's state file, so that a run
// the unit still runs when the program ends is followed again at the next start. The record is
// rewritten on every change of state, except while the wizard holds its saves back: while it reads
// its record at start-up, and once it goes away with a run the unit goes on with, which its record
// must keep saying. Entering starts at the selection state with the program's run-once entry held
// and the unit marked busy; leaving takes both back. Only the states with a page make one, and the
// buttons follow the state whose page is made.
#include "forms/wizard/WizzardHandler.h"

#include <memory>

class CSubsetItem;
class CWizardHeader;
struct SAnalysisUnit;

class CUnitRecordWizard : public CWizzardHandler {
public:
    // The choice of what to run, and the run.
    static constexpr WORD kSelectState = 1;
    static constexpr WORD kRunState = 2;

    CUnitRecordWizard();
    ~CUnitRecordWizard() override;

    // The unit whose state file holds the record.
    virtual const SAnalysisUnit& GetUnit() const = 0;
    // Entered and not yet ended (a restored run counts).
    virtual bool IsActive() const;
    virtual bool IsRunning() const { return GetCurrentStateId() == kRunState; }
    // Stored only; a derived wizard hands it on to its current state.
    virtual void SetHeader(CWizardHeader* header) { m_header = header; }
    CWizardHeader* GetHeader() const { return m_header; }
    // Applies the button table of a state; ids without one change nothing.
    virtual void UpdateButtons(int id) = 0;

    void Enter() override;
    void Leave() override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    void OnStateChanged() override;

    // Writes the record into the unit's state file now; false when it could not be written.
    bool WriteRecord();

protected:
    // The wizard's record; set once by the constructor of the wizard it reads and writes.
    void SetRecord(std::unique_ptr<CSubsetItem> record);
    // False when the state file holds a record that could not be read.
    bool ReadRecord();
    void HoldSaves(bool hold) { m_saveHeld = hold; }

    // Marks the unit's side busy, or takes the marking back.
    virtual void SetBusy(bool busy) = 0;
    // Whether the state has a page of its own.
    virtual bool IsPageState(int id) const = 0;
    // The buttons once the state's page is made.
    virtual void ShowPageButtons(int id) { UpdateButtons(id); }
    // What the wizard empties before it is entered, and as it is left once its state is gone.
    virtual void ClearBeforeEnter() {}
    virtual void ClearOnLeave() {}

    CWizardHeader* m_header = nullptr;

private:
    std::unique_ptr<CSubsetItem> m_record;
    bool m_saveHeld = true;
};
