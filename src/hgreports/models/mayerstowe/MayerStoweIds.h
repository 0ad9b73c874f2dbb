/*
 * Names the numbers of the Mayer-Stowe item's two forms and of its captions and messages, which
 * have to equal those in the resource script.
 */
#pragma once
// Resource identifiers of the Mayer-Stowe item (texts and form in res/modelitems-b.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT IDD_MAYER_STOWE_EDITOR = 19095;
inline constexpr UINT IDD_MAYER_STOWE_INTERACTIVE = 19111;

inline constexpr UINT IDS_MAYER_STOWE_NAME = 20036;
inline constexpr UINT IDS_MAYER_STOWE_RESULTS = 20037;
inline constexpr UINT IDS_MAYER_STOWE_CYCLE = 20020;
inline constexpr UINT IDS_MAYER_STOWE_POROSITY = 19246;
inline constexpr UINT IDS_MAYER_STOWE_RATIO = 19247;
inline constexpr UINT IDS_MAYER_STOWE_PARTICLE = 19941;
// Two alternatives for one column caption: the active cumulative unit decides which of them the
// point table shows.
inline constexpr UINT IDS_MAYER_STOWE_VOID_REMAINING = 19467;
inline constexpr UINT IDS_MAYER_STOWE_VOID_FILLED = 19468;
inline constexpr UINT IDS_MAYER_STOWE_NO_MODEL = 20230;
