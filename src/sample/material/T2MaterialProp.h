#pragma once
// The material of a sample: name, surface area, densities, formation factor, pressure and the
// compressibilities the correction of the prepared data may use. A child of the sample information,
// or a document of its own in a material-properties file.
#include "core/storage/CoordSubset.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/material/MaterialDesc.h"

#include <memory>

inline constexpr WORD kMaterialPropType = 634;

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

class CT2MaterialProp : public CCoordSubset {
public:
    // A child of the sample information, read from the sample's file.
    explicit CT2MaterialProp(CCoordSubset* parent);
    // A document of its own.
    CT2MaterialProp(Hub* hub, const CFileSpec& spec, int mode);

    WORD GetSubsetType() const override { return kMaterialPropType; }
    CStr GetText() const override { return m_name; }
    void SetText(const CStr& text) override { m_name = text; }
    // A root document also writes its attributes and commits.
    bool WriteSubset(CSubsetFile* file) override;
    // The full editor (19079) as a page of the window; false without its template.
    bool OpenEditor(HWND parent) override;

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override { return 71 + m_name.GetStreamSize(); }
    BYTE GetVersion() const override { return 3; }

    // The older description's values; the third density follows the second and the compressibilities
    // return to their defaults.
    void SetFromDesc(const CMaterialDesc& desc);

    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }

    DBETSurfaceArea betSurfaceArea;
    WORD hasDensities = 0;
    DT2Density firstDensity;
    DT2Density secondDensity;
    DT2Density thirdDensity;
    WORD hasFormationFactor = 0;
    DCondFormationFact formationFactor;
    WORD hasPressure = 0;
    DT2Pressure pressure;
    DLinearCompressibility linearCompressibility;
    DQuadraticCompressibility quadraticCompressibility;

    // A titled label and value table of the properties after the given item; the values of a
    // switched-off flag are left out. Answers the table.
    HG_SAMPLE_REPORT_RECORD_HOOKS;

private:
    CStr m_name;
};

// The factory of material-properties files.
std::unique_ptr<CCoordSubset> CreateT2MaterialPropDocument(const CFileSpec& spec, int mode);
