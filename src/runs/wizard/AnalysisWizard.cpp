#include "runs/wizard/AnalysisWizard.h"

#include "app/RunOnceEntry.h"
#include "core/data/ByteStream.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFileLinks.h"
#include "forms/views/MMPostErrorDlg.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "platform/window/WaitCursor.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisState.h"
#include "runs/states/HgPoroStateCommon.h"
#include "runs/states/ReviewState.h"
#include "runs/types/AnalysisWizardType.h"
#include "runs/views/AnalysisStateView.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2CollectedData.h"

#include <boost/format.hpp>

#include <istream>
#include <ostream>
#include <vector>

namespace {

// Texts of the confirmation shown when the pre-run checks ask the operator.
constexpr UINT kIdsRunAnyway = 30023;
constexpr UINT kIdsBackToSelection = 30024;
constexpr UINT kIdsHighPressureRerun = 5122;
constexpr UINT kIdsHoldsHighPressureRun = 5123;

// Each port lets go of its sample: every panel of the unit stops naming it and showing its
// mass, and the port's log stops following it.
void ReleasePorts(CAnalysisWizardType& type) {
    for (UINT port = 0; port < type.GetPortCount(); ++port)
        type.ReleasePort(port);
}

// The selection step when no selection editors were supplied: its buttons reach the wizard.
class CSelectionStep : public CWizzardState {
public:
    explicit CSelectionStep(CAnalysisWizard& wizard) : CWizzardState(&wizard), m_wizard(wizard) {}
    void OnButton1() override { m_wizard.OnButton1(); }
    void OnButton3() override { m_wizard.OnButton3(); }

private:
    CAnalysisWizard& m_wizard;
};

} // namespace

// The wizard's record in the unit's state file: the model code, the state id, the run state's
// record while running, then the type's record.
class CAnalysisWizard::CRecord : public CSubsetItem {
public:
    explicit CRecord(CAnalysisWizard& wizard) : m_wizard(wizard) {}

    WORD GetSubsetType() const override { return m_wizard.m_type->GetSubsetId(); }
    BYTE GetVersion() const override { return kRecordVersion; }
    void Clear() override { m_wizard.m_type->Clear(); }
    std::size_t GetSize() const override { return m_wizard.GetRecordSize(); }

protected:
    WORD ReadBody(std::istream& is) override {
        WORD model = 0;
        if (!NStream::Read(is, model))
            return 0;
        // A record of another model says nothing about this unit: the wizard stays idle.
        if (model != CurrentModel())
            return 1;
        WORD id = 0;
        if (!NStream::Read(is, id))
            return 0;
        if (id == kRunState) {
            if (!m_wizard.RestoreState(kRunState, is))
                return 0;
        }
        return m_wizard.m_type->Read(is) != 0 ? 1 : 0;
    }

    WORD WriteBody(std::ostream& os) override {
        const WORD id = m_wizard.RecordedId();
        NStream::Write(os, CurrentModel());
        NStream::Write(os, id);
        if (id == kRunState)
            m_wizard.GetCurrentState()->Save(os);
        if (m_wizard.m_type->Write(os) == 0)
            return 0;
        return os ? 1 : 0;
    }

private:
    WORD CurrentModel() const { return static_cast<WORD>(m_wizard.m_type->GetUnit().ModelCode()); }

    CAnalysisWizard& m_wizard;
};

CAnalysisWizard::CAnalysisWizard(std::shared_ptr<CAnalysisWizardType> type,
                                 TSelectStateFactory selectStateFactory)
    : m_type(std::move(type)), m_selectStateFactory(std::move(selectStateFactory)) {
    SetRecord(std::make_unique<CRecord>(*this));
    m_type->Clear();
    m_currentId = 0;
    AddTransition(0, kEventButton0, kSelectState);
    AddTransition(kSelectState, kEventCancel, 0);
    AddTransition(kSelectState, kEventGoOn, kRunState);
    AddTransition(kRunState, kEventGoOn, kReviewState);
    AddTransition(kRunState, kEventRunStopped, kReviewState);
    AddTransition(kReviewState, kEventGoOn, kSelectState);
    AddTransition(kReviewState, kEventCancel, 0);
    if (!ReadRecord() && GetCurrentState()) {
        SetState(nullptr, 0, 0);
        m_currentId = 0;
    }
    // Only a restored run can exist here; it is kept only while the unit still runs its script.
    if (GetCurrentState()) {
        if (QueryEnd())
            AcquireRunOnceEntry();
    }
    HoldSaves(false);
    WriteRecord();
}

