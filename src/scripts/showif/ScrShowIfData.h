#pragma once
// A rule over the named conditions of a script family whose outcomes a finished test records:
// for each condition "only when met", "only when not met" or "regardless", or a rule that always
// holds. The conditional block step carries one as its condition.
#include "core/data/DataContainer.h"
#include "platform/runtime/WinTypes.h"

#include <map>
#include <vector>

class CScrShowIfData : public CDataContainer {
public:
    enum ECondition : std::int32_t { kMet = 0, kNotMet = 1, kRegardless = 2 };

    explicit CScrShowIfData(int variant = 0);

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override { return 3 + 2 * m_flags.size(); }
    BYTE GetVersion() const override;

    WORD GetMode() const { return m_mode; }
    void SetMode(WORD mode) { m_mode = mode; }
    std::vector<ECondition>& GetFlags() { return m_flags; }
    const std::vector<ECondition>& GetFlags() const { return m_flags; }
    int GetVariant() const { return m_variant; }

    // Recorded outcomes by condition number (non-zero = met); null when there are none.
    using Outcomes = std::map<int, WORD>;
    bool IsShown(const Outcomes* outcomes) const;

    // Version 0 is a valid rule stream (a family without conditions yet), which the container
    // read refuses; the version is checked here instead.
    WORD Read(std::istream& is) override;

protected:
    WORD ReadBody(std::istream& is) override { return ReadVersion(is, GetVersionByte()); }
    WORD WriteBody(std::ostream& os) override;

private:
    WORD ReadVersion(std::istream& is, BYTE version);

    WORD m_mode = 1;
    std::vector<ECondition> m_flags;
    int m_variant = 0;
};

// Entry k of a variant's counts is the number of flags a rule stream of version k holds. The
// counts are set once, the first time a family registers them.
void RegisterConditionCounts(int variant, const std::vector<DWORD>& counts);
const std::vector<DWORD>& GetConditionCounts(int variant);
// Back to the start-up state; for the exit path and for tests.
void ClearConditionCounts();
