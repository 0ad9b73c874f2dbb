#pragma once
// The step header across the top of a wizard frame: a label and a combo (control id 1441) listing
// the frame's pages; picking a page shows it. The frame owns the header.
#include "forms/views/MMView.h"

class CMMComboBoxField;
class CMMStaticField;
class CWizardFrameBase;

class CWizardHeaderViewBase : public CMMView {
public:
    static constexpr int kStepComboId = 1441;
    static constexpr int kStepLabelId = 1440;

    // Registers itself as the frame's step header, at position 0 of its views.
    explicit CWizardHeaderViewBase(CWizardFrameBase* frame);
    // The frame forgets the header.
    ~CWizardHeaderViewBase() override;

    // The combo selects the page with the key; nothing when the key is not listed.
    void SelectStep(int key);
    INT OnStepSelected(zEvent* event);

    CWizardFrameBase* GetWizardFrame() const { return m_wizardFrame; }
    CMMComboBoxField* GetStepCombo() const { return m_combo; }
    int GetSelectedKey() const { return m_selectedKey; }
    int GetCurrentKey() const { return m_currentKey; }
    // Set once the window is gone: the header then deletes itself on the loop's next turn.
    bool IsWindowGone() const { return m_windowGone != 0; }
    // The frame going away without deleting the header.
    void ForgetFrame() { m_wizardFrame = nullptr; }

    void PostNcDestroy() override;

private:
    void CreateLabel();
    void CreateCombo();
    void KeepListFocus();

    CWizardFrameBase* m_wizardFrame;
    CMMComboBoxField* m_combo = nullptr;
    int m_selectedKey = -1;
    int m_currentKey = 0;
    BYTE m_windowGone = 0;
};
