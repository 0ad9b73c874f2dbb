/*
 * Puts the run's buttons on the step header and routes their clicks: action buttons open a prompt
 * through OpenPrompt, sample buttons call the installed report handler, and the controller button
 * starts the controller's action. SetRunState makes the buttons or shows them again; ClearRunState
 * hides them without deleting them. Clicks and prompts read the samples given to SetSamplesData,
 * while SetRunState uses its own argument only to build the buttons. Buttons take their look when
 * they are made, so icon mode has to be set before the first SetRunState.
 */
#include "forms/wizard/WizardHeader.h"

#include "core/storage/FileSpec.h"
#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "forms/wizard/AnalysisStatePromptBase.h"
#include "forms/wizard/WizardFrameBase.h"
#include "platform/window/DeviceContext.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

constexpr UINT kActionACaption = 2175;
constexpr UINT kActionBCaption = 2176;
constexpr UINT kActionCCaption = 2177;
constexpr UINT kActionATitle = 2179;
constexpr UINT kActionBTitle = 2180;
constexpr UINT kActionCTitle = 2181;
constexpr UINT kActionAIcon = 2052;
constexpr UINT kActionBIcon = 2050;
constexpr UINT kActionCIcon = 2051;
constexpr UINT kSingleSampleCaption = 2245;
constexpr UINT kSampleCaption = 2631;
constexpr UINT kControllerCaption = 2741;
constexpr UINT kControllerIcon = 2060;
constexpr UINT kFirstSampleIcon = 2061;
constexpr int kTextPadding = 8;
// The system's icon height; the icons of the resource module are drawn at this size.
constexpr int kIconHeight = 32;
constexpr double kWideButton = 1.5;
const WCHAR* const kPlaceholderText = u"HHHHHHHH";

// One handler serves all headers. The static is built on the first call, so it is ready however
// early the handler is installed.
CWizardHeader::ScreenReportHandler& ScreenReport() {
    static CWizardHeader::ScreenReportHandler handler;
    return handler;
}

} // namespace

CWizardHeader::ScreenReportHandler CWizardHeader::SetScreenReportHandler(ScreenReportHandler handler) {
    ScreenReportHandler previous = std::move(ScreenReport());
    ScreenReport() = std::move(handler);
    return previous;
}

CWizardHeader::CWizardHeader(CWizardFrameBase* frame, std::shared_ptr<IInstrumentUnit> unit,
                             std::shared_ptr<IInstrumentEventLog> eventLog)
    : CWizardHeaderViewBase(frame), m_unit(std::move(unit)), m_eventLog(std::move(eventLog)) {}

CWizardHeader::~CWizardHeader() {
    // The prompt was given this header and outlives the call, so it is cancelled while the
    // header's members still exist.
    DiscardPrompt();
}

// In icon mode the side is 32 + 3 = 35; factor 1.5 gives 52.5, rounded to 53, so a wide button is
// 53 by 35. Otherwise the caption gets 8 on each side and the factor plays no part: a text of 60
// by 16 makes a button of 76 by 32. Id 0 takes the text path in either mode, which is how the
// placeholders are sized.
CSize CWizardHeader::ButtonSize(const CStr& caption, UINT iconId, double widthFactor) const {
    if (m_iconMode && iconId != 0) {
        const int side = kIconHeight + 3;
        return CSize(static_cast<int>(std::lround(side * widthFactor)), side);
    }
    CDC dc;
    dc.SelectObject(GetDialogFont());
    const CSize text = dc.GetTextExtent(caption.Value());
    return CSize(text.cx + 2 * kTextPadding, text.cy + 2 * kTextPadding);
}

CMMButtonField* CWizardHeader::AddButton(const CStr& caption, int controlId,
                                         INT (CWizardHeader::*onClick)(zEvent*), UINT iconId,
                                         double widthFactor) {
    const UINT icon = m_iconMode ? iconId : 0;
    const CSize size = ButtonSize(caption, icon, widthFactor);
    auto* button = new CMMButtonField(this, CRect(0, 0, size.cx, size.cy), 0, caption, controlId, icon);
    if (onClick)
        button->Subscribe(this, onClick, FIELD_EVENT_CLICK, 0, 0);
    // Null when the layout does not take the field. A missing action button is tried again by the
    // next CreateActionButtons; a missing sample button stays null in its slot.
    return AddLayoutField(button, LAYOUT_RIGHT) ? button : nullptr;
}

