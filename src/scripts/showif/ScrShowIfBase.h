#pragma once
// The show-if part of the conditional step and of the service tests' report items: the rule, the
// report rows that describe it, and its editor, which is the family's conditional step editor run
// over the rule.
#include "scripts/showif/ScrShowIfData.h"

class CSummaryTableBuilder;
class CWnd;

class CScrShowIfBase {
public:
    static constexpr UINT kAlwaysLabel = 2709;
    static constexpr UINT kMetLabel = 2708;
    static constexpr UINT kNotMetLabel = 2707;

    explicit CScrShowIfBase(int variant);
    virtual ~CScrShowIfBase() = default;
    CScrShowIfBase(const CScrShowIfBase&) = default;
    CScrShowIfBase& operator=(const CScrShowIfBase&) = default;

    CScrShowIfData& GetShowIf() { return m_showIf; }
    const CScrShowIfData& GetShowIf() const { return m_showIf; }
    int GetShowIfVariant() const { return m_showIfVariant; }

    bool IsShown(const CScrShowIfData::Outcomes* outcomes) const { return m_showIf.IsShown(outcomes); }
    // Rows of a report's summary table: the conditions that must be met, those that must not be,
    // or one row saying the item is always shown.
    void DescribeCondition(CSummaryTableBuilder& table) const;
    // Edits the rule with the family's conditional step editor; true when the operator accepted.
    // Cancel leaves both this rule and the family's conditional step as they were.
    bool Edit(CWnd* parent);

protected:
    CScrShowIfData m_showIf;
    int m_showIfVariant;
};
