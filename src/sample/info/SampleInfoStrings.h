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
// Report text of the sample information.
inline constexpr UINT kIdsInfoTitle = 1821;
inline constexpr UINT kIdsDataTypeLabel = 1824;
inline constexpr UINT kIdsDataCollected = 1825;
inline constexpr UINT kIdsDataEntered = 1828;
inline constexpr UINT kIdsNotesLabel = 1829;
inline constexpr UINT kIdsProgramLabel = 1831;
inline constexpr UINT kIdsRegisteredLabel = 1832;
inline constexpr UINT kIdsMethodLabel = 3090;
inline constexpr UINT kIdsSampleMassLabel = 3091;
inline constexpr UINT kIdsMassEntryLabel = 3092;
inline constexpr UINT kIdsMassEntered = 3093;
inline constexpr UINT kIdsMassFromTareAndGross = 3094;
inline constexpr UINT kIdsGrossMassLabel = 3095;
inline constexpr UINT kIdsTareMassLabel = 3096;
inline constexpr UINT kIdsSampleDensityLabel = 3097;
inline constexpr UINT kIdsInfoAssemblyMass = 20207;
