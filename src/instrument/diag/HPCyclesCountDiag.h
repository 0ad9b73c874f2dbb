#pragma once
// How many high-pressure cycles the unit has run since the count was last reset.
#include "instrument/diag/DiagData.h"

#include <cstdint>

class CHPCyclesCountDiag : public CDiagData::CDiag {
public:
    static constexpr UINT kIdsAskReset = 20071;

    explicit CHPCyclesCountDiag(const CStr& title) : m_title(title) {}

    int GetWidth() const override { return 120; }
    int GetHeight() const override { return 90; }
    void Draw(const RECT& rect, CDC* dc) override;
    // Exactly one value: added to the count.
    void SetInts(const std::vector<int>& values) override;
    bool Reset(bool ask) override;

    void Clear() override { m_cycles = 0; }
    std::size_t GetSize() const override { return 5; }
    int GetCycles() const { return m_cycles; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CStr m_title;
    std::int32_t m_cycles = 0;
};
