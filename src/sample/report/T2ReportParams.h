#pragma once
// The report settings of a sample that belong to no single report item: the header text and logo,
// the reduction options, the compressibility correction, overlays, spec-limit and reference
// files, and the range settings of older files.
#include "core/data/DataContainer.h"
#include "core/units/DHGPoreSize.h"
#include "link/DT2Pressure.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/report/RefDataFile.h"

#include <array>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CT2PreparedData;

// The ranges a file older than the report items' own ranges kept in its report parameters, as
// the report of such a file applies them.
struct SLegacyRange {
    DT2Pressure pressureMin;
    DT2Pressure pressureMax;
    DHGPoreSize poreMin;
    DHGPoreSize poreMax;
    DT2ParticleSize particleMin;
    DT2ParticleSize particleMax;
    WORD kind = 0;
};

// Up to 25 overlay sample files, used from the first up to the first empty one.
class OverlayList : public CDataContainer {
public:
    static constexpr int kMaxOverlays = 25;

    void Clear() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 5; }

    bool IsEmpty() const;
    WORD GetCount() const;
    // Lets the user choose the overlay files (at most 25, in order); true when the user confirmed,
    // and the list then holds exactly the chosen files. Cancel leaves it as it was.
    bool Choose(int selectorOptions);

    std::array<CStr, kMaxOverlays> path;
    std::array<CStr, kMaxOverlays> second;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

enum ECompressibilitySource : WORD {
    COMPRESSIBILITY_FROM_FIT = 0,
    COMPRESSIBILITY_FROM_MATERIAL_LINEAR = 1,
    COMPRESSIBILITY_FROM_MATERIAL_QUADRATIC = 2,
};

class CT2ReportParams : public CDataContainer {
public:
    CT2ReportParams() { SetDefaults(); }

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 7; }

    // For prepared data that are reduced (state 4 or 5) and parameters read from an old stream:
    // the stored ranges, the pressure range following the stored kind (a pore-size or
    // particle-size range turned into pressures by the prepared data). False otherwise, for an
    // unknown kind, or while the reduction has registered no prepared-data operations.
    bool GetLegacyRange(const CT2PreparedData& data, SLegacyRange& range) const;

    CStr headerText;
    CStr logoFile;
    WORD showHeaderText = 1;
    WORD showLogo = 1;
    DBitmapHeight logoHeight;
    DBitmapWidth logoWidth;
    WORD reductionOptionA = 0;
    WORD reductionOptionB = 1;
    WORD correctCompressibility = 0;
    WORD compressibilitySource = COMPRESSIBILITY_FROM_FIT;
    OverlayList overlays;
    CT2SpecFileTable specFiles;
    CT2RefFileTable refFiles;
    BYTE hasLegacyRange = 0;
    WORD legacyRangeKind = 0;
    DT2Pressure legacyPressureMin;
    DT2Pressure legacyPressureMax;
    DT2ParticleSize legacyParticleMin;
    DT2ParticleSize legacyParticleMax;
    DHGPoreSize legacyPoreMin;
    DHGPoreSize legacyPoreMax;

    // The reduction options as a titled label and value table after the given item.
    HG_SAMPLE_REPORT_RECORD_HOOKS;

private:
    void ReadOldReferenceTable(std::istream& is);
};
