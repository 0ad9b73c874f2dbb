#include "forms/views/MMFrameInterface.h"

#include "forms/views/MMViewFrame.h"

CMMFrameInterface::CMMFrameInterface(CMMViewFrame* frame) : m_frame(frame) {
    if (m_frame)
        m_frame->HostView(this);
}

CMMFrameInterface::~CMMFrameInterface() {
    if (!m_frame)
        return;
    m_frame->RemoveView(this);
    m_frame->ForgetHostedView(this);
}

void CMMFrameInterface::ApplyTrackLimits(MINMAXINFO* info) const {
    if (!info)
        return;
    if (m_minTrackRect.Width() != 0)
        info->ptMinTrackSize.x = m_minTrackRect.Width();
    if (m_minTrackRect.Height() != 0)
        info->ptMinTrackSize.y = m_minTrackRect.Height();
    if (m_maxTrackRect.Width() != 0)
        info->ptMaxTrackSize.x = m_maxTrackRect.Width();
    if (m_maxTrackRect.Height() != 0)
        info->ptMaxTrackSize.y = m_maxTrackRect.Height();
}
