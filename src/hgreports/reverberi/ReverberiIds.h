#pragma once
// Strings and forms of the Reverberi report item and its two editors.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT IDS_REVERBERI_TITLE = 19181;
inline constexpr UINT IDS_REVERBERI_RANGE = 19293;
inline constexpr UINT IDS_REVERBERI_DIFFERENTIAL = 19459;
inline constexpr UINT IDS_REVERBERI_LOG_DIFFERENTIAL = 19461;
inline constexpr UINT IDS_REVERBERI_SHOW_TABLE = 20195;
// 20200 + kind: the graph-output labels of the settings report.
inline constexpr UINT IDS_REVERBERI_SHOW_GRAPH = 20200;
inline constexpr UINT IDS_REVERBERI_ALL_START_SIZES = 20203;
inline constexpr UINT IDS_REVERBERI_AUTO_SIZE_AXIS = 20204;
inline constexpr UINT IDS_REVERBERI_START = 20216;
inline constexpr UINT IDS_REVERBERI_PORE = 20217;
inline constexpr UINT IDS_REVERBERI_CONICITY = 20218;
inline constexpr UINT IDS_REVERBERI_DIFFERENCE = 20219;
inline constexpr UINT IDS_REVERBERI_INCREMENT = 20220;
inline constexpr UINT IDS_REVERBERI_PAGE_TITLE = 20221;
// 20222 tables, 20223 + kind the graphs.
inline constexpr UINT IDS_REVERBERI_PAGE_TABLES = 20222;
inline constexpr UINT IDS_REVERBERI_PAGE_GRAPH = 20223;
// 20226 + kind: graph titles.
inline constexpr UINT IDS_REVERBERI_GRAPH_TITLE = 20226;
inline constexpr UINT IDS_REVERBERI_NO_RESULTS = 20229;
// The pore-size words of the two pore-size units.
inline constexpr UINT IDS_PORE_SIZE_DIAMETER = 1048;
inline constexpr UINT IDS_PORE_SIZE_RADIUS = 1050;
inline constexpr UINT IDS_POSITION_MESSAGE_TITLE = 3109;

inline constexpr UINT IDD_REVERBERI_EDITOR = 19092;
inline constexpr UINT IDD_REVERBERI_INTERACTIVE = 19113;

// Controls of the editor page; k = 0, 1, 2 is added to each of the per-kind identifiers.
enum EReverberiControl : int {
    IDC_REVERBERI_TABLE = 2420,
    IDC_REVERBERI_GRAPH = 2421,
    IDC_REVERBERI_ALL_STARTS = 2424,
    IDC_REVERBERI_AUTO_AXIS = 2427,
    IDC_REVERBERI_START_MIN = 2430,
    IDC_REVERBERI_AXIS_MIN = 2433,
    IDC_REVERBERI_START_MAX = 2436,
    IDC_REVERBERI_AXIS_MAX = 2439,
    IDC_REVERBERI_START_TO = 2442,
    IDC_REVERBERI_AXIS_TO = 2445,
    IDC_REVERBERI_START_LABEL = 2448,
    IDC_REVERBERI_AXIS_LABEL = 2451,
    IDC_REVERBERI_START_UNITS = 2454,
    IDC_REVERBERI_AXIS_UNITS = 2457,
    IDC_REVERBERI_PRESSURE_RANGE = 3160,
};
