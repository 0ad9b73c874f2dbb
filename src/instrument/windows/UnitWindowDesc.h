#pragma once
// What one kind of unit window is: its command offset in the unit's block, whether it opens on
// the first start, the key its placement is kept under, and its titles and icon.
#include "platform/runtime/WinTypes.h"

struct SUnitWindowDesc {
    WORD commandOffset;
    WORD openByDefault;
    const char16_t* placementKey;
    UINT titleId;
    UINT iconId;
    UINT altTitleId; // shown while minimised; 0 for none
};

namespace NUnitWindows {
inline constexpr SUnitWindowDesc kInstrumentWindow{1, 1, u"InstrumentWindow", 2569, 2013, 2570};
inline constexpr SUnitWindowDesc kStatusWindow{2, 1, u"StatusWindow", 2571, 2014, 2572};
inline constexpr SUnitWindowDesc kLogWindow{4, 0, u"LogWindow", 2230, 2010, 2265};
inline constexpr SUnitWindowDesc kLowPressureServiceTest{7,     0,    u"LowPressureServiceTestAnalysis",
                                                         30515, 2007, 2639};
inline constexpr SUnitWindowDesc kHighPressureServiceTest{44,    0,    u"HighPressureServiceTestAnalysis",
                                                          30516, 2007, 2639};
inline constexpr SUnitWindowDesc kDiagView{45, 0, u"DiagViewWindow", 2573, 2013, 0};
} // namespace NUnitWindows
