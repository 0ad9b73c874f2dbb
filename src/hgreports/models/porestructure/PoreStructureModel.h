#pragma once
// The numeric routines of the pore-structure item: permeability and conductivity ratio by the
// Katz-Thompson percolation method, the tortuosity factor and the tortuosity. Plain records in
// and out, so that each routine can be checked on its own.
#include "platform/runtime/WinTypes.h"

#include <vector>

// Result states share the layout of the prepared data's status word.
inline constexpr WORD kPermeabilityComputed = 4;
inline constexpr WORD kPermeabilityNotRun = 0x11;
inline constexpr WORD kPermeabilityNoThreshold = 0x21;
inline constexpr WORD kPermeabilityNoMaximum = 0x31;

struct SPermeabilityInput {
    double lc = 0; // threshold diameter
    BYTE factorEntered = 0;
    double enteredFactor = 0;
    double constant = 0;    // C
    double totalVolume = 0; // Vt
    double bulkDensity = 0; // rho_b
    // Cumulative intrusion volume and pore diameter per point, in data order.
    std::vector<double> volumes;
    std::vector<double> diameters;
};

struct SPermeabilityResult {
    double conductivityRatio = 0;
    double permeability = 0;
    WORD status = kPermeabilityNotRun;
};

struct STortuosityInput {
    std::vector<double> volumes;
    std::vector<double> diameters;
    double totalVolume = 0;
    double apparentDensity = 0;
    double bulkDensity = 0;
    double permeability = 0; // 0 when not computed
    double surfaceArea = 0;
    double exponent = 1.0;
};

struct STortuosityResult {
    double factor = 0;
    double tortuosity = 0;
};

SPermeabilityResult ComputePermeability(const SPermeabilityInput& in);
STortuosityResult ComputeTortuosity(const STortuosityInput& in);
double ComputeTortuosityFactor(const STortuosityInput& in);
// With the cumulative volumes as stored (end points at half weight): the value reports carry.
double ComputeTortuosityValue(const STortuosityInput& in);
