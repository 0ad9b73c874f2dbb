#include "runs/pencal/PenCalWizard.h"

#include "app/RunOnceEntry.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/data/ByteStream.h"
#include "core/numeric/RunningStats.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileLinks.h"
#include "forms/views/MMPostErrorDlg.h"
#include "instrument/InstConfigT410.h"
#include "platform/window/Wnd.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "runs/samples/HeldUserMessages.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/SelectPenCalState.h"
#include "runs/states/PenCalState.h"
#include "runs/types/AnalysisWizardType.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "scripts/runs/LPPortMonitor.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cerrno>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kContentChars = 124;
constexpr int kContentLines = 38;
// The penetrometer documents Store opens to write; Start only reads them.
constexpr int kStoreOpenMode = 4;
constexpr int kReadOpenMode = 3;

// The key under which two ports name the same file: the normalised path without regard to case.
std::u16string SameFileKey(const CFileSpec& file) {
    CStr path = file.GetPath();
    path.MakeLower();
    return path.Value();
}

// The reason a file operation failed: its own code, else what the system said, else an I/O error.
int FailureCode(int code) {
    if (code != 0)
        return code;
    return errno != 0 ? errno : EIO;
}

// The ports (1-based) whose penetrometer file another port names too.
std::vector<UINT> PortsSharingAFile(const CPenCalWizardData& data, UINT ports) {
    std::map<std::u16string, std::vector<UINT>> byFile;
    for (UINT port = 0; port < ports; ++port) {
        if (data.HasPortFile(port))
            byFile[SameFileKey(data.m_file[port])].push_back(port + 1);
    }
    std::vector<UINT> shared;
    for (const auto& [file, named] : byFile) {
        if (named.size() > 1)
            shared.insert(shared.end(), named.begin(), named.end());
    }
    std::sort(shared.begin(), shared.end());
    return shared;
}

} // namespace

CStr PortListText(const std::vector<UINT>& ports) {
    std::string text;
    for (UINT port : ports) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(port);
    }
    CStr result;
    result = text;
    return result;
}

// The wizard's record in the unit's state file: the state id, the run state's record while
// running, then the calibration data.
class CPenCalWizard::CRecord : public CSubsetItem {
public:
    explicit CRecord(CPenCalWizard& wizard) : m_wizard(wizard) {}

    WORD GetSubsetType() const override { return kSubsetId; }
    BYTE GetVersion() const override { return kRecordVersion; }
    void Clear() override { m_wizard.m_data->Clear(); }
    std::size_t GetSize() const override { return m_wizard.GetRecordSize(); }

protected:
    WORD ReadBody(std::istream& is) override {
        WORD id = 0;
        if (!NStream::Read(is, id))
            return 0;
        if (id == kRunState || id == kResultsState) {
            CWizzardState* state = m_wizard.CreateState(id);
            m_wizard.SetState(state, id, 0);
            if (state && id == kRunState) {
                state->Load(is);
                if (!is)
                    return 0;
            }
        }
        return m_wizard.m_data->Read(is) != 0 ? 1 : 0;
    }

    WORD WriteBody(std::ostream& os) override {
        const WORD id = m_wizard.RecordedStateId();
        NStream::Write(os, id);
        if (id == kRunState)
            m_wizard.GetCurrentState()->Save(os);
        if (m_wizard.m_data->Write(os) == 0)
            return 0;
        return os ? 1 : 0;
    }

private:
    CPenCalWizard& m_wizard;
};

CPenCalWizard::CPenCalWizard(const SAnalysisUnit& unit, const TMonitorFactoryMaker& monitorFactory)
    : m_unit(unit) {
    SetRecord(std::make_unique<CRecord>(*this));
    const UINT ports = GetPortCount();
    m_data = std::make_shared<CPenCalWizardData>(ports);
    m_samples = std::make_shared<CHgPoroSamplesData>(CPenCalWizardData::kRecordPorts, 0, 0);
    m_portMonitor = std::make_unique<NWizard::CLPPortMonitor>(unit.manual, static_cast<int>(ports));
    if (monitorFactory)
        m_monitorFactory = monitorFactory(m_samples);
    m_currentId = 0;
    AddTransition(0, kEventGoOn, kSelectState);
    AddTransition(kSelectState, kEventCancel, 0);
    AddTransition(kSelectState, kEventGoOn, kRunState);
    AddTransition(kRunState, kEventRunStopped, kResultsState);
    AddTransition(kRunState, kEventGoOn, kResultsState);
    AddTransition(kResultsState, kEventCancel, 0);
    AddTransition(kResultsState, kEventGoOn, kSelectState);
    if (!ReadRecord() && GetCurrentState()) {
        SetState(nullptr, 0, 0);
        m_currentId = 0;
    }
    if (QueryEnd())
        AcquireRunOnceEntry();
    HoldSaves(false);
    WriteRecord();
}

