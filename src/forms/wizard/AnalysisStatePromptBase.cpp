// The wizard framework: states and their manager, the handler, wizard frames, views and header,
// and the method wizard.

#include "forms/wizard/AnalysisStatePromptBase.h"

#include "core/runtime/DateTime.h"
#include "core/storage/FileSpec.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/wizard/WizardHeader.h"
#include "platform/runtime/DeleteLater.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kLogTextKind0 = 2635;
constexpr UINT kLogTextKind1 = 2525;
constexpr UINT kLogTextKind2 = 2527;
constexpr UINT kLogTextKind3 = 2523;

// 0 stands for no text, and WriteLogEntries then writes nothing.
UINT LogTextId(int kind) {
    switch (kind) {
    case 0:
        return kLogTextKind0;
    case 1:
        return kLogTextKind1;
    case 2:
        return kLogTextKind2;
    case 3:
        return kLogTextKind3;
    default:
        return 0;
    }
}

// Decides whether a row's box can be ticked. A slot in state 2 is offered for kinds 0, 2 and 3 but
// not for 1; a slot in state 3 is offered for 0, 1 and 3 but not for 2. An empty slot, or one in
// state 0 or 5, is refused for every kind.
bool OffersSlot(IAnalysisSamplesData& samples, int kind, int slot) {
    if (!samples.GetEntry(slot))
        return false;
    const WORD state = samples.GetSampleState(slot);
    if (state == 0 || state == 5)
        return false;
    if (kind == 2 && state != 2)
        return false;
    if (kind == 1 && state == 2)
        return false;
    return true;
}

} // namespace

// Static because the constructor needs the answer to choose the template, before the object
// exists. The order of the tests matters: single-sample mode wins even for kinds above 3, and
// those kinds are settled before the run state is looked at, so they get the list without one.
bool CAnalysisStatePromptBase::UsesSampleList(const IAnalysisSamplesData* samples,
                                              CAnalysisStateInterface* runState, int kind) {
    if (samples && samples->IsSingleSample())
        return false;
    if (kind > 3)
        return true;
    if (!runState)
        return false;
    switch (kind) {
    case 0:
        return runState->IsAction0PerSample();
    case 3:
        return runState->IsAction3PerSample();
    default:
        return runState->AreActions1And2PerSample();
    }
}

// The base class is initialised first, so samples is still filled when the template is chosen and
// is moved into the member only afterwards. m_usesList is read back from the template, which keeps
// the fields added below in step with the controls that the dialog really has.
CAnalysisStatePromptBase::CAnalysisStatePromptBase(CWnd* parent, int kind, const CStr& title,
                                                   CWizardHeader* header, CAnalysisStateInterface* runState,
                                                   std::shared_ptr<IAnalysisSamplesData> samples)
    : CMMFormDialog(parent,
                    UsesSampleList(samples.get(), runState, kind) ? kSampleListTemplate : kPlainTemplate),
      m_header(header), m_runState(runState), m_samples(std::move(samples)), m_kind(kind),
      m_usesList(GetTemplateId() == static_cast<int>(kSampleListTemplate)) {
    SetTitle(title);
    if (GetSafeHwnd())
        SetWindowText(title.Value());
    if (m_samples) {
        // The tick words belong to the samples data and may hold ticks from an earlier prompt.
        // Slots beyond the six rows are cleared too, because WriteLogEntries goes through all
        // slots and would log a stale tick there.
        for (int slot = 0; slot < m_samples->GetSampleCount(); ++slot) {
            if (short* tick = m_samples->GetTickWord(slot))
                *tick = 0;
        }
    }
    if (m_usesList) {
        AddTickRows();
        return;
    }
    auto* text = new CMMStaticField(kTitleTextId);
    text->SetText(title);
    AddField(text);
}

