#pragma once
// What the sample documents need of prepared data, which the reduction defines above them: it
// registers these operations at start-up, and the sample documents reach prepared data only
// through them (the type itself stays incomplete here).
#include "platform/runtime/WinTypes.h"

#include <utility>

class CFileSpec;
class CT2PreparedData;

struct SPreparedDataAccess {
    // The prepared data of the sample in an existing file, made on the heap; null when the file holds no
    // whole, readable sample.
    CT2PreparedData* (*createFromFile)(const CFileSpec& spec) = nullptr;
    // Ends the life of prepared data made by createFromFile.
    void (*destroy)(CT2PreparedData* data) = nullptr;
    // The status word: bits 0-3 the state, bits 4-7 the warning code.
    DWORD (*getStatus)(const CT2PreparedData& data) = nullptr;
    // The pressure at which mercury enters a pore of that size (the intrusion Washburn
    // constant over the size); 0 for a size of 0.
    double (*poreSizeToPressure)(const CT2PreparedData& data, double poreSize) = nullptr;
    // The breakthrough pressures of a particle-size pair, in the pair's order; advancing picks
    // the contact angle.
    std::pair<double, double> (*particleSizesToPressures)(const CT2PreparedData& data, double first,
                                                          double second, bool advancing) = nullptr;

    bool IsComplete() const {
        return createFromFile != nullptr && destroy != nullptr && getStatus != nullptr &&
               poreSizeToPressure != nullptr && particleSizesToPressures != nullptr;
    }
};

// Installs the operations; answers the ones they replace.
SPreparedDataAccess SetPreparedDataAccess(const SPreparedDataAccess& access);
const SPreparedDataAccess& GetPreparedDataAccess();
