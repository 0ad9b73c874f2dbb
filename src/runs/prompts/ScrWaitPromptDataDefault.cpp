// The default data prompt: one number for a script variable.

#include "runs/prompts/ScrWaitPromptDataDefault.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/units/NumberFormat.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"

#include <algorithm>
#include <string>

namespace {

// Builds the form for one script variable and derives the field's upper limit from the variable's
// width and decimals. The constructor looks the variable up, binds the number field to m_value and
// limits it; GetValue later hands that member to the base class for sending. Fifteen digits is
// what a double holds without loss in decimal.
constexpr int kMaxMaskDigits = 15;

} // namespace

double CScrWaitPromptDataDefault::MaskLimit(int width, int decimals) {
    width = std::clamp(width, 0, kMaxMaskDigits);
    // Decimals never exceed the width, so the count of whole digits below cannot go negative:
    // width 3 with 5 decimals becomes 3 decimals and gives 0.999.
    decimals = std::clamp(decimals, 0, width);
    if (width == 0)
        return 0;
    std::string mask(static_cast<std::size_t>(width - decimals), '9');
    if (decimals != 0)
        mask += "." + std::string(static_cast<std::size_t>(decimals), '9');
    // "." alone (every digit a decimal) reads as 0.99...
    return std::stod("0" + mask);
}

CScrWaitPromptDataDefault::CScrWaitPromptDataDefault(CWnd* parent, int variant, WORD index, const CStr& title,
                                                     const CStr& text, CScrAnlMonCtrl* ctrl)
    : CScrWaitPromptData(parent, kTemplate, ctrl) {
    SetTitle(title);
    // An index without a variable gives null: the prompt still opens, with empty name and label
    // and a limit of 0.
    const SScrVariableDesc* variable = GetScriptVariableTable(variant).GetVariable(index);
    const int decimals = variable ? variable->decimals : 0;
    m_width = variable ? variable->width : 0;
    m_maximum = variable ? MaskLimit(m_width, decimals) : 0;

    const SNumberFormat shown{m_width, decimals, NUMBER_FIXED};
    const SNumberFormat edited{0, decimals, NUMBER_FIXED};
    auto* value = new CMMNumericEditField<double>(kValueId, &m_value, shown, edited);
    value->SetLimits(0, m_maximum);
    AddField(value);
    auto* name = new CMMStaticField(kNameId);
    name->SetText(variable ? CStr(static_cast<UINT>(variable->nameId)) : CStr());
    AddField(name);
    auto* label = new CMMStaticField(kLabelId);
    label->SetText(variable ? CStr(static_cast<UINT>(variable->secondId)) : CStr());
    AddField(label);
    auto* prompt = new CMMStaticField(kTextId);
    prompt->SetText(text);
    AddField(prompt);
}
