#include "runs/states/HgPoroStateCommon.h"

#include "forms/wizard/WizardHeader.h"
#include "platform/window/Wnd.h"
#include "runs/samples/AnalysisSamplesData.h"
#include "runs/samples/SamplesPromptSource.h"
#include "runs/views/AnalysisStateView.h"

CHgPoroStateCommon::CHgPoroStateCommon(std::shared_ptr<CAnalysisSamplesData> samples)
    : m_samples(std::move(samples)), m_promptSource(std::make_shared<CSamplesPromptSource>(m_samples)) {}

CHgPoroStateCommon::~CHgPoroStateCommon() {
    if (m_view)
        m_view->ForgetState();
    // A child window takes no WM_CLOSE of its own: the panel's window is destroyed, and the panel
    // deletes itself with it.
    if (CWnd* panel = GetStatusPanel())
        panel->DestroyWindow();
}

CWnd* CHgPoroStateCommon::GetStatusPanel() const {
    return m_statusPanel && IsWindow(m_statusPanel) ? CWnd::FromHandle(m_statusPanel) : nullptr;
}

void CHgPoroStateCommon::SetStatusPanel(CWnd* panel) {
    if (CWnd* former = GetStatusPanel(); former && former != panel)
        former->DestroyWindow();
    m_statusPanel = panel ? panel->GetSafeHwnd() : nullptr;
}

void CHgPoroStateCommon::SetHeader(CWizardHeader* header) {
    m_header = header;
    if (!m_header)
        return;
    AttachHeader();
    if (CAnalysisStateInterface* commands = GetCommandInterface())
        m_header->SetRunState(commands, m_promptSource);
    else
        m_header->SetSamplesData(m_promptSource);
}

bool CHgPoroStateCommon::HoldsHeader() {
    if (!m_header)
        return false;
    if (CAnalysisStateInterface* commands = GetCommandInterface())
        return m_header->GetRunState() == commands;
    return !m_header->GetRunState() && m_header->GetSamplesData() == m_promptSource;
}

void CHgPoroStateCommon::DetachHeader() {
    // A state that goes after the next one took the header over (a repeated run) leaves the
    // newcomer's buttons and prompts alone.
    if (!HoldsHeader())
        return;
    m_header->CloseActionPrompt();
    m_header->ClearRunState();
}

void CHgPoroStateCommon::UpdateButtons() {
    if (!m_header)
        return;
    const bool running = m_samples->AnySlotInState(CAnalysisSamplesData::SLOT_RUNNING);
    m_header->EnableActionA(running);
    m_header->EnableActionB(running);
    m_header->EnableActionC(m_samples->AnySlotInState(CAnalysisSamplesData::SLOT_HELD));
}
