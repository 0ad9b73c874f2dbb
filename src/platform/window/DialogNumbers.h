#pragma once
// Numbers typed into dialog fields: what the dialogs accept, and the messages that refuse the
// rest. Text is read in the C locale ("1.5", "-2e-3"), with blanks around it allowed.
#include "platform/runtime/WinTypes.h"

#include <string>

class CWnd;

namespace NPlatform {

// A whole number from low to high, and nothing else in the text.
bool ParseDialogInteger(const std::u16string& text, int low, int high, int& value);
// A finite number, and nothing else in the text: "inf", "nan" and overflowing numbers are
// refused, so a field never hands on a value that poisons a range.
bool ParseDialogNumber(const std::u16string& text, double& value);
// The number as a field shows it: up to 15 significant digits, no needless zeros.
std::u16string FormatDialogNumber(double value);

// "Enter a whole number from low to high." over the dialog, then the focus goes to the field.
void RefuseIntegerField(CWnd* dialog, int fieldId, int low, int high);
// "Enter a number." likewise.
void RefuseNumberField(CWnd* dialog, int fieldId);

} // namespace NPlatform
