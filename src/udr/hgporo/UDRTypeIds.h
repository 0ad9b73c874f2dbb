#pragma once
// String and form identifiers of the porosimetry user-defined report.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT IDS_UDR_REPORT_NAME = 19179;
inline constexpr UINT IDS_UDR_SLOT_DEFAULT_NAME = 3062;
inline constexpr UINT IDS_UDR_SLOT_NUMBERED = 3069;       // "%s %d" with the slot number
inline constexpr UINT IDS_UDR_SETTINGS_SLOT_USED = 20205; // %1% the slot number
inline constexpr UINT IDS_UDR_SETTINGS_SLOT_NAME = 20206;
inline constexpr UINT IDS_UDR_NO_SUBREPORT = 20041;
inline constexpr UINT IDS_UDR_KIND_GRAPH = 3041;
inline constexpr UINT IDS_UDR_KIND_TABLE = 2099;
inline constexpr UINT IDS_UDR_KIND_SUMMARY = 2667;
inline constexpr UINT IDS_UDR_NO_GRAPH = 3058;
inline constexpr UINT IDS_UDR_NO_SUMMARY = 3059;
inline constexpr UINT IDS_UDR_NO_SCRIPT = 2841;
inline constexpr UINT IDS_UDR_FILE_NOT_CONVERTED = 3050; // %1% the file
inline constexpr UINT IDS_UDR_FILE_NOT_ASCII = 3051;     // %1% the file
inline constexpr UINT IDS_UDR_FILE_BIG_ENDIAN = 3052;    // %1% the file
inline constexpr UINT IDS_UDR_FILE_TOO_LARGE = 3053;     // %1% the file
inline constexpr UINT IDS_UDR_FILE_UNREADABLE = 3054;    // %1% the file
inline constexpr UINT IDS_UDR_ADD_CAPTION = 3055;
inline constexpr UINT IDS_UDR_REPLACE_CAPTION = 3056;
inline constexpr UINT IDS_UDR_SCRIPT_FILES_TITLE = 1380;

inline constexpr UINT IDD_UDR_EDITOR = 19093;
inline constexpr UINT IDD_UDR_SCRIPT_EDITOR = 1350;
inline constexpr UINT IDD_UDR_INTERACTIVE = 1352;
