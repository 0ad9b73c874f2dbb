/*
 * Finds the printers and turns a job's settings into a configured QPrinter and back. An installed
 * lookup replaces the system's list, and both the default settings and the dialog's list come
 * through AvailablePrinters. MakePrinter applies the settings to a new printer, and ReadBack takes
 * over what a toolkit dialog changed on it.
 */
#include "platform/print/PrintNative.h"
#include "platform/window/WndNative.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace NPlatform {

namespace {

TPrinterLookup& Lookup() {
    static TPrinterLookup lookup;
    return lookup;
}

SPrinterSet SystemPrinters() {
    SPrinterSet set;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        // The size before the entry is added is the index it will get: a default found third has
        // index 2. Without a match the index stays -1.
        if (info.printerName() == defaultName)
            set.defaultIndex = static_cast<int>(set.printers.size());
        set.printers.push_back({FromQString(info.printerName()), {}, false});
    }
    return set;
}

} // namespace

SPrinterSet AvailablePrinters() {
    SPrinterSet set = Lookup() ? Lookup()() : SystemPrinters();
    // An installed lookup may answer any index; one past the end, such as 3 for three printers,
    // counts as no default, since callers index the list with it.
    if (set.defaultIndex >= static_cast<int>(set.printers.size()))
        set.defaultIndex = -1;
    return set;
}

TPrinterLookup InstallPrinterLookup(TPrinterLookup lookup) {
    TPrinterLookup previous = std::move(Lookup());
    Lookup() = std::move(lookup);
    return previous;
}

// The header spells the number out to stay free of toolkit includes; the build stops here if the
// toolkit's differs.
static_assert(SPrinterSettings::kPaperA4 == static_cast<int>(QPageSize::A4));

bool GetDefaultPrinterSettings(SPrinterSettings& settings) {
    const SPrinterSet set = AvailablePrinters();
    if (set.defaultIndex < 0)
        return false;
    // Starts from fresh settings, so copies, collation and orientation from an earlier job do not
    // carry over. When there is no default, the caller's settings are left alone.
    settings = SPrinterSettings();
    settings.printer = set.printers[static_cast<std::size_t>(set.defaultIndex)];
    if (settings.printer.pdfFile.empty()) {
        // The printer's own default paper, as the system's print dialog would start with.
        const QPrinterInfo info = QPrinterInfo::printerInfo(ToQString(settings.printer.name));
        const QPageSize paper = info.defaultPageSize();
        if (paper.isValid())
            settings.paper = static_cast<int>(paper.id());
    }
    return true;
}

std::unique_ptr<QPrinter> MakePrinter(const SPrinterSettings& settings) {
    std::unique_ptr<QPrinter> printer;
    if (!settings.printer.pdfFile.empty()) {
        printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(settings.printer.pdfFile));
        // A PDF printer as a 300 dpi office printer: pages of a sensible pixel size.
        printer->setResolution(300);
        printer->setPrinterName(ToQString(settings.printer.name));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(ToQString(settings.printer.name));
        if (info.isNull())
            return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!printer->isValid())
            return nullptr;
    }
    // A name to start with; CPrinterDC::StartDoc replaces it when the job brings its own.
    printer->setDocName(QStringLiteral("Report"));
    printer->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(settings.paper)));
    // Any orientation other than 1 is portrait, and a copy count below 1 becomes 1.
    printer->setPageOrientation(settings.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setCopyCount(std::max(1, settings.copies));
    printer->setCollateCopies(settings.collate);
    printer->setColorMode(settings.printer.greyscale ? QPrinter::GrayScale : QPrinter::Color);
    return printer;
}

// Uses the same codes as MakePrinter, 1 for landscape and 0 for portrait, so settings survive the
// round trip. The printer entry itself is not changed.
void ReadBack(const QPrinter& printer, SPrinterSettings& settings) {
    settings.paper = static_cast<int>(printer.pageLayout().pageSize().id());
    settings.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
}

} // namespace NPlatform
