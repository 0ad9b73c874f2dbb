#pragma once
// The pore-size-distribution history report: one distribution curve of every sample file,
// resampled on one logarithmic grid and shown side by side as a surface, so that the way a whole
// distribution moves from sample to sample can be seen. It reads no SPC values of its own.
#include "spc/report/SPCReport.h"

class CT3SPCPSDHistory : public CSPCReport {
public:
    static constexpr WORD kSubsetType = 579;

    // The distribution shown.
    enum ESPDShowVar : short { kDifferentialVolume = 0, kPercentage = 1, kPoreArea = 2 };
    // The data set followed: the first (intrusion) or the second (extrusion).
    enum ESPDShowInExTrusion : short { kIntrusion = 0, kExtrusion = 1 };
    // What the grid runs over.
    enum ECalcRange : short { kOverPressure = 0, kOverPoreSize = 1 };

    CT3SPCPSDHistory(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker);
    CT3SPCPSDHistory(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                     CMakeSPCData* maker);

    WORD GetSubsetType() const override { return kSubsetType; }
    CStr GetTypeName() const override;
    // The sort as the x-axis type; no variables.
    void CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& sort) const override;
    bool Edit(CWnd* parent) override;
    CInteruptFunc* Generate(CReportTypeData* type, CReportModel* model) override;

    void Clear() override;
    std::size_t GetSize() const override;

    short sort = 0;
    short shownQuantity = kDifferentialVolume;
    short direction = kIntrusion;
    short rangeKind = kOverPressure;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

// The manager's distribution-history command: a history on the SPC file holding its last saved
// definition, edited, and run on OK; deleted on Cancel. False when nothing runs.
bool CreateT3SPCPSDHistory(const CFileSpec& spcFile, CWnd* parent, std::unique_ptr<CBaseSPCVarList> list,
                           CMakeSPCData* maker);
