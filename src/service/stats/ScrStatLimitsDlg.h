#pragma once
// The limits of one statistic of a statistics item: each of the four bounds switched on by its box,
// with its value and its message. Boxes and values act on the statistic at once; the messages are
// edited on copies that reach the statistic only when the operator presses OK.
#include "forms/fields/MMButtonField.h"
#include "forms/views/MessageFormDlg.h"
#include "service/stats/ScrStatEntry.h"

#include <array>
#include <functional>

class CScrStatLimitsDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplate = 1226;
    // Box, value and message of each bound, in the order first lower, first upper, second lower,
    // second upper.
    static constexpr int kFirstControl = 1637;

    CScrStatLimitsDlg(CWnd* parent, SScrStatEntry& entry, int width, int decimals);

    // True when the operator pressed OK; the messages are written back then.
    bool Run();

private:
    SScrStatEntry& m_entry;
    std::array<CStr, SScrStatEntry::LIMIT_COUNT> m_messages;
};

// A push button of an editor form that runs an action when clicked.
class CScrStatActionButton : public CMMButtonField {
public:
    CScrStatActionButton(int controlId, std::function<void()> action)
        : CMMButtonField(controlId), m_action(std::move(action)) {}
    void OnClicked() override {
        CMMButtonField::OnClicked();
        if (m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};