CPenCalWizard::~CPenCalWizard() {
    // The calibration goes on without the program: its record must keep saying so.
    HoldSaves(true);
}

bool CPenCalWizard::IsSideBusy() const {
    return m_unit.config && m_unit.config->IsLPBusy();
}

UINT CPenCalWizard::GetPortCount() const {
    return CAnalysisWizardType::PortCountFor(m_unit.ModelCode(), false);
}

int CPenCalWizard::GetContentWidth() const {
    return kContentChars * DialogCharWidth();
}

int CPenCalWizard::GetContentHeight() const {
    return kContentLines * DialogLineHeight();
}

void CPenCalWizard::SetHeader(CWizardHeader* header) {
    CAnalysisWizardBase::SetHeader(header);
    if (auto* run = dynamic_cast<CPenCalState*>(GetCurrentState()))
        run->SetHeader(header);
}

void CPenCalWizard::SetBusy(bool busy) {
    if (!m_unit.config)
        return;
    if (busy)
        m_unit.config->SetLPBusy();
    else
        m_unit.config->ClearLPBusy();
}

// --- buttons --------------------------------------------------------------------------------

void CPenCalWizard::OnButton0() {
    if (GetCurrentStateId() == kSelectState) {
        // One penetrometer cannot be on two ports: refused before the run rather than at Store,
        // after the whole calibration.
        const std::vector<UINT> shared = PortsSharingAFile(*m_data, GetPortCount());
        if (!shared.empty()) {
            PostUserMessage(CStr(FormatFromResource(kIdsSameFileAtStart) % PortListText(shared)));
            return;
        }
        // A file can change between its choice and Start: a whole calibration is not run for a
        // file that Store could not write into.
        const std::weak_ptr<bool> alive = m_alive;
        if (HasUnstorablePortFile() || alive.expired())
            return;
        const CStr warning = m_portMonitor->GetWarningText();
        if (!warning.IsEmpty()) {
            // Deletes itself when the operator closes it; the selection stays as it is.
            auto* dialog = new CMMPostErrorDlg(AfxGetMainWnd(), warning, true, false);
            if (dialog->CreateModeless(AfxGetMainWnd())) {
                // Its template is not visible by itself.
                dialog->ShowWindow(SW_SHOW);
                m_warningWindow = dialog->GetSafeHwnd();
            } else {
                delete dialog;
            }
            return;
        }
        ++m_data->m_passes;
    }
    OnStateChanged();
    OnEvent(kEventGoOn);
}

CMMPostErrorDlg* CPenCalWizard::GetWarningWindow() const {
    if (!m_warningWindow || !IsWindow(m_warningWindow))
        return nullptr;
    return dynamic_cast<CMMPostErrorDlg*>(CWnd::FromHandle(m_warningWindow));
}

bool CPenCalWizard::HasUnstorablePortFile() const {
    const std::weak_ptr<bool> alive = m_alive;
    for (UINT port = 0; port < GetPortCount(); ++port) {
        if (!m_data->HasPortFile(port))
            continue;
        const bool storable = OpenStorablePenFile(m_data->m_file[port], kReadOpenMode) != nullptr;
        // What the opening had to say may have been a box, under which the wizard can go.
        if (alive.expired() || !storable)
            return true;
    }
    return false;
}

void CPenCalWizard::OnButton1() {
    StoreResults();
}

void CPenCalWizard::OnButton3() {
    m_data->Clear();
    OnStateChanged();
    OnEvent(kEventCancel);
}

