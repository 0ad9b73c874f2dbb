/*
 * Counts started and completed analyses, either step by step from flags or by replacing both
 * totals, and draws them as completed/started. Changes go to the owner's notify timer; storing the
 * record is left to CDiagData.
 */
#include "instrument/diag/AnalysisCountDiag.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "platform/window/WinConst.h"

#include <boost/format.hpp>

void CAnalysisCountDiag::SetBools(const std::vector<bool>& values) {
    if (values.size() != 2)
        return;
    // From 0/0, {true, false} gives 0/1 on the tile and a later {false, true} gives 1/1.
    m_started += values[0] ? 1 : 0;
    m_completed += values[1] ? 1 : 0;
    NotifyChanged();
}

void CAnalysisCountDiag::SetInts(const std::vector<int>& values) {
    if (values.size() != 2)
        return;
    m_started = values[0];
    m_completed = values[1];
    NotifyChanged();
}

bool CAnalysisCountDiag::Reset(bool ask) {
    if (ask && !AskUserYesNoId(kIdsAskReset).IsYes())
        return false;
    Clear();
    NotifyChanged();
    return true;
}

WORD CAnalysisCountDiag::ReadBody(std::istream& is) {
    // Started comes before completed, as in WriteBody; changing the order in one of them would
    // swap the counts of stored records.
    return NStream::Read(is, m_started) && NStream::Read(is, m_completed) ? 1 : 0;
}

WORD CAnalysisCountDiag::WriteBody(std::ostream& os) {
    return NStream::Write(os, m_started) && NStream::Write(os, m_completed) ? 1 : 0;
}

void CAnalysisCountDiag::Draw(const RECT& rect, CDC* dc) {
    DrawFrame(rect, dc);
    RECT titleBox{};
    RECT valueBox{};
    LayoutTitle(m_title, rect, dc, titleBox, valueBox);
    DrawTextIn(dc, m_title, titleBox, FW_NORMAL, 12, RGB(0, 0, 0), DT_WORDBREAK | DT_VCENTER);
    DrawTextIn(dc, CStr(boost::wformat(L"%d/%d") % m_completed % m_started), valueBox, FW_NORMAL, 32,
               kValueColour, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
