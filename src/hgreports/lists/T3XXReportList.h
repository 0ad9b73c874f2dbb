#pragma once
// The report list of the previous instrument generation: 16 items, the summary, the table and the
// ten graphs as in the current list, then the sample log, compressibility, pore-throat ratio and
// fractal dimension. Callers use the positions of the current list; GetReport maps them.
#include "hgreports/lists/HgReportListBase.h"

class CT3XXReportList : public CHgReportListBase {
public:
    static constexpr WORD kItemCount = 16;
    static constexpr BYTE kVersion = 2;

    CT3XXReportList();

    BYTE GetVersion() const override { return kVersion; }
    std::size_t GetSize() const override;
    // Position of the current list; null for the kinds this list does not hold.
    CT2Report* GetReport(WORD position) const override;
    static std::vector<std::unique_ptr<CBaseReport>> MakeDefaultItems();

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
