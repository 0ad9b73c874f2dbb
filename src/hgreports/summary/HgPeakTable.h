#pragma once
// The settings of the summary's peak table: automatic search with two thresholds, or a search
// inside the lab's own ranges, given as pore sizes or as pore volumes (base units, first <= second).
#include "core/data/DataContainer.h"
#include "hgreports/summary/SummaryDescriptors.h"

#include <utility>
#include <vector>

using TPeakRanges = std::vector<std::pair<double, double>>;

class CHgPeakTable : public CDataContainer {
public:
    static constexpr std::size_t kMaxRanges = 2500;

    CHgPeakTable() { Reset(); }
    void Reset();
    void Clear() override { Reset(); }
    BYTE GetVersion() const override { return 2; }
    std::size_t GetSize() const override { return 29 + 16 * (sizeRanges.size() + volumeRanges.size()); }

    bool IsAutomatic() const { return mode == 0; }
    bool IsSizeRanges() const { return rangeKind == 0; }
    DPercent3 GetMinimumPeakSize() const { return minimumPeakSize; }
    DPercent3 GetValleyDepth() const { return valleyDepth; }
    // The first or the second values of the list the range kind selects.
    std::vector<double> GetRangeStarts() const;
    std::vector<double> GetRangeEnds() const;
    const TPeakRanges& SelectedRanges() const { return IsSizeRanges() ? sizeRanges : volumeRanges; }

    WORD mode = 0;
    WORD rangeKind = 0;
    TPeakRanges sizeRanges;
    TPeakRanges volumeRanges;
    DPercent3 minimumPeakSize;
    DPercent3 valleyDepth;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
