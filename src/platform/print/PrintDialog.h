#pragma once
// The print dialog: our own dialog from a template that holds the standard controls (the printer
// combo, Properties, copies and collate) beside whatever the caller's template adds. It lists
// the printers the system offers with the default one chosen; Properties changes paper and
// orientation through the toolkit's page-setup dialog. Copies and collation stay in the
// printer's settings. There is no page range and no printing to a file.
#include "platform/print/PrinterSettings.h"
#include "platform/window/Dialog.h"

#include <functional>
#include <memory>

class CPrinterDC;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLG {
    DWORD Flags = 0;
    UINT nFromPage = 1;
    UINT nToPage = 1;
    UINT nMinPage = 1;
    UINT nMaxPage = 1;
    UINT nCopies = 1;
    // The dialog template (with PD_ENABLEPRINTTEMPLATE).
    UINT printTemplate = 0;
};

class CPrintDialog : public CDialog {
public:
    // The standard controls a print template holds.
    static constexpr int kPrinterCombo = 1139;
    static constexpr int kProperties = 1025;
    static constexpr int kCopies = 1154;
    static constexpr int kCollate = 1041;

    // printSetupOnly is accepted for the callers' sake; a setup dialog is not built.
    CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent = nullptr);
    ~CPrintDialog() override;

    // Shows the dialog from m_pd.printTemplate. IDOK or IDCANCEL; IDCANCEL without a template or
    // without any printer (nothing is shown then).
    INT_PTR DoModal() override;
    // The default printer's settings without a dialog; FALSE when there is none.
    BOOL GetDefaults();
    // A context for the chosen printer; null when it does not exist.
    std::unique_ptr<CPrinterDC> CreatePrinterDC() const;
    std::u16string GetDeviceName() const { return m_settings.printer.name; }
    int GetCopies() const { return m_settings.copies; }
    BOOL PrintCollate() const { return m_settings.collate; }
    const NPlatform::SPrinterSettings& GetSettings() const { return m_settings; }
    void SetSettings(const NPlatform::SPrinterSettings& settings) { m_settings = settings; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    PRINTDLG m_pd;

private:
    void OnProperties();

    NPlatform::SPrinterSettings m_settings;
    NPlatform::SPrinterSet m_printers;
};

namespace NPlatform {

// The page setup behind Properties: changes paper and orientation; false when cancelled. The
// toolkit's dialog until another is installed (an empty function puts it back); answers the
// previous one.
using TPageSetupRunner = std::function<bool(HWND parent, SPrinterSettings& settings)>;
TPageSetupRunner InstallPageSetupRunner(TPageSetupRunner runner);

} // namespace NPlatform
