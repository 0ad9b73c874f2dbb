#pragma once
// The material part of sample information written by older versions of the program, read only so
// that its values can be taken over into today's material properties.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "link/DT2Pressure.h"
#include "sample/conditions/SampleDescriptors.h"

// The older description of a material, without the compressibilities.
class CMaterialDesc : public CDataContainer {
public:
    CMaterialDesc() { SetDefaults(); }

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override { return 47 + name.GetStreamSize(); }
    BYTE GetVersion() const override { return 3; }

    CStr name;
    DBETSurfaceArea betSurfaceArea;
    WORD hasDensities = 0;
    DT2Density firstDensity;
    DT2Density secondDensity;
    WORD hasFormationFactor = 0;
    DCondFormationFact formationFactor;
    WORD hasPressure = 0;
    DT2Pressure pressure;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

// The default material name.
extern const WCHAR* const kDefaultMaterialName;
