#pragma once
// The common part of a unit's service wizards (evacuating the low-pressure side, generating a
// pressure on either side): three states, idle, set-up and running. Set-up shows the wizard's form
// with Start; Start sends the wizard's short script on the side's script channel and shows the
// running view; the wizard follows the script's run state and goes back to idle once the unit
// reports the script stopped. The state and the wizard's settings are one subset of the unit's
// wizard-state file, saved at every Enter, Start and Leave, so that a running operation is found
// again when the program restarts.
#include "forms/wizard/WizzardHandler.h"
#include "link/ScrCommTransport.h"
#include "platform/window/Geometry.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CCommManual;
class CCommOperation;
class CInstConfigT410;
class CInstLog;
class CInstrumentSystemBase;
class CInstrumentSystemFrame;
class CScrScriptT410;

// What a service wizard or monitor uses of its unit; the channels are the unit's.
struct SServiceUnit {
    std::shared_ptr<CInstConfigT410> config;
    CCommManual* manual = nullptr;
    CCommOperation* operation = nullptr;
    CScrCommTransport* lpScript = nullptr;
    CScrCommTransport* hpScript = nullptr;
    std::shared_ptr<CInstLog> log;

    CScrCommTransport* ScriptOf(bool highPressure) const { return highPressure ? hpScript : lpScript; }
    bool IsFourPort() const;
    // The busy flag of one side, which keeps analyses and other windows off it.
    bool IsSideBusy(bool highPressure) const;
    void SetSideBusy(bool highPressure, bool busy) const;
};

// The unit's objects as its instrument system holds them.
SServiceUnit MakeServiceUnit(CInstrumentSystemBase& system);

class CServiceWizzard : public CWizzardHandler, public CScrStateNotify {
public:
    enum EState : WORD { kIdle = 0, kSetUp = 1, kRunning = 2 };

    CServiceWizzard(const SServiceUnit& unit, bool highPressure, WORD subsetId, BYTE recordVersion);
    ~CServiceWizzard() override;

    // The constructor's second half, which needs the derived wizard: reads the record (cleared
    // when it cannot be read) and writes it back at once (a failed write stops all saving until the
    // program restarts), resumes a run the unit still runs, sets the buttons and joins the script
    // channel, whose replayed run state arrives at once.
    void Initialise();

    void Enter() override;
    void Leave() override;
    void OnButton0() override;
    void OnButton3() override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    void OnRunState(std::int8_t state) override;
    // Start is offered exactly while the set-up form has no error.
    virtual void SetStartEnabled(bool hasErrors);

    WORD GetState() const { return m_state; }
    bool IsHighPressure() const { return m_highPressure; }
    bool IsSideBusy() const;
    // False once a write of the record failed.
    bool IsSaving() const { return m_saving; }
    WORD GetSubsetId() const { return m_subsetId; }
    const SServiceUnit& GetUnit() const { return m_unit; }

    // The record as it stands: version, state, the wizard's data.
    std::size_t GetRecordSize() const;
    bool WriteRecordTo(std::ostream& os);
    // False when it could not be read; the record is then cleared.
    bool ReadRecordFrom(std::istream& is);

protected:
    // What a script opens with: the step mark of step 1 unless a wizard places its own.
    virtual void BeginScript(CScrScriptT410& script);
    // The records that follow BeginScript's.
    virtual void BuildScript(CScrScriptT410& script) = 0;
    // The script went out whole and the running state is saved.
    virtual void OnStarted() {}
    virtual CMMFrameInterface* CreateSetUpView(CInstrumentSystemFrame* frame) = 0;
    virtual CMMFrameInterface* CreateRunningView(CInstrumentSystemFrame* frame) = 0;
    // The wizard's own part of the record, after the state.
    virtual void ClearData() = 0;
    virtual bool ReadData(std::istream& is, BYTE version) = 0;
    virtual bool WriteData(std::ostream& os) = 0;
    virtual std::size_t GetDataSize() const = 0;

    // The page rectangle of the frame the views go into.
    static RECT PageRectOf(CInstrumentSystemFrame* frame);

private:
    class CRecord;

    void SetSideBusy(bool busy);
    void SaveIfSaving();
    bool ReadRecord();
    bool WriteRecord();
    // The set-up form's typed values go into the data before the script is built: Enter in a
    // field presses Start without moving the focus.
    void CommitSetUpFields();

    SServiceUnit m_unit;
    bool m_highPressure;
    WORD m_subsetId;
    std::unique_ptr<CRecord> m_record;
    WORD m_state = kIdle;
    bool m_saving = true;
};
