#pragma once
// The version word at the head of each part of a run's saved record (the state's, the monitor's
// and the monitor's log and table parts).
#include "platform/runtime/WinTypes.h"

#include <iosfwd>

namespace NRunRecord {

// Reads the version; true when it is `expected`. Another version fails the stream, so that a
// record of another layout is never taken apart; a short stream is failed already.
bool ReadVersion(std::istream& is, WORD expected);

} // namespace NRunRecord