void CWizardHeader::CreateActionButtons() {
    const auto makeA = [this] {
        if (!m_actionA)
            m_actionA =
                AddButton(CStr(kActionACaption), ACTION_A_ID, &CWizardHeader::OnActionA, kActionAIcon, 1.0);
    };
    const auto makeB = [this] {
        if (!m_actionB)
            m_actionB =
                AddButton(CStr(kActionBCaption), ACTION_B_ID, &CWizardHeader::OnActionB, kActionBIcon, 1.0);
    };
    const auto makeC = [this] {
        if (!m_actionC)
            m_actionC =
                AddButton(CStr(kActionCCaption), ACTION_C_ID, &CWizardHeader::OnActionC, kActionCIcon, 1.0);
    };
    // This is the order in which the fields reach the layout. Buttons that exist are kept, so
    // changing the mode later neither reorders nor resizes them.
    if (m_iconMode) {
        makeB();
        makeC();
        makeA();
    } else {
        makeA();
        makeB();
        makeC();
    }
    for (CMMButtonField* button : {m_actionA, m_actionB, m_actionC}) {
        if (!button)
            continue;
        // Shown because CloseActionPrompt may have hidden it, and disabled until the matching
        // EnableAction call.
        button->Show(true);
        button->Disable();
    }
    if (!m_actionPlaceholder) {
        m_actionPlaceholder = AddButton(CStr(kPlaceholderText), ACTION_PLACEHOLDER_ID, nullptr, 0, 1.0);
        if (m_actionPlaceholder)
            m_actionPlaceholder->Hide();
    }
    EnsureTabStopFields();
}

CStr CWizardHeader::SampleCaption(int slot, int slotCount) const {
    if (slotCount == 1)
        return CStr(kSingleSampleCaption);
    // Slots count from 0 and captions from 1: slot 0 of 4 is captioned with 1.
    return CStr(FormatFromResource(kSampleCaption) % (slot + 1));
}

void CWizardHeader::CreateSampleButtons(IAnalysisSamplesData& samples) {
    const int count = samples.GetSampleCount();
    if (m_sampleButtons.empty()) {
        for (int slot = 0; slot < count; ++slot) {
            // A null keeps the index equal to the slot: with four slots and current slot 2 the
            // list is null, null, button, null.
            if (samples.IsSingleSample() && slot != samples.GetCurrentSlot()) {
                m_sampleButtons.push_back(nullptr);
                continue;
            }
            // The id carries the slot to OnSampleButton: slot 2 gets 522. Slot 30 would reach
            // SAMPLE_PLACEHOLDER_ID, so slots must stay below that.
            CMMButtonField* button = AddButton(SampleCaption(slot, count), FIRST_SAMPLE_BUTTON_ID + slot,
                                               &CWizardHeader::OnSampleButton,
                                               kFirstSampleIcon + static_cast<UINT>(slot), kWideButton);
            if (button)
                button->Enable(samples.GetEntry(slot) != nullptr);
            m_sampleButtons.push_back(button);
        }
    } else {
        for (std::size_t slot = 0; slot < m_sampleButtons.size(); ++slot) {
            CMMButtonField* button = m_sampleButtons[slot];
            if (!button)
                continue;
            button->Show(true);
            button->Enable(samples.GetEntry(static_cast<int>(slot)) != nullptr);
        }
        if (m_controllerButton)
            m_controllerButton->Show(true);
    }
    if (!m_samplePlaceholder) {
        m_samplePlaceholder = AddButton(CStr(kPlaceholderText), SAMPLE_PLACEHOLDER_ID, nullptr, 0, 1.0);
        if (m_samplePlaceholder)
            m_samplePlaceholder->Hide();
    }
    // The controller may be set before or after this: an earlier one is seen here, a later one
    // enables the button in SetController.
    if (!m_controllerButton && m_makeControllerButton) {
        m_controllerButton = AddButton(CStr(kControllerCaption), CONTROLLER_BUTTON_ID,
                                       &CWizardHeader::OnControllerButton, kControllerIcon, kWideButton);
        if (m_controllerButton)
            m_controllerButton->Enable(m_controller != nullptr);
    }
}

void CWizardHeader::SetRunState(CAnalysisStateInterface* runState,
                                const std::shared_ptr<IAnalysisSamplesData>& samples) {
    m_runState = runState;
    if (m_runState)
        CreateActionButtons();
    if (samples)
        CreateSampleButtons(*samples);
    // Comes last, so that buttons just made or shown again are placed too.
    LayoutFields();
}

void CWizardHeader::SetSamplesData(std::shared_ptr<IAnalysisSamplesData> samples) {
    m_samples = std::move(samples);
}

void CWizardHeader::ClearRunState() {
    m_runState = nullptr;
    // The open prompt was given the run state as well, so it must not stay open once the state
    // detaches.
    CloseActionPrompt();
    for (CMMButtonField* button : m_sampleButtons) {
        if (button)
            button->Hide();
    }
    if (m_controllerButton) {
        m_controllerButton->Hide();
        m_controllerButton->Disable();
    }
}

