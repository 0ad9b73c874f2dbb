/*
 * Names the numbers under which the fractal-dimension item loads its forms and its texts. A number
 * here and the one in the resource script have to stay equal: nothing in the code ties the two
 * together, so a mismatch still compiles and shows at run time as a missing or different text or
 * form.
 */
#pragma once
// Resource identifiers of the fractal-dimension item (texts and form in res/modelitems-b.rc).
#include "hgreports/models/ModelItemIds.h"
#include "platform/runtime/WinTypes.h"

// Forms and texts are both plain UINT, so the compiler accepts one where the other is meant; the
// prefix is the sole guard.
inline constexpr UINT IDD_FRACTAL_EDITOR = 19082;
inline constexpr UINT IDD_FRACTAL_INTERACTIVE = 19110;

inline constexpr UINT IDS_FRACTAL_FIT1 = 19876;
inline constexpr UINT IDS_FRACTAL_FIT2 = 19877;
inline constexpr UINT IDS_FRACTAL_FIT1_TITLE = 19878;
inline constexpr UINT IDS_FRACTAL_FIT2_TITLE = 19879;
inline constexpr UINT IDS_FRACTAL_THRESHOLD_Y = 19885;
inline constexpr UINT IDS_FRACTAL_DIFFERENCE = 19888;
inline constexpr UINT IDS_FRACTAL_FITTED = 19889;
inline constexpr UINT IDS_FRACTAL_MEASURED = 19890;
inline constexpr UINT IDS_FRACTAL_RESIDUAL = 19895;
inline constexpr UINT IDS_FRACTAL_RESULT_FIT2 = 19897;
inline constexpr UINT IDS_FRACTAL_RESULT_FIT1 = 19898;
inline constexpr UINT IDS_FRACTAL_NO_FIT = 19899;
inline constexpr UINT IDS_FRACTAL_NAME = 19900;
inline constexpr UINT IDS_FRACTAL_THRESHOLD_SUBTITLE = 19901;
inline constexpr UINT IDS_FRACTAL_THRESHOLD_GRAPH = 19903;
inline constexpr UINT IDS_FRACTAL_PRESSURE_AXIS = 19904;
inline constexpr UINT IDS_FRACTAL_VOLUME_AXIS = 19905;
inline constexpr UINT IDS_FRACTAL_DIMENSION = 19907;
inline constexpr UINT IDS_FRACTAL_THRESHOLD = 19908;
inline constexpr UINT IDS_FRACTAL_RANGE = 19909;
// Lies far from the numbers of the other fit texts, so a search by number range misses it.
inline constexpr UINT IDS_FRACTAL_NOT_FITTED = 2220;

inline constexpr UINT IDS_MODEL_PRESSURE = 19454;
inline constexpr UINT IDS_SETTINGS_RANGE_MIN = 20192;
inline constexpr UINT IDS_SETTINGS_RANGE_MAX = 20193;
inline constexpr UINT IDS_SETTINGS_SHOW_GRAPH = 20194;
inline constexpr UINT IDS_SETTINGS_SHOW_TABLE = 20195;
inline constexpr UINT IDS_SETTINGS_SHOW_TABLE_ALONE = 20196;
inline constexpr UINT IDS_SETTINGS_THRESHOLD_GRAPH = 20197;
inline constexpr UINT IDS_SETTINGS_FIT2 = 20198;
inline constexpr UINT IDS_SETTINGS_FIT1 = 20199;

