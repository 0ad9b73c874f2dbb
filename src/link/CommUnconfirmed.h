#pragma once
// Messages the unit's TCP acknowledged but the unit itself never answered: once a connection
// drops, such a message may still have been sitting unread in the unit's receive buffer, so it
// may not have reached the unit. The transport keeps the recent ones until later traffic from
// the unit confirms them and reports what is left when the connection drops, to its channel and
// to the data link's sink (the unit's event log).
#include "platform/runtime/WinTypes.h"

#include <string>
#include <vector>

struct SCommUnconfirmed {
    BYTE id = 0;
    UINT length = 0;
    // False for a command the unit would act on twice: it is not sent again before the unit
    // has answered on the new connection.
    bool safeToRepeat = true;
};

class ICommUnconfirmedSink {
public:
    virtual ~ICommUnconfirmedSink() = default;
    virtual void OnUnconfirmed(UINT channel, const std::vector<SCommUnconfirmed>& messages) = 0;
};

// "message 4 (0 bytes, not repeated before the unit answers), message 1 (4 bytes, safe to
// repeat)", for the logs.
std::string DescribeUnconfirmed(const std::vector<SCommUnconfirmed>& messages);