bool CPenCalWizard::StoreResults() {
    // Every message below is a box, under which the wizard (with its unit) may go: nothing of it is
    // touched after one without looking.
    const std::weak_ptr<bool> alive = m_alive;
    const UINT ports = GetPortCount();
    // Duplicates first: no document is opened while two ports name one file.
    std::map<std::u16string, std::vector<UINT>> byFile;
    for (UINT port = 0; port < ports; ++port) {
        if (m_data->HasPortFile(port))
            byFile[SameFileKey(m_data->m_file[port])].push_back(port);
    }
    std::vector<UINT> duplicates;
    for (UINT port = 0; port < ports; ++port) {
        if (m_data->HasPortFile(port) && byFile[SameFileKey(m_data->m_file[port])].size() > 1)
            duplicates.push_back(port + 1);
    }
    if (!duplicates.empty()) {
        PostUserMessage(CStr(FormatFromResource(kIdsDuplicates) % PortListText(duplicates)));
        return false;
    }

    struct SToSave {
        UINT port;
        std::unique_ptr<CCoordSubset> document;
        double volume;
    };
    std::vector<SToSave> toSave;
    std::vector<UINT> failed;
    for (UINT port = 0; port < ports; ++port) {
        if (!m_data->HasPortFile(port))
            continue;
        const CFileSpec file = m_data->m_file[port];
        std::unique_ptr<CCoordSubset> document = OpenStorablePenFile(file, kStoreOpenMode);
        if (alive.expired())
            return false;
        if (!document) {
            failed.push_back(port + 1);
            continue;
        }
        if (m_data->m_series[port].empty()) {
            failed.push_back(port + 1);
            continue;
        }
        CRunningStats stats;
        for (const DPenVolume& volume : m_data->m_series[port])
            stats.Add(volume.GetValue());
        auto& pen = static_cast<CT2PenetrometerProp&>(*document);
        pen.m_penVolume.SetValue(stats.GetMean());
        pen.m_assemblyMass.SetValue(m_data->m_assemblyMass[port].GetValue());
        toSave.push_back({port, std::move(document), stats.GetMean()});
    }
    std::vector<UINT> stored;
    if (failed.empty()) {
        for (SToSave& entry : toSave) {
            errno = 0;
            if (entry.document->WriteToFile(CFileSpec::NullSpec())) {
                stored.push_back(entry.port + 1);
                // The page shows the volume the file now holds.
                m_data->m_lastVolume[entry.port].SetValue(entry.volume);
                continue;
            }
            PostFileErrorMessage(FailureCode(entry.document->GetFileError()), m_data->m_file[entry.port]);
            if (alive.expired())
                return false;
            failed.push_back(entry.port + 1);
        }
    }
    // Every document goes before the operator is told: none stays open behind a message.
    toSave.clear();
    ShowStoredVolumes();
    if (!failed.empty()) {
        // The results stay on the page, so that the ports that failed can be stored again once
        // their files are put right; the ports already stored are only written again then.
        const CStr done =
            stored.empty() ? CStr(kIdsNothingStored)
                           : CStr(FormatFromResource(stored.size() == 1 ? kIdsPortStored : kIdsSomeStored) %
                                  PortListText(stored));
        const UINT notStored = failed.size() == 1 ? kIdsPortNotStored : kIdsNotStored;
        PostUserMessage(CStr(FormatFromResource(notStored) % PortListText(failed) % done));
        return false;
    }
    if (stored.empty())
        return false;
    // Work done as asked: told without the warning sign of a fault.
    PostUserInfoId(kIdsStored);
    if (alive.expired())
        return true;
    m_data->Clear();
    OnStateChanged();
    OnEvent(kEventCancel);
    return true;
}

void CPenCalWizard::ShowStoredVolumes() {
    auto* page = dynamic_cast<CSelectPenCalState*>(GetCurrentState());
    if (CSelectPenCalSubEditor* form = page ? page->GetSubEditor() : nullptr)
        form->Recompute();
}

// Only a file that is there is written: Store must not make up a penetrometer from a volume and
// a mass. A file that cannot be opened is reported with the reason the system gave.
std::unique_ptr<CCoordSubset> OpenStorablePenFile(const CFileSpec& file, int mode) {
    if (!file.FileExists()) {
        PostFileErrorMessage(ENOENT, file);
        return nullptr;
    }
    CHeldUserMessages held;
    errno = 0;
    std::unique_ptr<CCoordSubset> document = CreateT2PenetrometerPropDocument(file, mode);
    if (!dynamic_cast<CT2PenetrometerProp*>(document.get()) || !document->IsBound()) {
        const int code = PenFileOpenError(document.get());
        document.reset();
        // The opening told of this same failure: the box below says it once, with the file and the
        // reason, and what the opening said goes to the log.
        held.Drop();
        PostFileErrorMessage(code, file);
        return nullptr;
    }
    const CStr refusal = PenFileWriteRefusal(file, *document);
    const CSubsetFile* subset = document->GetSubsetFile();
    // Opened to write and given for reading only: another writer holds the file.
    const bool heldElsewhere =
        refusal.IsEmpty() && mode == kStoreOpenMode && (!subset || subset->IsReadOnly());
    if (refusal.IsEmpty() && !heldElsewhere) {
        held.Release();
        return document;
    }
    document.reset();
    held.Drop();
    if (heldElsewhere)
        PostFileErrorMessage(kFileErrorReadOnlyHold, file);
    else
        PostUserMessage(refusal);
    return nullptr;
}

