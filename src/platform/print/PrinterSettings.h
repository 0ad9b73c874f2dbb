#pragma once
// Which printer a job goes to and how: the printers the system offers, the default one, and the
// settings a print dialog keeps (copies, collation, paper and orientation). The lookup of the
// printers is replaceable, as the dialog runner is, so that tests print into a PDF file.
#include <functional>
#include <string>
#include <vector>

namespace NPlatform {

struct SPrinterEntry {
    std::u16string name;
    // Not empty: the printer writes its pages into this PDF file (UTF-8 path).
    std::string pdfFile;
    // Prints in shades of grey: NUMCOLORS answers 2, so curves get their markers.
    bool greyscale = false;
};

struct SPrinterSet {
    std::vector<SPrinterEntry> printers;
    // The system's default printer in the list; -1 when there is none.
    int defaultIndex = -1;
};

using TPrinterLookup = std::function<SPrinterSet()>;

// The printers of the system (the print system's queues), or those of the installed lookup.
SPrinterSet AvailablePrinters();
// An empty lookup puts the system's back. Answers the previous one.
TPrinterLookup InstallPrinterLookup(TPrinterLookup lookup);

// Installs a lookup for a scope.
class CScopedPrinterLookup {
public:
    explicit CScopedPrinterLookup(TPrinterLookup lookup)
        : m_previous(InstallPrinterLookup(std::move(lookup))) {}
    ~CScopedPrinterLookup() { InstallPrinterLookup(std::move(m_previous)); }
    CScopedPrinterLookup(const CScopedPrinterLookup&) = delete;
    CScopedPrinterLookup& operator=(const CScopedPrinterLookup&) = delete;

private:
    TPrinterLookup m_previous;
};

// The settings of one print job, as a print dialog leaves them.
struct SPrinterSettings {
    SPrinterEntry printer;
    int copies = 1;
    bool collate = true;
    // The toolkit's page-size identifier of A4, the paper a job has when nothing chose another.
    static constexpr int kPaperA4 = 7;

    // Paper as the toolkit's page-size identifier and orientation (0 portrait, 1 landscape).
    int paper = kPaperA4;
    int orientation = 0;
};

// The default printer's settings; false when the system has no default printer.
bool GetDefaultPrinterSettings(SPrinterSettings& settings);

} // namespace NPlatform
