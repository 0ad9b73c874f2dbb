/*
 * Ties a view to its frame: construction enters it among the hosted views, destruction takes it
 * out again unless the frame has already detached it.
 */
#include "forms/views/MMFrameInterface.h"

#include "forms/views/MMViewFrame.h"
#include "forms/views/WindowParts.h"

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
    ApplyTrackRects(info, m_minTrackRect, m_maxTrackRect);
}
