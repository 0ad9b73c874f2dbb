// Sample information: identification texts, captions, method text, notes, indexed texts and masses of
// a sample, with the identifiers of their texts.
#pragma once
#include "platform/runtime/WinTypes.h"

// Default captions of the four identification texts.
inline constexpr UINT kIdsIdentCaption1 = 1678;
inline constexpr UINT kIdsIdentCaption2 = 1679;
inline constexpr UINT kIdsIdentCaption3 = 1680;
inline constexpr UINT kIdsIdentCaption4 = 1681;
// The method text of a sample not made from a method file.
inline constexpr UINT kIdsDefaultMethod = 1833;
