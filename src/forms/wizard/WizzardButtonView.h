#pragma once
// The panel with a wizard's four buttons (control ids 500-503 for buttons 0-3), kept in step with
// the handler's visible and enabled flags and captions. Buttons 0 and 1 stand at the left, 2 and 3
// at the right; a click reaches the handler's current state through OnButton.
#include "forms/views/MMView.h"

#include <array>

class CMMButtonField;
class CMMFrameInterface;
class CInstrumentSystemFrame;
class CWizzardHandler;

class CWizzardButtonView : public CMMView {
public:
    static constexpr int kFirstButtonId = 500;

    CWizzardButtonView(CInstrumentSystemFrame* frame, CWizzardHandler* handler);
    // The handler and the frame forget the panel.
    ~CWizzardButtonView() override;

    // Enabled while the handler's visible and enabled flags are both set. A button that loses the
    // focus so passes it on as SelectDefaultButton chooses.
    void UpdateButtonState(int button);
    void UpdateButtonVisibility(int button);
    void UpdateButtonText(int button);
    // The first active button in the order 1, 0, 2 becomes the current field. With none of them,
    // the keyboard goes to the state's page where it has fields (once the page is there), else to
    // button 3 when active; otherwise the current field stays.
    void SelectDefaultButton();
    // To the state's page while SelectDefaultButton left the keyboard to it or no field was
    // chosen yet and only button 3 waits; else as every view.
    void RestoreFocus() override;
    // The field while its button is visible and enabled, else null.
    CMMButtonField* GetActiveButton(int button);
    // Null for an index outside 0-3.
    CMMButtonField* GetButton(int button) const;

    INT OnButtonCommand(zEvent* event);

    CWizzardHandler* GetHandler() const { return m_handler; }
    void ForgetHandler() { m_handler = nullptr; }

private:
    static bool IsButtonIndex(int button) { return button >= 0 && button < 4; }
    // After the button that had the focus was disabled or hidden: the first active of buttons
    // 1, 0, 2 takes the keyboard, else the state's page.
    void PassFocusOn();
    CMMFrameInterface* StatePage() const;
    bool AnyButtonBeforeCancelActive();
    // Makes the state's page the frame's active view and gives it the keyboard; false when it
    // has no fields to take it.
    bool FocusStatePage();
    // Clears the current field when the button about to be hidden or disabled has the focus, so
    // that the focus is not given back to it.
    void ReleaseFocusOf(CMMButtonField* field);

    CWizzardHandler* m_handler;
    std::array<CMMButtonField*, 4> m_buttons{};
    // Set while the keyboard belongs to a state's page that is not there yet.
    bool m_pageTakesFocus = false;
};
