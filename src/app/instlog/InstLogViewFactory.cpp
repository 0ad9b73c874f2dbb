/*
 * Builds a log window from the unit, box bits and extras held at the moment of the call, so later
 * changes to the factory affect only windows made afterwards.
 */
#include "app/instlog/InstLogViewFactory.h"

#include "app/instlog/InstLogView.h"
#include "forms/views/MMViewFrame.h"

CInstLogViewFactory::CInstLogViewFactory(NInstLog::UnitConfigPtr unit) : m_unit(std::move(unit)) {}

void CInstLogViewFactory::EnableCategory(int bit, bool on) {
    if (bit >= 0 && bit < kBoxCount)
        m_boxes.set(static_cast<std::size_t>(bit), on);
}

bool CInstLogViewFactory::IsCategoryEnabled(int bit) const {
    return bit >= 0 && bit < kBoxCount && m_boxes.test(static_cast<std::size_t>(bit));
}

CWnd* CInstLogViewFactory::CreateView(NInstLog::CInstLogBase* log, CWnd* parent, RECT rectangle) {
    auto* frame = dynamic_cast<CMMViewFrame*>(parent);
    // The view makes its window on the frame at once, so a frame without a handle is refused too.
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    return new CInstLogView(frame, rectangle, log, m_unit, GetCategoryBits(), m_numberColumn, m_extraCommand);
}