CAnalysisWizard::~CAnalysisWizard() {
    // The run goes on without the program: its record must keep saying so.
    HoldSaves(true);
}

const SAnalysisUnit& CAnalysisWizard::GetUnit() const {
    return m_type->GetUnit();
}

int CAnalysisWizard::GetKind() const {
    return m_type->GetKind();
}

bool CAnalysisWizard::IsHighPressure() const {
    return m_type->IsHighPressure();
}

bool CAnalysisWizard::IsSideBusy() const {
    return m_type->GetSideBusy();
}

UINT CAnalysisWizard::GetPortCount() const {
    return m_type->GetPortCount();
}

int CAnalysisWizard::GetContentWidth() const {
    return (IsHighPressure() ? 120 : 144) * DialogCharWidth();
}

int CAnalysisWizard::GetContentHeight() const {
    return static_cast<int>((IsHighPressure() ? 15 : 2) + 10 * GetPortCount()) * DialogLineHeight();
}

void CAnalysisWizard::SetHeader(CWizardHeader* header) {
    CAnalysisWizardBase::SetHeader(header);
    // The header belongs to the window: when the window goes, the run or review state must let
    // go of it too, and a new window's header reaches the state that is on.
    if (auto* state = dynamic_cast<CHgPoroStateCommon*>(GetCurrentState()))
        state->SetHeader(header);
}

std::shared_ptr<CAnalysisWizardData> CAnalysisWizard::GetWizardData() const {
    return std::shared_ptr<CAnalysisWizardData>(m_type, m_type.get());
}

void CAnalysisWizard::ShowSampleOnPort(UINT port, const CSampleBase* sample) {
    m_type->ShowSampleOnPort(port, sample);
}

// --- buttons and events ---------------------------------------------------------------------

void CAnalysisWizard::OnButton1() {
    if (GetCurrentStateId() == kSelectState) {
        if (!m_type->GetSamplesData()->CloseSampleEditors())
            return;
        if (!ConfirmHighPressureRerun())
            return;
        CStr messages;
        int result = 0;
        {
            NPlatform::CWaitCursor wait;
            m_type->RegenerateTables();
            result = m_type->Validate(messages);
        }
        if (result == 1) {
            CMMPostErrorDlg dialog(AfxGetMainWnd(), messages, false, true, CStr(kIdsRunAnyway),
                                   CStr(kIdsBackToSelection));
            // The program went on while the dialog was up: the wizard (with its unit) may have gone,
            // or left the selection.
            const std::weak_ptr<bool> alive = m_alive;
            if (dialog.DoModal() != IDOK || alive.expired() || GetCurrentStateId() != kSelectState)
                return;
        } else if (result == 2) {
            // Deletes itself when the operator closes it; the selection stays for mending.
            auto* dialog = new CMMPostErrorDlg(AfxGetMainWnd(), messages, true, false);
            if (!dialog->CreateModeless(AfxGetMainWnd()))
                delete dialog;
            return;
        } else if (result != 0) {
            return;
        }
    }
    OnEvent(kEventGoOn);
}

