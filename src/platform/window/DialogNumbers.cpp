/*
 * Reads numbers typed into dialog fields, formats numbers for display and tells the user when a
 * field is refused. Both parsers first pass the text through Narrow, then check its characters
 * before converting, and write the output only on success, so a caller's old value survives bad
 * input. The refusing functions fetch their message from the string resources, show it and bring
 * the focus back to the field.
 */
#include "platform/window/DialogNumbers.h"

#include "platform/runtime/Resources.h"
#include "platform/window/Dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

constexpr UINT kIntegerRangeMessage = 1106;
constexpr UINT kNumberMessage = 1107;

// The text without blanks around it, as 7-bit characters; false for any other character.
bool Narrow(const std::u16string& text, std::string& narrow) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    narrow.clear();
    for (std::size_t i = first; i < last; ++i) {
        if (text[i] > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(text[i]));
    }
    return !narrow.empty();
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Replaces the first occurrence only; text without the mark comes back unchanged.
std::u16string Replace(std::u16string text, const std::u16string& mark, const std::u16string& value) {
    const std::size_t at = text.find(mark);
    if (at != std::u16string::npos)
        text.replace(at, mark.size(), value);
    return text;
}

void Refuse(CWnd* dialog, int fieldId, const std::u16string& message) {
    if (!dialog)
        return;
    // The message box comes first because it takes the focus while open; the field gets it
    // afterwards. A window that is not a CDialog shows the message but its focus is not moved.
    dialog->MessageBox(message.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    auto* owner = dynamic_cast<CDialog*>(dialog);
    CWnd* field = dialog->GetDlgItem(fieldId);
    if (owner && field)
        owner->GotoDlgCtrl(field);
}

std::u16string String(UINT id) {
    const char16_t* text = NRes::FindString(id);
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

namespace NPlatform {

bool ParseDialogInteger(const std::u16string& text, int low, int high, int& value) {
    std::string narrow;
    if (!Narrow(text, narrow))
        return false;
    std::size_t i = narrow[0] == '-' || narrow[0] == '+' ? 1 : 0;
    // A lone sign is no number. Eleven characters are just enough for "-2147483648" and few enough
    // that strtoll cannot overflow; the range check then makes the cast to int exact.
    if (i == narrow.size() || narrow.size() > 11)
        return false;
    for (std::size_t k = i; k < narrow.size(); ++k) {
        if (narrow[k] < '0' || narrow[k] > '9')
            return false;
    }
    const long long parsed = std::strtoll(narrow.c_str(), nullptr, 10);
    if (parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseDialogNumber(const std::u16string& text, double& value) {
    std::string narrow;
    if (!Narrow(text, narrow))
        return false;
    // Only digits, signs, a point and an exponent: the stream would read "inf" and "nan" words
    // on some libraries, and those are no values for a field.
    for (char ch : narrow) {
        const bool allowed =
            (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E';
        if (!allowed)
            return false;
    }
    std::istringstream in(narrow);
    // The classic locale fixes the point as decimal mark, whatever the program's locale is.
    in.imbue(std::locale::classic());
    double parsed = 0;
    in >> parsed;
    // The whole text has to be consumed, so "1-2" is refused instead of being read as 1. Values
    // beyond the range of double, such as "1e999", are refused as well.
    if (in.fail() || !in.eof() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::u16string FormatDialogNumber(double value) {
    char buffer[64];
    // Fifteen significant digits hide the binary tail: 0.1 + 0.2 is shown as 0.3.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return Widen(buffer);
}

void RefuseIntegerField(CWnd* dialog, int fieldId, int low, int high) {
    std::u16string message = String(kIntegerRangeMessage);
    message = Replace(message, u"%1%", Widen(std::to_string(low)));
    message = Replace(message, u"%2%", Widen(std::to_string(high)));
    Refuse(dialog, fieldId, message);
}

void RefuseNumberField(CWnd* dialog, int fieldId) {
    Refuse(dialog, fieldId, String(kNumberMessage));
}

} // namespace NPlatform
