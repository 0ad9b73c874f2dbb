/*
 * Holds one flag per family condition, decides from recorded outcomes whether an item is shown,
 * and reads the flags back by a version that selects how many were stored. The counts sit in a
 * table shared by all rules and must be registered before a rule is constructed, because the
 * constructor sizes the flags from them.
 */
#include "scripts/showif/ScrShowIfData.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <array>

namespace {

std::array<std::vector<DWORD>, 2>& CountTable() {
    static std::array<std::vector<DWORD>, 2> table;
    return table;
}

int Slot(int variant) {
    // Variants other than 1 share slot 0.
    return variant == 1 ? 1 : 0;
}

} // namespace

void RegisterConditionCounts(int variant, const std::vector<DWORD>& counts) {
    auto& entry = CountTable()[Slot(variant)];
    // Counts already held win over a later registration, so existing rules keep matching the
    // table.
    if (entry.empty())
        entry = counts;
}

const std::vector<DWORD>& GetConditionCounts(int variant) {
    return CountTable()[Slot(variant)];
}

void ClearConditionCounts() {
    for (auto& entry : CountTable())
        entry.clear();
}

CScrShowIfData::CScrShowIfData(int variant) : m_variant(variant) {
    const auto& counts = GetConditionCounts(variant);
    // The newest version sets the size: counts of 3 and 5 give five flags and version 1.
    m_flags.assign(counts.empty() ? 0 : counts.back(), kRegardless);
}

void CScrShowIfData::SetDefaults() {
    m_mode = 1;
    std::fill(m_flags.begin(), m_flags.end(), kRegardless);
}

BYTE CScrShowIfData::GetVersion() const {
    const auto& counts = GetConditionCounts(m_variant);
    return counts.empty() ? 0 : static_cast<BYTE>(counts.size() - 1);
}

bool CScrShowIfData::IsShown(const Outcomes* outcomes) const {
    if (m_mode != 0)
        return true;
    if (!outcomes)
        return true;
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        const auto found = outcomes->find(static_cast<int>(i));
        // A condition without a recorded outcome counts as not met, so it fails kMet and satisfies
        // kNotMet.
        const bool met = found != outcomes->end() && found->second != 0;
        if (m_flags[i] == kMet && !met)
            return false;
        if (m_flags[i] == kNotMet && met)
            return false;
    }
    return true;
}

WORD CScrShowIfData::Read(std::istream& is) {
    BYTE version = 0;
    // A failure at any point falls back to the always-shown rule, so no half-read flags remain.
    if (!NStream::Read(is, version) || version > GetVersion() || !ReadVersion(is, version) || !is) {
        SetDefaults();
        return 0;
    }
    return 1;
}

WORD CScrShowIfData::ReadVersion(std::istream& is, BYTE version) {
    if (!NStream::Read(is, m_mode))
        return 0;
    const auto& counts = GetConditionCounts(m_variant);
    // With counts of 3 and 5, a version 0 stream fills three flags and the last two stay
    // regardless.
    const std::size_t stored = version < counts.size() ? counts[version] : 0;
    const std::size_t n = std::min(stored, m_flags.size());
    std::fill(m_flags.begin(), m_flags.end(), kRegardless);
    for (std::size_t i = 0; i < n; ++i) {
        WORD flag = 0;
        if (!NStream::Read(is, flag))
            return 0;
        m_flags[i] = static_cast<ECondition>(flag);
    }
    // Flags a newer family stored beyond what this rule holds are skipped.
    for (std::size_t i = n; i < stored; ++i) {
        WORD skipped = 0;
        if (!NStream::Read(is, skipped))
            return 0;
    }
    return is ? 1 : 0;
}

WORD CScrShowIfData::WriteBody(std::ostream& os) {
    bool ok = NStream::Write(os, m_mode);
    for (ECondition flag : m_flags)
        ok = ok && NStream::Write(os, static_cast<WORD>(flag));
    return ok ? 1 : 0;
}