// A high-pressure run over a sample that holds one already adds a second cycle and takes the
// run's times: the operator is asked first, told what each sample holds.
bool CAnalysisWizard::ConfirmHighPressureRerun() {
    if (!IsHighPressure())
        return true;
    const std::shared_ptr<CHgPoroSamplesData> samples = m_type->GetSamplesData();
    CStr held;
    for (UINT port = 0; port < GetPortCount(); ++port) {
        const std::shared_ptr<CT2Sample> sample = samples->GetT2Sample(port);
        CT2CollectedData* collected = sample ? sample->GetT2CollectedData() : nullptr;
        if (!collected || (sample->GetStatus() & SAMPLE_HIGH_PRESSURE_DATA) == 0)
            continue;
        CDateTime start = collected->GetHighPressureStart();
        CDateTime end = collected->GetHighPressureEnd();
        held += CStr(FormatFromResource(kIdsHoldsHighPressureRun) % sample->GetFileSpec().GetFileName() %
                     start.FormatDateTime() % end.FormatDateTime());
        held += CStr(u"\n");
    }
    if (held.IsEmpty())
        return true;
    const std::weak_ptr<bool> alive = m_alive;
    const bool go = AskUserOkCancel(CStr(FormatFromResource(kIdsHighPressureRerun) % held)).IsYes();
    // Nothing goes on from a wizard that went, or a selection that was left, while the question
    // was up.
    return go && !alive.expired() && GetCurrentStateId() == kSelectState;
}

void CAnalysisWizard::OnButton0() {
    OnEvent(kEventButton0);
}

void CAnalysisWizard::OnButton3() {
    // A running analysis keeps its samples: its stop is the run's own command.
    if (GetCurrentStateId() == kRunState)
        return;
    ReleasePorts(*m_type);
    m_type->GetSamplesData()->Clear();
    OnStateChanged();
    OnEvent(kEventCancel);
}

void CAnalysisWizard::OnEvent(int event) {
    const std::shared_ptr<CHgPoroSamplesData> samples = m_type->GetSamplesData();
    bool secondPass = false;
    if (IsHighPressure() && samples->GetContextValue() == 0 && event == kEventGoOn && IsRunning()) {
        // A second pass runs once: the end of the second pass goes on to the review.
        const auto* run = dynamic_cast<const CAnalysisState*>(GetCurrentState());
        if (!run || !run->IsSecondPass())
            secondPass = PrepareSecondPass();
    }
    samples->SetContextValue(0);
    if (secondPass) {
        SetState(CreateState(kSecondPassState), kRunState, 1);
        return;
    }
    CWizzardHandler::OnEvent(event);
}

bool CAnalysisWizard::PrepareSecondPass() {
    const std::shared_ptr<CHgPoroSamplesData> samples = m_type->GetSamplesData();
    bool any = false;
    for (UINT port = 0; port < GetPortCount(); ++port) {
        const std::shared_ptr<CT2Sample> sample = samples->GetT2Sample(port);
        CT2AnalysisCond* conditions = sample ? sample->GetAnalysisCond() : nullptr;
        if (!conditions || conditions->m_reverberiMode == 0)
            continue;
        CT2CollectedData* collected = sample->GetT2CollectedData();
        const std::shared_ptr<CT2PenetrometerProp> pen =
            collected ? collected->GetPenetrometerProp() : nullptr;
        if (!pen)
            continue;
        const CIntrusionData& points = collected->GetIntrusionData();
        std::vector<double> pressures;
        std::vector<double> volumes;
        for (WORD i = 0; i < points.GetPointCount(); ++i) {
            pressures.push_back(points.GetPressure(i, *pen));
            volumes.push_back(points.GetVolume(i, *pen));
        }
        conditions->RefineReverberiTable(pressures, volumes, 0);
        sample->WriteToFile(CFileSpec::NullSpec());
        any = true;
    }
    return any;
}

// --- states ---------------------------------------------------------------------------------

void CAnalysisWizard::SetBusy(bool busy) {
    m_type->SetBusy(busy);
}

void CAnalysisWizard::ClearOnLeave() {
    ReleasePorts(*m_type);
    m_type->GetSamplesData()->Clear();
}

CWizzardState* CAnalysisWizard::CreateState(int id) {
    std::unique_ptr<CWizzardState> state;
    const std::shared_ptr<CHgPoroSamplesData> samples = m_type->GetSamplesData();
    switch (id) {
    case kSelectState:
        samples->Clear();
        state = m_selectStateFactory ? m_selectStateFactory(*this) : MakeDefaultSelectState();
        break;
    case kRunState:
    case kSecondPassState:
        state = m_type->CreateRunState(this, m_header, id == kSecondPassState);
        break;
    case kReviewState:
        ReleasePorts(*m_type);
        state = std::make_unique<CReviewState>(this, m_header, samples);
        break;
    default:
        return nullptr;
    }
    UpdateButtons(id == kSecondPassState ? kRunState : id);
    return state.release();
}

