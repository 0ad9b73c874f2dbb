/*
 * Puts the user parameters on a form as rows of controls, in one of two shapes chosen by the
 * controls the form has. With hide boxes, name, value and hidden state can all be edited; without
 * them only the values can, and names appear as labels. Controls of a row are found by adding the
 * row number to a base id. Fields point straight into the parameters the callback returns, so
 * these must stay in place as long as the fields do.
 */
#include "sample/info/UserParameterFields.h"

#include "forms/editors/SubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"
#include "reportsys/params/UserParameter.h"

namespace {

using namespace NUserParameterFields;

// Null also covers a missing form or window, so callers can use this as a test for a control.
CWnd* Control(CMMBaseView* form, int id) {
    CWnd* wnd = form ? form->GetWnd() : nullptr;
    return wnd && wnd->GetSafeHwnd() ? wnd->GetDlgItem(id) : nullptr;
}

CMMNumericEditField<double>* MakeValueField(int row, CUserParameter& parameter) {
    auto* value =
        new CMMNumericEditField<double>(kValue + row, &parameter.m_value, SNumberFormat{9, 3, NUMBER_FIXED},
                                        SNumberFormat{0, 3, NUMBER_FIXED});
    value->SetLimits(kMinimum, kMaximum);
    return value;
}

void BuildFullFields(CSubEditor& sub, const UserParameterAt& parameters) {
    for (int row = 0; row < kRows; ++row) {
        CUserParameter& parameter = parameters(static_cast<WORD>(row));
        // The check field works through a short pointer, so m_hidden has to stay 16 bits wide.
        auto* hide = new CMMCheckField(kHide + row, reinterpret_cast<short*>(&parameter.m_hidden));
        auto* name = new CMMTextEditField(kName + row, &parameter.m_name, CUserParameter::kNameLimit + 1);
        auto* value = MakeValueField(row, parameter);
        sub.AddField(hide);
        // A hidden parameter is not used: its name and value wait until the box is cleared.
        if (sub.AddField(name))
            hide->EnableWhenUnchecked(name, true);
        if (sub.AddField(value))
            hide->EnableWhenUnchecked(value, true);
    }
}

void BuildValueFields(CSubEditor& sub, const UserParameterAt& parameters) {
    for (int row = 0; row < kRows; ++row) {
        sub.AddField(new CMMStaticField(kName + row));
        sub.AddField(MakeValueField(row, parameters(static_cast<WORD>(row))));
    }
}

} // namespace

CSubEditor* BuildUserParameterFields(CMMBaseView* form, const UserParameterAt& parameters) {
    // The first name control stands for the whole group: a form without it gets no sub-editor.
    if (!form || !parameters || !Control(form, kName))
        return nullptr;
    auto* sub = new CSubEditor(form);
    // In this shape attaching and refreshing are left to the caller.
    if (Control(form, kHide)) {
        BuildFullFields(*sub, parameters);
        return sub;
    }
    BuildValueFields(*sub, parameters);
    form->AttachFields();
    form->RefreshAll();
    // Comes after the refresh, so the names and hidden rows set here are what remains on screen.
    ShowUserParameterLabels(form, parameters);
    return sub;
}

void ShowUserParameterLabels(CMMBaseView* form, const UserParameterAt& parameters) {
    if (!form || !parameters)
        return;
    bool anyShown = false;
    for (int row = 0; row < kRows; ++row) {
        CWnd* label = Control(form, kName + row);
        // A row without a label is passed over entirely: its value control is not touched and it
        // does not count for the title.
        if (!label)
            continue;
        const CUserParameter& parameter = parameters(static_cast<WORD>(row));
        const bool shown = parameter.m_hidden == 0;
        label->SetWindowText(parameter.m_name.Value());
        label->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        if (CWnd* value = Control(form, kValue + row))
            value->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        anyShown = anyShown || shown;
    }
    // One visible row is enough to keep the title; with all rows hidden it disappears too.
    if (CWnd* title = Control(form, kTitle))
        title->ShowWindow(anyShown ? SW_SHOW : SW_HIDE);
}
