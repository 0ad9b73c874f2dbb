#pragma once
// Internal to src/platform/: the toolkit side of printing. Nothing outside this folder includes it.
#include "platform/print/PrinterSettings.h"

#include <memory>

class QPrinter;

namespace NPlatform {

// A printer configured from the settings; null when the named printer does not exist.
std::unique_ptr<QPrinter> MakePrinter(const SPrinterSettings& settings);
// Takes the paper, orientation, copies and collation the toolkit's dialogs changed.
void ReadBack(const QPrinter& printer, SPrinterSettings& settings);

} // namespace NPlatform
