#pragma once
// The limits of one statistic of a statistics item: each of the four bounds switched on by its box,
// with its value and its message. Boxes and values act on the statistic at once; the messages are
// edited on copies that reach the statistic only when the operator presses OK.
#include "forms/views/MessageFormDlg.h"
#include "service/stats/ScrStatEntry.h"

#include <array>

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
