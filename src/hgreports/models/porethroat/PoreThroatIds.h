#pragma once
// Resource identifiers of the pore-throat ratio item (texts and form in res/modelitems-b.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT IDD_PORE_THROAT_EDITOR = 19081;
inline constexpr UINT IDD_PORE_THROAT_INTERACTIVE = 19109;

inline constexpr UINT IDS_PORE_THROAT_NAME = 19881;
inline constexpr UINT IDS_PORE_THROAT_PERCENT = 19883;
inline constexpr UINT IDS_PORE_THROAT_RATIO = 19884;
inline constexpr UINT IDS_PORE_THROAT_NO_EXTRUSION = 19902;
