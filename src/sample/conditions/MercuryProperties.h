#pragma once
// The mercury the reduction works with: contact angles, surface tension, the density (fixed, or
// from the density table at the temperature recorded during the run) and the compressibility.
#include "core/data/DataContainer.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/conditions/MercuryDensityTable.h"
#include "sample/conditions/SampleDescriptors.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

enum EDensitySource : WORD { DENSITY_FIXED = 0, DENSITY_FROM_TABLE = 1 };

class CMercuryProperties : public CDataContainer {
public:
    CMercuryProperties();
    CMercuryProperties(const CMercuryProperties&) = default;
    CMercuryProperties& operator=(const CMercuryProperties&) = default;

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override { return 53 + m_densityTable.GetSize(); }
    BYTE GetVersion() const override { return 3; }

    DHgDensity GetDensity() const { return m_density; }
    // The density the reduction uses: the table's at the recorded temperature when the source is
    // the table and a temperature was recorded, else the fixed density.
    DHgDensity GetMercuryDensity(bool temperatureRecorded, const DHGTemperature& temperature) const;

    bool operator==(const CMercuryProperties& other) const;

    DContactAngle m_advancingAngle;
    DContactAngle m_recedingAngle;
    DHgSurfaceTension m_surfaceTension;
    WORD m_densitySource = DENSITY_FROM_TABLE;
    DHgDensity m_density;
    CMercuryDensityTable m_densityTable;
    DLinearCompressibility m_linear;
    DQuadraticCompressibility m_quadratic;

    HG_SAMPLE_REPORT_RECORD_HOOKS;

private:
    // Every default but the density table's.
    void SetValueDefaults();
};
