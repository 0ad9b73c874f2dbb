/*
 * Numbers that tie the graph's titles, curve labels, editor names and error texts to the string
 * resources; each must match the resource script.
 */
#pragma once
// Resource identifiers of the porosimetry graph item (res/hgreports.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT IDS_GRAPH_TITLE_FORMAT = 19280;
inline constexpr UINT IDS_GRAPH_TITLE_JOIN = 19296;
inline constexpr UINT IDS_GRAPH_EXTRUSION_LABEL = 19297;
inline constexpr UINT IDS_GRAPH_INTRUSION_LABEL = 19298;
// Replaces the usual name of data type 14 while the complement unit is active.
inline constexpr UINT IDS_GRAPH_VOID_FILLED_NAME = 19340;
inline constexpr UINT IDS_GRAPH_VOID_FILLED_CAPTION = 19341;
inline constexpr UINT IDS_GRAPH_INTERACTIVE_MAIN = 20021;
inline constexpr UINT IDS_GRAPH_INTERACTIVE_OTHER = 20026;
inline constexpr UINT IDS_GRAPH_REFERENCE_MISSING = 2629;
// Why a comparison graph has no curve.
inline constexpr UINT IDS_GRAPH_NO_REFERENCE = 2620;
// A format string that takes the file's display path, unlike IDS_GRAPH_NO_REFERENCE.
inline constexpr UINT IDS_GRAPH_REFERENCE_NOT_FOUND = 2621;
inline constexpr UINT IDS_GRAPH_REFERENCE_NO_DATA = 2622;
inline constexpr UINT IDS_GRAPH_NO_SPEC_LIMITS = 2623;
inline constexpr UINT IDS_GRAPH_SPEC_LIMIT_NOT_FOUND = 2624;
inline constexpr UINT IDS_GRAPH_SPEC_LIMIT_NO_DATA = 2625;
inline constexpr UINT IDS_GRAPH_NO_DENSITIES = 20230;
