#pragma once
// The system's table of IPv4 neighbours (the ARP cache). Deleting the entry of a unit before
// connecting makes the system ask the network afresh for a unit that was replaced or moved.
// Changing the table needs administrator rights; callers get told when they lack them.
#include "platform/runtime/WinTypes.h"

namespace NPlatform {

enum class EArpResult {
    Deleted,
    NoEntry,      // the table holds no entry for the address
    NotPermitted, // the process may not change the table
    Failed,       // anything else; the system's code is given
};

// Deletes the entry of one address (host byte order) on whichever interface holds it.
EArpResult DeleteArpEntry(DWORD address, int* systemError = nullptr);

} // namespace NPlatform
