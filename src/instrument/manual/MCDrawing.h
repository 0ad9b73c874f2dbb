#pragma once
// Drawing shared by the schematic's text boxes.
#include "core/text/Str.h"
#include "core/units/FormattedNumeric.h"
#include "platform/window/Geometry.h"

class CDC;

namespace NMCDrawing {

// The value's display text, a blank and its unit label.
template <class T> CStr WithUnit(const TFormattedNumeric<T>& value) {
    CStr text = value.FormatForDisplay();
    text += u' ';
    text += value.GetUnitsLabel();
    return text;
}

// A number in decimal digits.
CStr NumberText(int number);

// The rectangle outlined and filled in the context's background colour, the text right-aligned
// and vertically centred over it.
void TextBox(CDC* dc, const RECT& rect, const CStr& text);

} // namespace NMCDrawing
