#pragma once
// What the run state and the review state of an analysis wizard share: the station samples, the
// wizard header whose action buttons and prompts they drive, the enabling of those buttons from
// the slots' state words, the view that shows the run (the live graph) and the status panel the
// run state made for it.
#include "platform/runtime/WinTypes.h"

#include <memory>

class CAnalysisSamplesData;
class CAnalysisStateInterface;
class CAnalysisStateView;
class CSamplesPromptSource;
class CWizardHeader;
class CWnd;

class CHgPoroStateCommon {
public:
    explicit CHgPoroStateCommon(std::shared_ptr<CAnalysisSamplesData> samples);
    // Lets go of the view and destroys the status panel.
    virtual ~CHgPoroStateCommon();
    CHgPoroStateCommon(const CHgPoroStateCommon&) = delete;
    CHgPoroStateCommon& operator=(const CHgPoroStateCommon&) = delete;

    const std::shared_ptr<CAnalysisSamplesData>& GetSamples() const { return m_samples; }
    // Stores the header (null for none) and hands it the state's commands and samples.
    void SetHeader(CWizardHeader* header);
    CWizardHeader* GetHeader() const { return m_header; }
    // Button A and B while a slot runs, C while a slot is held.
    void UpdateButtons();

    // The view while it exists (it sets and clears itself).
    void SetView(CAnalysisStateView* view) { m_view = view; }
    CAnalysisStateView* GetView() const { return m_view; }
    // The status panel shown below the graph; null without one or once its window went.
    CWnd* GetStatusPanel() const;
    // The unit whose settings the view reads (0 when the state does not know it).
    virtual int GetUnitNumber() const { return 0; }

protected:
    virtual void AttachHeader() {}
    // The commands the header's prompts call; null for none.
    virtual CAnalysisStateInterface* GetCommandInterface() { return nullptr; }
    // Takes back from the header what this state handed it, when the header still holds it.
    void DetachHeader();
    // Whether the header still shows this state's commands (or, for a state without commands,
    // its samples with no run's commands).
    bool HoldsHeader();
    // The panel's window; the state closes it when it goes.
    void SetStatusPanel(CWnd* panel);

    std::shared_ptr<CAnalysisSamplesData> m_samples;
    std::shared_ptr<CSamplesPromptSource> m_promptSource;
    CWizardHeader* m_header = nullptr;
    CAnalysisStateView* m_view = nullptr;
    // The handle, looked up before each use: the frame may destroy the panel first.
    HWND m_statusPanel = nullptr;
};