CAnalysisStatePromptBase::~CAnalysisStatePromptBase() {
    // Destroying the window below runs PostNcDestroy, which must not queue another deletion of an
    // object already being destroyed.
    m_deletesItself = false;
    if (m_header)
        m_header->ForgetPrompt(this);
    m_header = nullptr;
    // The window goes while the tick words the boxes are bound to still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

// Binds each row's box to the tick word of its slot. With four samples, rows 0 to 3 (ids 100 to
// 103) get their own words, while rows 4 and 5 are bound to the placeholder and hidden.
void CAnalysisStatePromptBase::AddTickRows() {
    const int slots = m_samples ? m_samples->GetSampleCount() : 0;
    for (int row = 0; row < kTickRows; ++row) {
        short* tick = row < slots ? m_samples->GetTickWord(row) : nullptr;
        auto* box = new CMMCheckField(kFirstTickId + row, tick ? tick : &m_placeholderTick);
        if (!AddField(box))
            continue;
        if (!tick) {
            box->Hide();
            continue;
        }
        // The box stays visible but its word keeps the 0 from the constructor, so the slot does
        // not count as selected.
        if (!OffersSlot(*m_samples, m_kind, row)) {
            box->Disable();
            continue;
        }
        box->Enable(true);
        *tick = m_runState ? m_runState->GetDefaultTick(m_kind, row) : 0;
    }
}

// Looks only at slots that have a row, since the user can tick no others.
bool CAnalysisStatePromptBase::AnyTicked() const {
    if (!m_samples)
        return false;
    const int slots = m_samples->GetSampleCount();
    for (int slot = 0; slot < slots && slot < kTickRows; ++slot) {
        const short* tick = m_samples->GetTickWord(slot);
        if (tick && *tick != 0)
            return true;
    }
    return false;
}

// Runs in a fixed order: disable the buttons, settle the selection, fetch the log text, act, log,
// and let go of the header. A null header means the prompt has been dismissed, confirmed or
// discarded already, so a repeated call does nothing and just lets the dialog close.
bool CAnalysisStatePromptBase::OnConfirm() {
    if (!m_header)
        return true;
    if (m_okField)
        m_okField->Disable();
    if (m_cancelField)
        m_cancelField->Disable();
    // The action may close the header's prompts or the run; what the logging needs is held here.
    const std::shared_ptr<IAnalysisSamplesData> samples = m_samples;
    const std::shared_ptr<IInstrumentEventLog> eventLog = m_header->GetEventLog();
    const bool single = samples && samples->IsSingleSample();
    // The plain template has no boxes to tick, so confirming it is selection enough.
    const bool selected = !m_usesList || AnyTicked();
    // In single-sample mode there is no list; the current slot takes the run state's default tick,
    // and the action runs even when that is 0.
    if (single) {
        const int current = samples->GetCurrentSlot();
        if (short* tick = samples->GetTickWord(current))
            *tick = m_runState ? m_runState->GetDefaultTick(m_kind, current) : 0;
    } else if (!selected) {
        // Nothing is ticked, so nothing is done or logged. The header still knows the prompt here
        // and forgets it in PostNcDestroy.
        return true;
    }
    const UINT logTextId = LogTextIdOfState();
    PerformAction();
    WriteLogEntries(logTextId, eventLog);
    // Tested again because the action can lead to Discard, which clears m_header.
    if (m_header)
        m_header->ForgetPrompt(this);
    m_header = nullptr;
    return true;
}

void CAnalysisStatePromptBase::PerformAction() {
    if (!m_runState)
        return;
    switch (m_kind) {
    case 0:
        m_runState->PerformAction0();
        // Only kind 0 marks the samples here, and only after its action has returned.
        if (m_samples)
            m_samples->MarkSamples(1);
        break;
    case 1:
        m_runState->PerformAction1();
        break;
    case 2:
        m_runState->PerformAction2();
        break;
    case 3:
        m_runState->PerformAction3();
        break;
    default:
        break;
    }
}

// A nonzero id from the run state wins over the table in LogTextId.
UINT CAnalysisStatePromptBase::LogTextIdOfState() const {
    const UINT own = m_runState ? m_runState->GetActionLogTextId(m_kind) : 0;
    return own ? own : LogTextId(m_kind);
}

void CAnalysisStatePromptBase::WriteLogEntries(UINT textId,
                                               const std::shared_ptr<IInstrumentEventLog>& eventLog) {
    if (!m_samples || textId == 0)
        return;
    // Single-sample mode logs the current slot whatever its tick word holds; otherwise the tick
    // words decide.
    if (m_samples->IsSingleSample()) {
        WriteLogEntry(m_samples->GetCurrentSlot(), textId, eventLog);
        return;
    }
    const int slots = m_samples->GetSampleCount();
    for (int slot = 0; slot < slots; ++slot) {
        const short* tick = m_samples->GetTickWord(slot);
        if (tick && *tick != 0)
            WriteLogEntry(slot, textId, eventLog);
    }
}

void CAnalysisStatePromptBase::WriteLogEntry(int slot, UINT textId,
                                             const std::shared_ptr<IInstrumentEventLog>& eventLog) {
    // Without a sample there is no path to name; nothing is written for the slot.
    const std::shared_ptr<ISampleDocument> sample = m_samples->GetEntry(slot);
    if (!sample)
        return;
    // Slots count from 0 but the text counts from 1: slot 0 is written as 1.
    const CStr text(FormatFromResource(textId) % sample->GetFileSpec().GetDisplayPath().ToWide() %
                    (slot + 1));
    // Taken once, so that both logs carry the same time for this entry.
    const CDateTime now;
    if (sample->HasSampleLog())
        sample->AddLogEntry(now, text);
    if (eventLog)
        eventLog->AddAnalysisEntry(now, text, 0);
}

bool CAnalysisStatePromptBase::OnDismiss() {
    if (m_header)
        m_header->ForgetPrompt(this);
    // Cleared so that PostNcDestroy does not report to the header a second time.
    m_header = nullptr;
    return true;
}

void CAnalysisStatePromptBase::Discard() {
    // Cleared before OnCancel, whose path through OnDismiss and PostNcDestroy would otherwise call
    // back into the header.
    m_header = nullptr;
    // With no window there will be no PostNcDestroy, so the deletion has to be queued here.
    if (!GetSafeHwnd()) {
        DeleteOnNextTurn();
        return;
    }
    OnCancel();
    // Cancel destroys a modeless prompt; should it not have, the window goes here.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CAnalysisStatePromptBase::PostNcDestroy() {
    // Covers a window that goes without OK or Cancel, for example together with its parent.
    if (m_header)
        m_header->ForgetPrompt(this);
    m_header = nullptr;
    CMMFormDialog::PostNcDestroy();
    if (m_deletesItself)
        DeleteOnNextTurn();
}

void CAnalysisStatePromptBase::DeleteOnNextTurn() {
    // Discard and PostNcDestroy can both get here; a second queued deletion would free the object
    // twice.
    if (m_deletionQueued)
        return;
    m_deletionQueued = true;
    NPlatform::DeleteLater(this);
}
