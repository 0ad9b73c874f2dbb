#pragma once
// The pressure-range dialog as the tests answer it: the two values typed into their fields, low
// then high, each field taking the focus first; and OK pressed.
#include "hgreports/items/ReportItemIds.h"
#include "platform/window/Dialog.h"
#include "platform/window/SimulatedInput.h"

#include <string_view>
#include <utility>

inline void TypePressureRange(CDialog& dialog, std::u16string_view low, std::u16string_view high) {
    for (auto [id, text] :
         {std::pair{IDC_RANGE_PRESSURE_MIN, low}, std::pair{IDC_RANGE_PRESSURE_MAX, high}}) {
        dialog.GetDlgItem(id)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateTyping(text);
        NPlatform::ProcessUiEvents();
    }
}

inline void PressRangeOk(CDialog& dialog) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
