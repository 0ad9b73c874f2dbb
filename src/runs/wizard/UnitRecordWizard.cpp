/*
 * Ties the steps of a wizard to its saved record and to the program's run-once entry. Enter and
 * Leave change the state first and then call OnStateChanged, which writes the record. Derived
 * wizards supply the record, the states and the busy marking.
 */
#include "runs/wizard/UnitRecordWizard.h"

#include "app/RunOnceEntry.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/StateFileRecord.h"
#include "core/storage/SubsetFileLinks.h"
#include "instrument/InstConfigT410.h"
#include "runs/types/AnalysisUnit.h"

namespace {

CFileSpec StateFileOf(const SAnalysisUnit& unit) {
    // A unit without a configuration gets an empty file spec.
    return unit.config ? unit.config->GetStateFileSpec() : CFileSpec();
}

} // namespace

CUnitRecordWizard::CUnitRecordWizard() = default;

CUnitRecordWizard::~CUnitRecordWizard() = default;

bool CUnitRecordWizard::IsActive() const {
    const short id = GetCurrentStateId();
    // Both 0 and -1 count as no state.
    return id != 0 && id != -1;
}

void CUnitRecordWizard::Enter() {
    ClearBeforeEnter();
    CWizzardStateMgr::Enter();
    SetState(CreateState(kSelectState), kSelectState, 1);
    AcquireRunOnceEntry();
    OnStateChanged();
    SetBusy(true);
}

void CUnitRecordWizard::Leave() {
    // With saves held, the entry is kept and OnStateChanged below writes nothing, so the stored
    // record stays as it was.
    if (!m_saveHeld)
        ReleaseRunOnceEntry();
    ClearCurrentState();
    ClearOnLeave();
    CWizzardHandler::Leave();
    OnStateChanged();
    SetBusy(false);
}

CMMFrameInterface* CUnitRecordWizard::CreateView(CWizzardView* wizardView) {
    const short id = GetCurrentStateId();
    if (!IsPageState(id))
        return nullptr;
    CMMFrameInterface* view = CWizzardStateMgr::CreateView(wizardView);
    ShowPageButtons(id);
    OnStateChanged();
    return view;
}

void CUnitRecordWizard::OnStateChanged() {
    // A held save counts as no failure, so nothing is logged.
    if (m_saveHeld || WriteRecord())
        return;
    // The run itself goes on; only following it again after a restart is lost, so the log says so.
    CStr text(u"The wizard's state could not be written to ");
    text += StateFileOf(GetUnit()).GetPath();
    text += CStr(u": if the program ends during this run, it will not follow the run at its next start.");
    PostLogMessage(text);
}

void CUnitRecordWizard::SetRecord(std::unique_ptr<CSubsetItem> record) {
    m_record = std::move(record);
}

bool CUnitRecordWizard::ReadRecord() {
    const EStateRecordRead read = ReadStateFileRecord(StateFileOf(GetUnit()), *m_record);
    // A missing state file is a success too: there is simply no record to restore.
    return read == EStateRecordRead::kRead || read == EStateRecordRead::kNoFile;
}

bool CUnitRecordWizard::WriteRecord() {
    return WriteStateFileRecord(StateFileOf(GetUnit()), *m_record);
}
