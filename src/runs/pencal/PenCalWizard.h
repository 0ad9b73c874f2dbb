#pragma once
// The penetrometer calibration of a unit's low-pressure ports: choose a penetrometer file and an
// assembly mass per port (state 1), run the calibration script (2), weigh the filled
// penetrometers and read the volumes (4), then another pass or Store, which writes the mean
// volume of every port's passes and its assembly mass into the port's penetrometer file. Like an
// analysis wizard it keeps its state in the unit's state file, rewritten on every change of state,
// so that a running calibration or a results page comes back after a restart of the program.
#include "runs/states/AnalysisRunHooks.h"
#include "runs/types/AnalysisUnit.h"
#include "runs/wizard/AnalysisWizardBase.h"

#include <functional>
#include <memory>

class CCoordSubset;
class CFileSpec;
class CHgPoroSamplesData;
class CMMPostErrorDlg;
class CPenCalWizardData;
namespace NWizard {
class CLPPortMonitor;
}

class CPenCalWizard : public CAnalysisWizardBase {
public:
    static constexpr WORD kResultsState = 4;
    static constexpr WORD kSubsetId = 1072;
    static constexpr BYTE kRecordVersion = 1;
    static constexpr int kKind = 4;

    // Events of the transition table.
    static constexpr int kEventGoOn = 0;
    static constexpr int kEventRunStopped = 2;
    static constexpr int kEventCancel = 3;

    // Captions of the buttons and the texts of the store.
    static constexpr UINT kIdsCancel = 2028;
    static constexpr UINT kIdsStart = 30057;
    static constexpr UINT kIdsAgain = 30058;
    static constexpr UINT kIdsStore = 30059;
    static constexpr UINT kIdsClose = 30060;
    static constexpr UINT kIdsStored = 30066;
    static constexpr UINT kIdsDuplicates = 30378;
    static constexpr UINT kIdsNotStored = 30379;
    static constexpr UINT kIdsSomeStored = 30380;
    static constexpr UINT kIdsPortNotStored = 30383;
    static constexpr UINT kIdsPortStored = 30384;
    static constexpr UINT kIdsNothingStored = 30381;
    // Start with two ports on one penetrometer file.
    static constexpr UINT kIdsSameFileAtStart = 5202;
    // A damaged penetrometer file, refused when it is chosen.
    static constexpr UINT kIdsDamagedPenFile = 5203;

    // The monitor factory of the run states, made over the wizard's samples data.
    using TMonitorFactoryMaker =
        std::function<TAnalysisRunMonitorFactory(const std::shared_ptr<CHgPoroSamplesData>& samples)>;

    // Reads the saved record from the unit's state file; a running calibration the unit still runs,
    // or a results page, comes back.
    explicit CPenCalWizard(const SAnalysisUnit& unit, const TMonitorFactoryMaker& monitorFactory = {});
    ~CPenCalWizard() override;

    // CAnalysisWizardBase
    const SAnalysisUnit& GetUnit() const override { return m_unit; }
    int GetKind() const override { return kKind; }
    bool IsHighPressure() const override { return false; }
    bool IsSideBusy() const override;
    UINT GetPortCount() const override;
    int GetContentWidth() const override;
    int GetContentHeight() const override;
    void SetHeader(CWizardHeader* header) override;

    const std::shared_ptr<CPenCalWizardData>& GetPenCalData() const { return m_data; }
    const std::shared_ptr<CHgPoroSamplesData>& GetSamplesData() const { return m_samples; }
    NWizard::CLPPortMonitor& GetPortMonitor() const { return *m_portMonitor; }
    const TAnalysisRunMonitorFactory& GetRunMonitorFactory() const { return m_monitorFactory; }

    // Wizard slots.
    void OnButton1() override;
    void OnButton0() override;
    void OnButton3() override;
    bool QueryEnd() override;
    CWizzardState* CreateState(int id) override;

    // Applies the button table of a state; other ids change nothing.
    void UpdateButtons(int id) override;
    // The record as the state file holds it (version byte first).
    std::size_t GetRecordSize() const;
    // The port warning the last Start showed, while its window is open.
    CMMPostErrorDlg* GetWarningWindow() const;
    // Writes the mean volumes and the assembly masses into the ports' existing penetrometer files
    // (Store); true when the calibration ended. When a port fails nothing more happens than a
    // message of what was and was not stored, and the results stay.
    bool StoreResults();

protected:
    void SetBusy(bool busy) override;
    bool IsPageState(int id) const override;
    // The selection and results pages also enable their buttons by what they show.
    void ShowPageButtons(int id) override;
    // A new calibration starts empty.
    void ClearBeforeEnter() override;

private:
    class CRecord;
    friend class CRecord;

    // Whether a port names a penetrometer file Store could not write into; the operator is told
    // why, in one message.
    bool HasUnstorablePortFile() const;
    // The results page shown again with the volumes the files hold now.
    void ShowStoredVolumes();
    WORD RecordedStateId() const;

    SAnalysisUnit m_unit;
    std::shared_ptr<CPenCalWizardData> m_data;
    std::shared_ptr<CHgPoroSamplesData> m_samples;
    std::unique_ptr<NWizard::CLPPortMonitor> m_portMonitor;
    TAnalysisRunMonitorFactory m_monitorFactory;
    // The handle only: the window deletes itself when the operator closes it.
    HWND m_warningWindow = nullptr;
    // Expires with the wizard: the program goes on while a message of the wizard's is up, and its
    // unit (with the wizard) may go meanwhile.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Why a penetrometer document could not be opened, for its file error message: its own file's
// error, else the catalogue's reason for refusing the open, else the system's, else an I/O error.
int PenFileOpenError(const CCoordSubset* document);

// Why Store could not write into the penetrometer file the document was read from, as the message
// that tells the operator; empty when it could.
CStr PenFileWriteRefusal(const CFileSpec& file, const CCoordSubset& document);

// The port's penetrometer file opened in the mode (3 reads, 4 writes), when Store can write into
// it; otherwise null, and the operator was told why in one message, what the opening itself had to
// say going to the application log.
std::unique_ptr<CCoordSubset> OpenStorablePenFile(const CFileSpec& file, int mode);

// "1, 2, 4": the port numbers as the store's messages list them.
CStr PortListText(const std::vector<UINT>& ports);
