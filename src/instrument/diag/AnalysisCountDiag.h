#pragma once
// Analyses of one pressure side: how many were started and how many completed.
#include "instrument/diag/DiagData.h"

#include <cstdint>

class CAnalysisCountDiag : public CDiagData::CDiag {
public:
    static constexpr UINT kIdsAskReset = 2939;

    explicit CAnalysisCountDiag(const CStr& title) : m_title(title) {}

    int GetWidth() const override { return 140; }
    int GetHeight() const override { return 90; }
    void Draw(const RECT& rect, CDC* dc) override;
    // Exactly two flags: one more started, one more completed.
    void SetBools(const std::vector<bool>& values) override;
    // Exactly two values: the started and completed counts.
    void SetInts(const std::vector<int>& values) override;
    bool Reset(bool ask) override;

    void Clear() override { m_started = m_completed = 0; }
    std::size_t GetSize() const override { return 9; }
    int GetStarted() const { return m_started; }
    int GetCompleted() const { return m_completed; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CStr m_title;
    std::int32_t m_completed = 0;
    std::int32_t m_started = 0;
};
