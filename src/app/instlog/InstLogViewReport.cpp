// The log window's report: the dialog, then the admitted entries from the chosen day up to now as
// text columns, handed to the report system.
#include "app/instlog/InstLogView.h"
#include "app/instlog/ReportLogDlg.h"

#include <string>

namespace {

constexpr int kFileReportLimit = 8000;
constexpr int kReportLimit = 10'000;

} // namespace

void CInstLogView::OnReport() {
    if (!m_destination)
        return;
    // The file spec goes in before the dialog is built, because the dialog's constructor clones
    // the destination for Cancel and creates the editor from it.
    m_destination->SetFileSpec(GetStateFileSpec());
    CReportLogDlg dialog(this, CReportLogDlg::kTemplateId, m_destination.get(), m_unit);
    if (!dialog.RunModal())
        return;
    // The window keeps the destination the dialog edited.
    SaveSettings();
    RunReport(dialog.GetStartTime());
}

// Fills the vectors in step, one element per entry, so index i means the same entry in each;
// number stays empty without the number column.
NInstLog::SLogReportColumns CInstLogView::MakeReportColumns(std::int64_t start) {
    NInstLog::SLogReportColumns columns;
    columns.numberColumn = m_numberColumn;
    // A copy takes the date range, so the window's own filter goes on listing without it.
    NInstLog::SFilter filter = m_filter;
    filter.from = CDateTime(static_cast<std::time_t>(start));
    filter.to = CDateTime();
    const bool toFile = m_destination && m_destination->GetKind() == NInstLog::IReportDestination::kFile;
    if (!m_log)
        return columns;
    for (NInstLog::CIterator it = m_log->CreateIterator(toFile ? kFileReportLimit : kReportLimit, filter);
         !it.AtEnd(); it.Next()) {
        const NInstLog::SEntry& entry = it.Current();
        CDateTime time = entry.time;
        const int category = entry.GetCategory();
        columns.date.push_back(time.FormatDate());
        columns.time.push_back(time.FormatTime());
        columns.category.push_back(CategoryName(category));
        if (m_numberColumn) {
            // A category below 8 gives a blank instead of no element, which keeps this vector as
            // long as the others: 3 gives " ", 12 gives "12".
            const std::string digits = category < 8 ? std::string(" ") : std::to_string(category);
            columns.number.push_back(CStr(std::u16string(digits.begin(), digits.end())));
        }
        columns.text.push_back(entry.text);
    }
    return columns;
}

// Does nothing without report services or a destination; without a unit the report gets an empty
// serial and unit number 0.
void CInstLogView::RunReport(std::int64_t start) {
    NInstLog::ILogReportServices* services = NInstLog::GetLogReportServices();
    if (!services || !m_destination)
        return;
    const NInstLog::SLogReportColumns columns = MakeReportColumns(start);
    services->RunTextColumnReport(columns, GetStateFileSpec(), *m_destination,
                                  m_unit ? m_unit->GetSerial() : CStr(),
                                  m_unit ? m_unit->GetUnitNumber() : 0);
}
