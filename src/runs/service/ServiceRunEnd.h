#pragma once
// How the service wizards follow the end of their run on the unit.
#include <cstdint>

class CScrCommTransport;

namespace NServiceRun {

// The unit's run state while a service run is followed: true when the unit is idle, the run over
// (the caller leaves its running state); a run that finished or was stopped is aborted on the
// channel (when there is one), so that the unit goes idle.
bool FollowRunEnd(std::int8_t state, CScrCommTransport* channel);

} // namespace NServiceRun
