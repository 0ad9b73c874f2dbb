#pragma once
// The five analysis windows of a unit, one per wizard kind (0 low-pressure analysis, 1 low-pressure
// reference, 2 high-pressure analysis, 3 high-pressure reference, 4 penetrometer calibration):
// the command offset in the unit's block, the placement key, the captions and the icon. The kind
// is the index into the table.
#include "instrument/windows/UnitWindowDesc.h"

#include <array>

using SAnalysisWindowDesc = SUnitWindowDesc;

namespace NAnalysisWindows {

inline constexpr int kKinds = 5;
inline constexpr int kLPAnalysis = 0;
inline constexpr int kLPReference = 1;
inline constexpr int kHPAnalysis = 2;
inline constexpr int kHPReference = 3;
inline constexpr int kPenCalibration = 4;
inline constexpr UINT kIcon = 3052;

inline constexpr std::array<SAnalysisWindowDesc, kKinds> kTable{{
    {30, 0, u"LPAnalysisWindow", 30042, kIcon, 30047},
    {40, 0, u"LPReferenceWindow", 30044, kIcon, 30049},
    {31, 0, u"HPAnalysisWindow", 30043, kIcon, 30048},
    {41, 0, u"HPReferenceWindow", 30045, kIcon, 30050},
    {42, 0, u"PenCalWindow", 30046, kIcon, 30051},
}};

// Null for a kind outside 0..4.
inline const SAnalysisWindowDesc* DescOf(int kind) {
    return kind >= 0 && kind < kKinds ? &kTable[static_cast<std::size_t>(kind)] : nullptr;
}

} // namespace NAnalysisWindows
