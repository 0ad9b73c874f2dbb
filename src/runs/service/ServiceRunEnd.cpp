/*
 * Judges from one reported run state whether a followed run is over.
 */
#include "runs/service/ServiceRunEnd.h"

#include "link/ScrCommTransport.h"

namespace NServiceRun {

bool FollowRunEnd(std::int8_t state, CScrCommTransport* channel) {
    if (state == NScrStatus::kIdle)
        return true;
    // The result is still false here; the caller waits for a later idle report.
    if ((state == NScrStatus::kFinished || state == NScrStatus::kStopped) && channel)
        channel->SendAbort();
    return false;
}

} // namespace NServiceRun
