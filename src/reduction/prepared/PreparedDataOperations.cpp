/*
 * Fills a table of function pointers that lets callers query and destroy prepared data through
 * plain functions, which forward to the object; only the file opener comes from the caller.
 */
#include "reduction/prepared/PreparedDataOperations.h"

#include "reduction/prepared/T2PreparedData.h"

namespace {

void Destroy(CT2PreparedData* data) {
    delete data;
}

DWORD GetStatus(const CT2PreparedData& data) {
    return data.GetStatus();
}

double PoreSizeToPressure(const CT2PreparedData& data, double poreSize) {
    // Size 0 would make the division below divide by zero, so it gives pressure 0.
    if (poreSize == 0)
        return 0;
    return data.GetWashburnIntrusion() / poreSize;
}

std::pair<double, double> ParticleSizesToPressures(const CT2PreparedData& data, double first, double second,
                                                   bool advancing) {
    // Both pressures are 0 when the material is absent or its densities cannot be modelled;
    // otherwise they follow the order of the sizes, unsorted.
    const auto pressures = data.GetPressureRangeFromParticleRange({first, second}, advancing);
    return {pressures.first.GetValue(), pressures.second.GetValue()};
}

} // namespace

SPreparedDataAccess MakePreparedDataAccess(CT2PreparedData* (*createFromFile)(const CFileSpec& spec)) {
    SPreparedDataAccess access;
    access.createFromFile = createFromFile;
    access.destroy = &Destroy;
    access.getStatus = &GetStatus;
    access.poreSizeToPressure = &PoreSizeToPressure;
    access.particleSizesToPressures = &ParticleSizesToPressures;
    return access;
}
