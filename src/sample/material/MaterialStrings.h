/*
 * Numbers the texts that CT2MaterialProp::AppendReportText uses for the title and row labels of
 * its table. The numbers follow neither the row order nor one unbroken run: the second density is
 * 19866, the first 19867 and the third 19872.
 */
#pragma once
// Identifiers of the report texts of the material properties (res/sample.rc).
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsMaterialTitle = 19105;
inline constexpr UINT kIdsMaterialName = 19106;
inline constexpr UINT kIdsMaterialBetArea = 19864;
inline constexpr UINT kIdsMaterialHasDensities = 19865;
inline constexpr UINT kIdsMaterialSecondDensity = 19866;
inline constexpr UINT kIdsMaterialFirstDensity = 19867;
inline constexpr UINT kIdsMaterialHasFormationFactor = 19868;
inline constexpr UINT kIdsMaterialFormationFactor = 19869;
inline constexpr UINT kIdsMaterialHasPressure = 19870;
inline constexpr UINT kIdsMaterialPressure = 19871;
inline constexpr UINT kIdsMaterialThirdDensity = 19872;
inline constexpr UINT kIdsMaterialLinearCompress = 19893;
inline constexpr UINT kIdsMaterialQuadraticCompress = 19894;
