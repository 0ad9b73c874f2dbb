// List fields: list boxes, check lists, combos, list views, fancy lists and the grid field with
// its cells and column descriptions.

#include "forms/lists/MMBaseColumnInfo.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"

#include <string>
#include <string_view>

namespace {

// The dimension the user measures pores by, as a title word.
CStr PoreDimensionText() {
    const BJHPoreDim_T& family = BJHPoreDim_T::Instance();
    CStr text;
    family.GetUnitLabel(text, CBaseUnits::Instance().GetActiveUnit(family), 0);
    return text;
}

// Every occurrence in one pass; the replacement may be empty (a quantity without unit).
void ReplaceToken(CStr& text, const char16_t* token, const CStr& replacement) {
    std::u16string value = text.Value();
    const std::u16string_view name(token);
    for (std::size_t at = value.find(name); at != std::u16string::npos;
         at = value.find(name, at + replacement.Value().size()))
        value.replace(at, name.size(), replacement.Value());
    text = CStr(std::move(value));
}

} // namespace

CMMBaseColumnInfo::CMMBaseColumnInfo(const CStr& title, const CStr& prompt, bool bjhDimension)
    : m_bjhDimension(bjhDimension ? 1 : 0), m_title(title), m_prompt(prompt) {}

CMMBaseColumnInfo::~CMMBaseColumnInfo() = default;

CStr CMMBaseColumnInfo::UnitText() const {
    return m_formatter ? m_formatter->GetUnitsLabel() : CStr();
}

CStr CMMBaseColumnInfo::GetTitle() const {
    CStr title = m_title;
    ReplaceToken(title, u"%Unit", UnitText());
    if (m_bjhDimension)
        ReplaceToken(title, u"%BJHDim", PoreDimensionText());
    return title;
}

CStr CMMBaseColumnInfo::GetPrompt() const {
    CStr prompt = m_prompt;
    ReplaceToken(prompt, u"%Unit", UnitText());
    ReplaceToken(prompt, u"%min", FormatLimit(false));
    ReplaceToken(prompt, u"%max", FormatLimit(true));
    return prompt;
}

CStr CMMBaseColumnInfo::FormatLimit(bool /*upper*/) const {
    return CStr();
}
