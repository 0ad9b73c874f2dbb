// The particle columns of the prepared data: the packed-sphere breakthrough model turns pressures
// into particle diameters and intruded volumes into the share of the interparticle void still
// empty, and a particle-size range into a pressure range.
#include "core/units/UnitFamilies.h"
#include "reduction/model/PackedSphereModel.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/material/T2MaterialProp.h"

namespace {
// The unit of the model's particle diameters (micrometres) in the small-length family.
constexpr short kModelLengthUnit = 18;
// The model's diameters in micrometres, the rows' in Å.
constexpr double kAngstromPerModelUnit = 10000.0;
} // namespace

// Equal densities leave no void between the particles, and the model would divide by that empty
// void; the model refuses them as it refuses a bulk density above the skeletal one.
bool CT2PreparedData::ComputeParticleColumns() {
    const CT2MaterialProp* material = m_source.material;
    double bulk = m_bulkDensity;
    double skeletal = m_apparentDensity;
    if (material != nullptr && material->hasDensities != 0) {
        bulk = material->firstDensity.GetValue();
        skeletal = material->thirdDensity.GetValue();
    }
    if (!CPackedSphereModel::CanModel(bulk, skeletal))
        return false;
    for (WORD set = 0; set < m_dataSetCount; ++set) {
        const bool intrusion = set % 2 == 0;
        const CPackedSphereModel model(GetContactAngle(intrusion), GetSurfaceTension(), bulk, skeletal);
        for (WORD g = SetBegin(set); g < SetEnd(set); ++g) {
            // The model answers 0 for a row at pressure 0: no breakthrough diameter.
            SetCol(g, COL_PARTICLE_DIAMETER,
                   model.GetBreakthroughValue(Col(g, COL_PRESSURE)) * kAngstromPerModelUnit);
            SetCol(g, COL_VOID_REMAINING_PERCENT,
                   model.GetUnfilledFraction(Col(g, COL_CUMULATIVE_VOLUME)) * 100.0);
        }
        if (set == 0) {
            m_mayerStowePorosity = model.GetPorosity();
            m_mayerStoweFactorIntrusion = model.GetGeometryFactor();
        } else if (set == 1) {
            m_mayerStoweFactorExtrusion = model.GetGeometryFactor();
        }
    }
    return true;
}

bool CT2PreparedData::CanModelParticles() const {
    const CT2MaterialProp* material = m_source.material;
    return material != nullptr &&
           CPackedSphereModel::CanModel(material->firstDensity.GetValue(), material->thirdDensity.GetValue());
}

std::pair<DT2Pressure, DT2Pressure>
CT2PreparedData::GetPressureRangeFromParticleRange(const std::pair<double, double>& sizes,
                                                   bool intrusion) const {
    std::pair<DT2Pressure, DT2Pressure> pressures;
    pressures.first.SetValue(0);
    pressures.second.SetValue(0);
    if (!CanModelParticles())
        return pressures;
    const CT2MaterialProp& material = *m_source.material;
    const CPackedSphereModel model(GetContactAngle(intrusion), GetSurfaceTension(),
                                   material.firstDensity.GetValue(), material.thirdDensity.GetValue());
    const CUnitsType& length = SmallLength_T::Instance();
    const auto pressureOf = [&](double size) {
        return model.GetBreakthroughValue(length.ToDisplay(size, kModelLengthUnit));
    };
    pressures.first.SetValue(pressureOf(sizes.first));
    pressures.second.SetValue(pressureOf(sizes.second));
    return pressures;
}
