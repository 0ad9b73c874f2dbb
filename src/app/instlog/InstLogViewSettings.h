#pragma once
// What a unit's log window keeps in the unit's state file (subset 1020, version 4): its report
// destination, the six category-box states and the typed other categories. Versions 1 to 3
// held fewer boxes and no text; what they lack reads as off and empty.
#include "app/instlog/InstLogReportServices.h"
#include "core/storage/SubsetFileLinks.h"

#include <array>

class CInstLogViewSettings : public CSubsetItem {
public:
    static constexpr WORD kSubsetType = 1020;
    static constexpr BYTE kVersion = 4;
    static constexpr int kBoxCount = 6;
    static constexpr int kMaxOtherLength = 128;

    // The destination is not owned and may be null: then nothing can be read or written.
    explicit CInstLogViewSettings(NInstLog::IReportDestination* destination);

    WORD GetSubsetType() const override { return kSubsetType; }
    BYTE GetVersion() const override { return kVersion; }
    // The destination's own Clear, every box on, no text.
    void Clear() override;
    std::size_t GetSize() const override;

    NInstLog::IReportDestination* destination;
    std::array<WORD, kBoxCount> boxes{};
    CStr otherCategories;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