CStr PenFileWriteRefusal(const CFileSpec& file, const CCoordSubset& document) {
    const CSubsetFile* subset = document.GetSubsetFile();
    if (subset && subset->IsDamaged())
        return CStr(FormatFromResource(CPenCalWizard::kIdsDamagedPenFile) % file.GetDisplayPath());
    if (!file.IsWritable(false))
        return NotWritableMessage(file);
    return CStr();
}

int PenFileOpenError(const CCoordSubset* document) {
    const int fileError = document ? document->GetFileError() : 0;
    if (fileError != 0)
        return fileError;
    const CFileManager* catalogue = GetFileCatalogue();
    return FailureCode(catalogue ? catalogue->GetLastError() : 0);
}

// --- states ---------------------------------------------------------------------------------

void CPenCalWizard::ClearBeforeEnter() {
    m_data->Clear();
}

CWizzardState* CPenCalWizard::CreateState(int id) {
    std::unique_ptr<CWizzardState> state;
    switch (id) {
    case kSelectState:
        state = std::make_unique<CSelectPenCalState>(*this, CSelectPenCalState::kSelectionMode);
        break;
    case kRunState:
        state = std::make_unique<CPenCalState>(this, m_header, m_data, m_samples, m_unit, m_monitorFactory);
        break;
    case kResultsState:
        m_data->BeginResultsPass();
        state = std::make_unique<CSelectPenCalState>(*this, CSelectPenCalState::kResultsMode);
        break;
    default:
        return nullptr;
    }
    UpdateButtons(id);
    return state.release();
}

bool CPenCalWizard::IsPageState(int id) const {
    return id == kSelectState || id == kRunState || id == kResultsState;
}

void CPenCalWizard::ShowPageButtons(int id) {
    UpdateButtons(id);
    if (auto* select = dynamic_cast<CSelectPenCalState*>(GetCurrentState()))
        select->UpdateWizardButtons();
}

void CPenCalWizard::UpdateButtons(int id) {
    auto set = [this](int button, int visible, int enabled) {
        SetButtonVisible(button, visible);
        SetButtonEnabled(button, enabled);
    };
    switch (id) {
    case kSelectState:
        set(0, 1, 0);
        SetButtonText(0, CStr(kIdsStart));
        SetButtonVisible(1, 0);
        SetButtonVisible(2, 0);
        set(3, 1, 1);
        SetButtonText(3, CStr(kIdsCancel));
        break;
    case kRunState:
        set(0, 0, 0);
        set(1, 0, 0);
        set(2, 1, 1);
        SetButtonText(2, CStr(kIdsClose));
        set(3, 1, 0);
        SetButtonText(3, CStr(kIdsCancel));
        break;
    case kResultsState: {
        bool anyFile = false;
        for (UINT port = 0; port < GetPortCount(); ++port)
            anyFile |= m_data->HasPortFile(port);
        set(0, 1, anyFile ? 0 : 1);
        SetButtonText(0, CStr(kIdsAgain));
        set(1, 1, 0);
        SetButtonText(1, CStr(kIdsStore));
        SetButtonVisible(2, 0);
        set(3, 1, 1);
        SetButtonText(3, CStr(kIdsClose));
        break;
    }
    default:
        break;
    }
}

bool CPenCalWizard::QueryEnd() {
    CWizzardState* state = GetCurrentState();
    if (!state) {
        m_data->Clear();
        return false;
    }
    if (GetCurrentStateId() == kResultsState || state->QueryEnd()) {
        SetBusy(true);
        m_status = WIZZARD_ACTIVE;
        return true;
    }
    m_data->Clear();
    SetBusy(false);
    SetState(nullptr, 0, 0);
    return false;
}

// --- the saved record -----------------------------------------------------------------------

WORD CPenCalWizard::RecordedStateId() const {
    const WORD id = static_cast<WORD>(GetCurrentStateId());
    // A state being left is gone from the manager while its id still stands.
    if (id != 0 && id != kNoState && !GetCurrentState())
        return kNoState;
    return id;
}

std::size_t CPenCalWizard::GetRecordSize() const {
    std::size_t size = 3 + m_data->GetSize();
    if (RecordedStateId() == kRunState)
        size += static_cast<std::size_t>(GetCurrentState()->GetSaveSize());
    return size;
}
