#pragma once
// The regression report: one SPC variable (x) against up to three others (y) over the samples,
// for each pair a scatter graph with the least-squares line and under it slope, intercept,
// correlation coefficient and number of points; the points may carry their sample numbers.
#include "hgreports/summary/SummaryDescriptors.h"
#include "sample/report/GraphAxisOptions.h"
#include "spc/report/SPCReport.h"
#include "spc/variables/SPCVariable.h"

#include <array>
#include <memory>

// One slot of the regression: its variable (id 0: not used) and the range of its axis.
struct SRegressionAxis {
    SRegressionAxis();
    SRegressionAxis(const SRegressionAxis& other);
    SRegressionAxis& operator=(const SRegressionAxis& other);
    ~SRegressionAxis();

    // No variable, automatic scaling, 0 to 1000.
    void Clear();
    std::size_t GetSize() const { return variable->GetSize() + axis.GetSize(); }
    bool IsUsed() const { return variable->GetId() != 0; }
    // Takes a clone of the variable.
    void SetVariable(const CBaseSPCVariable& other) { variable = other.Clone(); }

    CGraphAxisOptions axis;
    std::unique_ptr<CBaseSPCVariable> variable;
};

class CSPCRegression : public CSPCReport {
public:
    static constexpr WORD kSubsetType = 576;
    static constexpr std::size_t kSlots = 4;

    CSPCRegression(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker);
    CSPCRegression(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                   CMakeSPCData* maker);

    WORD GetSubsetType() const override { return kSubsetType; }
    CStr GetTypeName() const override;
    void Clear() override;
    std::size_t GetSize() const override;

    // The x variable at position 0, then the used y slots in order; nothing without an x.
    void CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& sort) const override;
    bool Edit(CWnd* parent) override;

    // All pairs at once, so no job.
    CInteruptFunc* Generate(CReportTypeData* type, CReportModel* model) override;
    void GenerateRegression(CReportTypeData* type, CReportModel* model);

    // The y slot (1 to 3) whose variable sits at table position e (1 upwards, the used y slots
    // without gaps); kSlots when there is none.
    std::size_t SlotOfPosition(WORD e) const;

    short labelPoints = 0;
    std::array<SRegressionAxis, kSlots> slots;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // The slot's variable as the list holds it; only the variable is cleared when the list no
    // longer does.
    void MatchListVariable(SRegressionAxis& slot);
};
