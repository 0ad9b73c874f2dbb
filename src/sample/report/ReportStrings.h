#pragma once
// Identifiers of the texts of the report settings (res/sample.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsReportOptionsDescription = 1898;
// Report texts of the report options and the report parameters.
inline constexpr UINT kIdsOptionsDescription = 19171;
inline constexpr UINT kIdsOverlayFiles = 19172;
inline constexpr UINT kIdsReferenceFile = 19183;
inline constexpr UINT kIdsSpecFiles = 19184;
inline constexpr UINT kIdsNoFile = 20032;
inline constexpr UINT kIdsShowHeaderText = 20208;
inline constexpr UINT kIdsShowLogo = 20209;
inline constexpr UINT kIdsLogoWidth = 20210;
inline constexpr UINT kIdsLogoHeight = 20211;
inline constexpr UINT kIdsParamsTitle = 20157;
inline constexpr UINT kIdsReductionOptionA = 19164;
inline constexpr UINT kIdsReductionOptionB = 19165;
inline constexpr UINT kIdsCorrectCompressibility = 20212;
// Followed by one text per compressibility source.
inline constexpr UINT kIdsCompressibilitySource0 = 20213;
