/*
 * Keeps a running sum of high-pressure cycles, saves it and draws it as a large number above the
 * title. It receives increments, not the unit's total; CDiagDataT410 works out the differences.
 */
#include "instrument/diag/HPCyclesCountDiag.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "platform/window/WinConst.h"

#include <boost/format.hpp>

void CHPCyclesCountDiag::SetInts(const std::vector<int>& values) {
    // A list of any other length is ignored, without a notification.
    if (values.size() != 1)
        return;
    m_cycles += values[0];
    NotifyChanged();
}

bool CHPCyclesCountDiag::Reset(bool ask) {
    // With ask false the count is cleared without a question. False is returned only when the user
    // declines, and the count then stays.
    if (ask && !AskUserYesNoId(kIdsAskReset).IsYes())
        return false;
    Clear();
    NotifyChanged();
    return true;
}

WORD CHPCyclesCountDiag::ReadBody(std::istream& is) {
    return NStream::Read(is, m_cycles) ? 1 : 0;
}

WORD CHPCyclesCountDiag::WriteBody(std::ostream& os) {
    return NStream::Write(os, m_cycles) ? 1 : 0;
}

void CHPCyclesCountDiag::Draw(const RECT& rect, CDC* dc) {
    DrawFrame(rect, dc);
    const RECT valueBox{rect.left + 5, rect.top + 15, rect.right - 3, rect.top + 45};
    DrawTextIn(dc, CStr(boost::wformat(L"%d") % m_cycles), valueBox, FW_NORMAL, 32, kValueColour,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT titleBox{rect.left + 5, rect.top + 60, rect.right - 5, rect.top + 90};
    DrawTextIn(dc, m_title, titleBox, FW_NORMAL, 12, RGB(0, 0, 0), DT_WORDBREAK | DT_VCENTER);
}
