#pragma once
// String, message and template identifiers of a unit's diagnostic schedule and its dialog.
#include "platform/runtime/WinTypes.h"

// The schedule file could not be opened: its shortened path.
inline constexpr UINT kIdsScheduleUnbound = 1419;
// The names of the four frequencies, which also name their folders: monthly, weekly, daily, once.
inline constexpr UINT kIdsScheduleFreqFirst = 2800;
// The weekdays from Sunday on, seven strings.
inline constexpr UINT kIdsScheduleFirstWeekday = 2784;
// The headings of the test list: the description, the test value and the confirmation.
inline constexpr UINT kIdsScheduleDescription = 1674;
inline constexpr UINT kIdsScheduleTestValue = 2791;
inline constexpr UINT kIdsScheduleConfirmation = 2792;
// Whether all tests of the shown entry go.
inline constexpr UINT kIdsScheduleRemoveAll = 2389;
