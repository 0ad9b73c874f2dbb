/*
 * Opens the samples anew when the review is entered, keeps button 0 in step with what is still
 * unsaved, and gives the samples up on the way out. Buttons 1 and 3 both go through MayLeave
 * before they raise their wizard event, so a refusal leaves the samples and the wizard where they
 * are. Saving again and the question on leaving are handed to CUnsavedRunSamples over the shared
 * samples data, and ShowSaveAgain then brings button and view up to date. After either of those
 * calls the code checks m_alive before it touches a member.
 */
#include "runs/states/ReviewState.h"

#include "core/data/ByteStream.h"
#include "forms/views/MMViewFrame.h"
#include "forms/wizard/WizzardHandler.h"
#include "forms/wizard/WizzardStateMgr.h"
#include "forms/wizard/WizzardView.h"
#include "runs/RunStrings.h"
#include "runs/samples/AnalysisSamplesData.h"
#include "runs/samples/UnsavedRunSamples.h"
#include "runs/views/AnalysisStateView.h"
#include "runs/views/HgPoroGraphView.h"

#include <istream>
#include <ostream>

namespace {
// The saved record is this one WORD and nothing else, which is why GetSaveSize answers 2.
constexpr WORD kSavedVersion = 1;
constexpr int kReadMode = 3;
// Wizard events: a new selection, and on from the review.
constexpr int kNewSelectionEvent = 1;
constexpr int kOnwardEvent = 3;
constexpr int kSaveAgainButton = 0;
} // namespace

CReviewState::CReviewState(CWizzardStateMgr* wizard, CWizardHeader* header,
                           std::shared_ptr<CAnalysisSamplesData> samples)
    : CWizzardState(wizard), CHgPoroStateCommon(std::move(samples)) {
    m_header = header;
}

CReviewState::~CReviewState() = default;

void CReviewState::Enter() {
    SetButtonEnabled(2, 1);
    // A sample whose data are not saved stays held as the run left it; the others reopen.
    m_samples->ReleaseSamples();
    m_samples->OpenSamples(kReadMode);
    SetHeader(m_header);
    CWizzardState::Enter();
    ShowSaveAgain();
}

// Button and view notice are worked out afresh from AnyUnsaved on each call, so it is called after
// whatever may have changed the answer. Under a parent that is no CWizzardHandler it does nothing,
// and the notice is not updated either.
void CReviewState::ShowSaveAgain() {
    auto* handler = dynamic_cast<CWizzardHandler*>(GetParent());
    if (!handler)
        return;
    const bool unsaved = m_samples->AnyUnsaved();
    handler->SetButtonText(kSaveAgainButton, CStr(NRunStrings::kSaveAgainButton));
    handler->SetButtonVisible(kSaveAgainButton, unsaved ? 1 : 0);
    handler->SetButtonEnabled(kSaveAgainButton, unsaved ? 1 : 0);
    if (m_view)
        m_view->UpdateUnsavedNotice();
}

// The weak pointer is taken before the question, because the state may be gone when the answer
// comes. In that case false sends the caller straight back without touching a member. Otherwise
// the button is refreshed whatever the answer, since samples may have been saved meanwhile.
bool CReviewState::MayLeave() {
    const std::weak_ptr<bool> alive = m_alive;
    const bool mayLeave = CUnsavedRunSamples(m_samples).MayLetGo();
    if (alive.expired())
        return false;
    ShowSaveAgain();
    return mayLeave;
}

void CReviewState::OnButton0() {
    const std::weak_ptr<bool> alive = m_alive;
    CUnsavedRunSamples(m_samples).SaveAgain();
    if (!alive.expired())
        ShowSaveAgain();
}

// Puts no question of its own: the button handlers have asked through MayLeave before their event.
// Unlike OnButton1 it releases the samples without clearing the samples data.
void CReviewState::Leave() {
    // The graph goes later than the samples it shows: it lets go of their collected data now.
    if (m_view) {
        if (CHgPoroGraphView* graph = m_view->GetGraph())
            graph->ReleaseCollectedData();
    }
    m_samples->ReleaseSamples();
    DetachHeader();
    CWizzardState::Leave();
    OnStateChanged();
}

CMMFrameInterface* CReviewState::CreateView(CWizzardView* wizardView) {
    CMMViewFrame* frame = wizardView ? wizardView->GetFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    return new CAnalysisStateView(frame, this, CRect());
}

void CReviewState::OnButton1() {
    if (!MayLeave())
        return;
    // The samples are released next: the graph lets go of their collected data first.
    if (m_view) {
        if (CHgPoroGraphView* graph = m_view->GetGraph())
            graph->ReleaseCollectedData();
    }
    m_samples->ReleaseSamples();
    m_samples->Clear();
    // The event comes last, once the samples are released and cleared, and no member is used after
    // it.
    if (CWizzardStateMgr* wizard = GetParent())
        wizard->OnEvent(kNewSelectionEvent);
}

void CReviewState::OnButton3() {
    if (!MayLeave())
        return;
    if (CWizzardStateMgr* wizard = GetParent())
        wizard->OnEvent(kOnwardEvent);
}

void CReviewState::Load(std::istream& is) {
    WORD version = 0;
    // A WORD that was read but is not 1, say 2, fails the stream. When the read itself fails the
    // comparison is skipped, so the initial 0 is not judged as a version.
    if (NStream::Read(is, version) && version != kSavedVersion)
        is.setstate(std::ios::failbit);
}

void CReviewState::Save(std::ostream& os) {
    NStream::Write(os, kSavedVersion);
}
