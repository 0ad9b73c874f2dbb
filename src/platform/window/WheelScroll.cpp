/*
 * Answers with a program-wide override if one is set, else the toolkit's value.
 */
#include "platform/window/WheelScroll.h"

#include <QApplication>

#include <optional>

namespace NPlatform {

namespace {

std::optional<UINT>& Override() {
    static std::optional<UINT> value;
    return value;
}

} // namespace

UINT GetWheelScrollLines() {
    if (Override())
        return *Override();
    const int lines = QApplication::wheelScrollLines();
    // Keeps a negative value from turning into a huge unsigned count.
    return lines > 0 ? static_cast<UINT>(lines) : 0;
}

void SetWheelScrollLines(UINT lines) {
    Override() = lines;
}

void ResetWheelScrollLines() {
    Override().reset();
}

} // namespace NPlatform
