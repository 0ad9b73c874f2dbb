#pragma once
// The string resources that name the report destinations, by destination index. The settings read
// "PrintFromScreenDest" against these names and the report system shows them, so both take them
// from this one table.
#include "platform/runtime/WinTypes.h"

#include <array>

namespace NReportDestination {

inline constexpr std::array<UINT, 5> kNameIds = {1801, 1800, 1802, 1803, 1803};

} // namespace NReportDestination
