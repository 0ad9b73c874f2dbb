/*
 * Gives names to the numbers that the table code passes on as captions, titles, row labels, notes
 * and editor templates; some are bases to which a value is added, so their neighbours are taken as
 * well.
 */
#pragma once
// Resource identifiers of the porosimetry table item and its interval lists (res/hgreports.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT IDS_TABULAR_SETTINGS_TITLE = 19441;
inline constexpr UINT IDS_TABULAR_PRESSURE_TITLE = 19484;
inline constexpr UINT IDS_TABULAR_PORE_SIZE_TITLE = 19485;
inline constexpr UINT IDS_TABULAR_PERCENT_TITLE = 19486;
inline constexpr UINT IDS_TABULAR_KIND_LABEL = 19487;
inline constexpr UINT IDS_TABULAR_PRESSURE_EDITOR = 19488;
inline constexpr UINT IDS_TABULAR_PORE_SIZE_EDITOR = 19489;
inline constexpr UINT IDS_TABULAR_PERCENT_EDITOR = 19490;
inline constexpr UINT IDS_TABULAR_PRESSURE_COLUMN = 19491;
inline constexpr UINT IDS_TABULAR_PRESSURE_NOTE = 19492;
inline constexpr UINT IDS_TABULAR_PORE_SIZE_COLUMN = 19493;
inline constexpr UINT IDS_TABULAR_PORE_SIZE_NOTE = 19494;
inline constexpr UINT IDS_TABULAR_PERCENT_COLUMN = 19495;
inline constexpr UINT IDS_TABULAR_PERCENT_NOTE = 19496;

// The table item.
inline constexpr UINT IDS_TABLE_NAME = 19450;
inline constexpr UINT IDS_TABLE_DATA_DEFINITION = 19451;
// Definition 1 gives 19441, the same id as IDS_TABULAR_SETTINGS_TITLE, so that text serves both
// places.
inline constexpr UINT IDS_TABLE_DATA_DEFINITION_VALUE = 19440; // + the definition
inline constexpr UINT IDS_TABLE_NOTICE = 3108;
inline constexpr UINT IDS_TABLE_COLUMN_LABEL = 20191;
inline constexpr UINT IDS_NO_DATA_POINTS = 1929;
inline constexpr UINT IDS_COLUMN_CHOICE_FIRST = 19390; // 19390 + choice, 19403 the complement caption
inline constexpr UINT IDS_COLUMN_COMPLEMENT_CAPTION = 19403;
// The header ids in kHeaders begin here and are written there as plain numbers.
inline constexpr UINT IDS_TABLE_HEADER_FIRST = 19454;

inline constexpr UINT IDD_TABLE_EDITOR = 19035;
inline constexpr UINT IDD_TABULAR_EDITOR = 19036;
// Also the base of the page keys of the three summary tables.
inline constexpr UINT IDD_SUMMARY_TABLE_EDITOR = 19055;
