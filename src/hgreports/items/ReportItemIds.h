#pragma once
// Resource identifiers of the porosimetry report items (texts and forms in res/hgreports.rc).
#include "platform/runtime/WinTypes.h"

// The pressure-range form.
inline constexpr UINT IDD_PRESSURE_RANGE = 19114;
inline constexpr int IDC_RANGE_PRESSURE_MIN = 3161;
inline constexpr int IDC_RANGE_PRESSURE_MAX = 3162;
inline constexpr int IDC_RANGE_PRESSURE_MIN_UNITS = 3163;
inline constexpr int IDC_RANGE_PRESSURE_MAX_UNITS = 3164;

// Texts.
inline constexpr UINT IDS_CALCULATION_FAILED = 3109;
inline constexpr UINT IDS_VALUE_NOT_COMPUTED = 3140;
// The settings table of the report list. (The id the list's settings title would share with a
// report-parameter value text is taken, so the title has its own.)
inline constexpr UINT IDS_REPORT_LIST_SETTINGS = 20250;
