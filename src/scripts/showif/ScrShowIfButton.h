#pragma once
// The form button (control 2308) that edits the show-if rule of a report item; disabled when the
// family has no conditions to choose from.
#include "forms/fields/MMButtonField.h"

class CScrShowIfBase;

class CScrShowIfButton : public CMMButtonField {
public:
    static constexpr int kControlId = 2308;

    CScrShowIfButton(CScrShowIfBase& showIf, CWnd* parent);

    bool Attach(CMMBaseView* view) override;
    void OnClicked() override;

    // Whether the last click ended with the operator's OK.
    bool WasAccepted() const { return m_accepted; }

private:
    CScrShowIfBase& m_showIf;
    CWnd* m_parent;
    bool m_accepted = false;
};