// Hides the action buttons along with closing the prompt; the next SetRunState with a state brings
// them back, disabled.
void CWizardHeader::CloseActionPrompt() {
    DiscardPrompt();
    for (CMMButtonField* button : {m_actionA, m_actionB, m_actionC}) {
        if (button)
            button->Hide();
    }
}

void CWizardHeader::DiscardPrompt() {
    CAnalysisStatePromptBase* prompt = m_prompt;
    // Cleared before Discard, so a ForgetPrompt that comes back from it finds no match. The header
    // never deletes the prompt itself.
    m_prompt = nullptr;
    if (prompt)
        prompt->Discard();
}

// Takes effect only after SetRunState: a call before the button exists is not remembered, and
// CreateActionButtons disables all three again.
void CWizardHeader::EnableActionA(bool enable) {
    if (m_actionA)
        m_actionA->Enable(enable);
}

void CWizardHeader::EnableActionB(bool enable) {
    if (m_actionB)
        m_actionB->Enable(enable);
}

void CWizardHeader::EnableActionC(bool enable) {
    if (m_actionC)
        m_actionC->Enable(enable);
}

void CWizardHeader::SetController(IRunController* controller) {
    m_controller = controller;
    // The port is chosen once, at binding; OnControllerButton then only runs the action.
    if (m_controller && m_unit)
        m_controller->SelectPort(m_unit->GetPortNumber());
    if (m_controllerButton)
        m_controllerButton->Enable(m_controller != nullptr);
}

int CWizardHeader::OpenPrompt(int kind, UINT titleStringId) {
    if (!m_runState)
        return 0;
    DiscardPrompt();
    // The state's own title wins over the caller's: action A passes kind 3 with kActionATitle, and
    // a nonzero GetPromptTitleId(3) replaces it.
    if (const UINT own = m_runState->GetPromptTitleId(kind))
        titleStringId = own;
    // Without a unit the name is empty, so the format still gets its argument.
    const CStr unitName = m_unit ? m_unit->GetName() : CStr();
    const CStr title(FormatFromResource(titleStringId) % unitName.ToWide());
    auto* prompt = new CAnalysisStatePromptBase(GetWizardFrame(), kind, title, this, m_runState, m_samples);
    // Tracked before the window is made, so that ForgetPrompt and DiscardPrompt already know it
    // during creation. If creation fails the prompt is discarded and the answer is still 1.
    m_prompt = prompt;
    if (!prompt->CreateModeless(GetWizardFrame()))
        DiscardPrompt();
    return 1;
}

CMMButtonField* CWizardHeader::GetActionButton(int index) const {
    switch (index) {
    case 0:
        return m_actionA;
    case 1:
        return m_actionB;
    case 2:
        return m_actionC;
    default:
        return nullptr;
    }
}

CMMButtonField* CWizardHeader::GetSampleButton(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(m_sampleButtons.size()))
        return nullptr;
    return m_sampleButtons[static_cast<std::size_t>(slot)];
}

void CWizardHeader::ForgetPrompt(const CAnalysisStatePromptBase* prompt) {
    // A replaced prompt goes only on a later turn of the loop, when m_prompt may already be its
    // successor; the comparison keeps the successor tracked.
    if (m_prompt == prompt)
        m_prompt = nullptr;
}

INT CWizardHeader::OnActionA(zEvent* /*event*/) {
    // The letters do not follow the kinds: A is kind 3, B is 1 and C is 2.
    return OpenPrompt(3, kActionATitle);
}

INT CWizardHeader::OnActionB(zEvent* /*event*/) {
    return OpenPrompt(1, kActionBTitle);
}

INT CWizardHeader::OnActionC(zEvent* /*event*/) {
    return OpenPrompt(2, kActionCTitle);
}

INT CWizardHeader::OnSampleButton(zEvent* event) {
    DiscardPrompt();
    // The reverse of the id given in CreateSampleButtons: 522 is slot 2.
    const int slot = static_cast<int>(event->id) - FIRST_SAMPLE_BUTTON_ID;
    const std::shared_ptr<ISampleDocument> sample = m_samples ? m_samples->GetEntry(slot) : nullptr;
    // The handler is tested as well, since calling an empty std::function throws.
    if (sample && ScreenReport())
        ScreenReport()(sample->GetFileSpec());
    return 1;
}

INT CWizardHeader::OnControllerButton(zEvent* /*event*/) {
    if (m_controller)
        m_controller->RunAction();
    return 1;
}
