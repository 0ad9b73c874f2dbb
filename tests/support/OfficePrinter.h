#pragma once
// One printer, "Office printer", the default, that prints into a PDF file: the printer the
// running-program tests print their reports on.
#include "platform/print/PrinterSettings.h"

#include <memory>
#include <string>

inline std::unique_ptr<NPlatform::CScopedPrinterLookup> InstallOfficePrinter(const std::string& file) {
    return std::make_unique<NPlatform::CScopedPrinterLookup>([file] {
        NPlatform::SPrinterSet set;
        set.printers.push_back({u"Office printer", file, false});
        set.defaultIndex = 0;
        return set;
    });
}