std::unique_ptr<CWizzardState> CAnalysisWizard::MakeDefaultSelectState() {
    return std::make_unique<CSelectionStep>(*this);
}

void CAnalysisWizard::UpdateButtons(int id) {
    switch (id) {
    case kSelectState:
        SetButtonVisible(0, 0);
        SetButtonVisible(1, 1);
        SetButtonEnabled(1, m_type->GetSamplesData()->GetSamplesFlag() != 0 ? 1 : 0);
        SetButtonText(1, CStr(kIdsStartRun));
        SetButtonVisible(2, 0);
        SetButtonVisible(3, 1);
        SetButtonEnabled(3, 1);
        SetButtonText(3, CStr(kIdsCancel));
        break;
    case kRunState:
        for (int button : {0, 1}) {
            SetButtonVisible(button, 0);
            SetButtonEnabled(button, 0);
        }
        SetButtonVisible(2, 1);
        SetButtonEnabled(2, 1);
        SetButtonText(2, CStr(kIdsRunAction));
        SetButtonVisible(3, 1);
        SetButtonEnabled(3, 0);
        SetButtonText(3, CStr(kIdsCancel));
        break;
    case kReviewState: {
        SetButtonVisible(2, 0);
        SetButtonEnabled(2, 0);
        // Save Again while some sample's run data are held unsaved.
        const int unsaved = m_type->GetSamplesData()->AnyUnsaved() ? 1 : 0;
        SetButtonText(0, CStr(NRunStrings::kSaveAgainButton));
        SetButtonVisible(0, unsaved);
        SetButtonEnabled(0, unsaved);
        SetButtonVisible(1, 1);
        SetButtonEnabled(1, 1);
        SetButtonText(1, CStr(kIdsReviewNext));
        SetButtonVisible(3, 1);
        SetButtonEnabled(3, 1);
        break;
    }
    default:
        break;
    }
}

bool CAnalysisWizard::QueryEnd() {
    CWizzardState* state = GetCurrentState();
    if (!state)
        return false;
    if (state->QueryEnd()) {
        SetBusy(true);
        m_status = WIZZARD_ACTIVE;
        return true;
    }
    SetBusy(false);
    SetState(nullptr, 0, 0);
    return false;
}

// --- the saved record -----------------------------------------------------------------------

WORD CAnalysisWizard::RecordedId() const {
    return m_runEndedWithProgram ? WORD{0} : RecordedStateId(kRunState);
}

void CAnalysisWizard::EndRunWithTheProgram() {
    auto* run = dynamic_cast<CAnalysisState*>(GetCurrentState());
    if (!IsRunning() || !run || m_runEndedWithProgram || !GetUnit().IsSimulated())
        return;
    run->EndInterrupted();
    m_runEndedWithProgram = true;
    WriteRecord();
}

bool CAnalysisWizard::IsInRun() const {
    return dynamic_cast<CAnalysisState*>(GetCurrentState()) != nullptr;
}

void CAnalysisWizard::SaveRunNow() {
    if (auto* run = dynamic_cast<CAnalysisState*>(GetCurrentState()))
        run->SaveSamples();
}

void CAnalysisWizard::ShowHeldData() {
    if (GetCurrentStateId() != kReviewState)
        return;
    UpdateButtons(kReviewState);
    CWizzardView* page = GetWizardView();
    if (auto* view = page ? dynamic_cast<CAnalysisStateView*>(page->GetStateView()) : nullptr)
        view->UpdateUnsavedNotice();
}

std::size_t CAnalysisWizard::GetRecordSize() const {
    std::size_t size = 5 + m_type->GetSize();
    if (RecordedId() == kRunState)
        size += static_cast<std::size_t>(GetCurrentState()->GetSaveSize());
    return size;
}
