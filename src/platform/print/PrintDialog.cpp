/*
 * Fills the print dialog's controls from one settings object and reads them back into it. DoModal
 * takes the list of printers and prepares the settings, OnInitDialog shows them, and OnOK stores
 * what the controls hold. Properties edits the same settings in between, through an installed
 * runner or else the toolkit's page setup. CreatePrinterDC then opens a context from whatever the
 * settings hold at that moment, so it belongs after DoModal or GetDefaults.
 */
#include "platform/print/PrintDialog.h"

#include "platform/controls/ComboBox.h"
#include "platform/print/PrintNative.h"
#include "platform/print/PrinterDC.h"
#include "platform/runtime/Resources.h"
#include "platform/window/WndNative.h"

#include <QPageSetupDialog>
#include <QPrinter>

#include <algorithm>
#include <string>

namespace NPlatform {

namespace {

// Works on a printer made from the settings and copies the result back only when the dialog is
// accepted; a cancelled dialog or a printer that does not exist leaves the settings untouched.
bool ToolkitPageSetup(HWND parent, SPrinterSettings& settings) {
    std::unique_ptr<QPrinter> printer = MakePrinter(settings);
    if (!printer)
        return false;
    QWidget* owner = nullptr;
    if (CWnd* window = parent ? CWnd::FromHandle(parent) : nullptr; window && window->Native())
        owner = window->Native()->outer;
    QPageSetupDialog dialog(printer.get(), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ReadBack(*printer, settings);
    return true;
}

TPageSetupRunner& PageSetup() {
    static TPageSetupRunner runner;
    return runner;
}

} // namespace

TPageSetupRunner InstallPageSetupRunner(TPageSetupRunner runner) {
    // The slot is unspecified after the move until the next line fills it, so nothing may call the
    // runner in between.
    TPageSetupRunner previous = std::move(PageSetup());
    PageSetup() = std::move(runner);
    return previous;
}

} // namespace NPlatform

CPrintDialog::CPrintDialog(BOOL, DWORD flags, CWnd* parent) : CDialog(0, parent) {
    m_pd.Flags = flags;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
    m_printers = NPlatform::AvailablePrinters();
    if (!m_pd.printTemplate || m_printers.printers.empty())
        return IDCANCEL;
    // The dialog opens on the default printer, with this job's copies and collation.
    const int chosen = std::max(0, m_printers.defaultIndex);
    // GetDefaultPrinterSettings overwrites the whole of m_settings, so the job's copies and
    // collation are set aside here and put back below.
    const NPlatform::SPrinterSettings kept = m_settings;
    // Settings without a printer name keep their paper and orientation and get only a printer
    // entry. The same happens when the system has no default: defaultIndex -1 becomes 0, the first
    // printer.
    if (m_settings.printer.name.empty() || !NPlatform::GetDefaultPrinterSettings(m_settings))
        m_settings.printer = m_printers.printers[static_cast<std::size_t>(chosen)];
    m_settings.copies = std::max(1, kept.copies);
    m_settings.collate = kept.collate;
    SetTemplateId(m_pd.printTemplate);
    return CDialog::DoModal();
}

BOOL CPrintDialog::GetDefaults() {
    NPlatform::SPrinterSettings settings;
    if (!NPlatform::GetDefaultPrinterSettings(settings))
        return FALSE;
    m_settings = settings;
    return TRUE;
}

std::unique_ptr<CPrinterDC> CPrintDialog::CreatePrinterDC() const {
    auto dc = std::make_unique<CPrinterDC>(m_settings);
    if (!dc->IsValid())
        return nullptr;
    return dc;
}

BOOL CPrintDialog::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kPrinterCombo))) {
        int selected = 0;
        // Names are added in the order of m_printers, because OnOK and OnProperties use the
        // combo's index as an index into that list. A name that is not found selects entry 0.
        for (std::size_t i = 0; i < m_printers.printers.size(); ++i) {
            combo->AddString(m_printers.printers[i].name.c_str());
            if (m_printers.printers[i].name == m_settings.printer.name)
                selected = static_cast<int>(i);
        }
        combo->SetCurSel(selected);
    }
    const std::string copies = std::to_string(m_settings.copies);
    SetDlgItemText(kCopies, std::u16string(copies.begin(), copies.end()).c_str());
    CheckDlgButton(kCollate, m_settings.collate ? BST_CHECKED : BST_UNCHECKED);
    return result;
}

void CPrintDialog::OnOK() {
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kPrinterCombo))) {
        const int index = combo->GetCurSel();
        if (index >= 0 && index < static_cast<int>(m_printers.printers.size()))
            m_settings.printer = m_printers.printers[static_cast<std::size_t>(index)];
    }
    if (GetDlgItem(kCopies)) {
        const std::u16string text = GetDlgItemText(kCopies);
        int copies = 0;
        // Reads leading digits and stops at the first other character: "12a" gives 12, and an
        // empty text gives 0, raised to 1 below. The cap applies at each digit, so a long number
        // stays at 9999 and cannot overflow.
        for (char16_t ch : text) {
            if (ch < u'0' || ch > u'9')
                break;
            copies = std::min(9999, copies * 10 + (ch - u'0'));
        }
        m_settings.copies = std::max(1, copies);
    }
    if (GetDlgItem(kCollate))
        m_settings.collate = IsDlgButtonChecked(kCollate) == BST_CHECKED;
    m_pd.nCopies = static_cast<UINT>(m_settings.copies);
    CDialog::OnOK();
}

void CPrintDialog::OnProperties() {
    // The printer now selected in the combo is taken first, so that the page setup opens for it
    // and not for the one chosen earlier.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kPrinterCombo))) {
        const int index = combo->GetCurSel();
        if (index >= 0 && index < static_cast<int>(m_printers.printers.size()))
            m_settings.printer = m_printers.printers[static_cast<std::size_t>(index)];
    }
    NPlatform::TPageSetupRunner& runner = NPlatform::PageSetup();
    if (runner)
        runner(GetSafeHwnd(), m_settings);
    else
        NPlatform::ToolkitPageSetup(GetSafeHwnd(), m_settings);
}

BOOL CPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the control and the high word its notification; only a click on
    // Properties is handled here.
    if (LOWORD(wParam) == kProperties && HIWORD(wParam) == BN_CLICKED) {
        OnProperties();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
