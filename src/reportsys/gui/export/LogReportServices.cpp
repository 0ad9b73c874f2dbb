/*
 * Lets the log window hold, edit and use a report destination through interfaces alone.
 * MakeDestination hands out a wrapped CReportDest set to the screen. The wrapper is cloned, copied
 * and edited as an IReportDestination, and RunTextColumnReport unwraps it again for
 * EventLogReport.
 */
#include "reportsys/gui/export/LogReportServices.h"

#include "app/MainFrameBase.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "reportsys/gui/export/EventLogReport.h"

#include <string>

std::unique_ptr<NInstLog::IReportDestination> CLogReportDestination::Clone() const {
    return std::make_unique<CLogReportDestination>(m_destination);
}

void CLogReportDestination::CopyFrom(const NInstLog::IReportDestination& other) {
    // A destination of another class leaves this one as it was.
    if (const auto* same = dynamic_cast<const CLogReportDestination*>(&other))
        m_destination = same->m_destination;
}

CSubEditor* CLogReportDestination::CreateSubEditor(CMMBaseView* form) {
    CReportDestSubEditor* editor = m_destination.CreateSubEditor(form);
    if (editor)
        editor->SetupFileField(false);
    return editor;
}

std::unique_ptr<NInstLog::IReportDestination> CLogReportServicesImpl::MakeDestination() {
    return std::make_unique<CLogReportDestination>(CReportDest(kDestScreen, CFileSpec()));
}

bool CLogReportServicesImpl::RunTextColumnReport(const NInstLog::SLogReportColumns& columns,
                                                 const CFileSpec& source,
                                                 const NInstLog::IReportDestination& destination,
                                                 const CStr& serial, int unit) {
    // EventLogReport needs the CReportDest inside, so a destination of another class ends here
    // with false.
    const auto* target = dynamic_cast<const CLogReportDestination*>(&destination);
    if (!target)
        return false;
    CStr unitText(serial);
    // Serial 1234 with unit 2 gives "1234 (2)"; a unit of 0 or below leaves just "1234".
    if (unit > 0) {
        const std::string number = " (" + std::to_string(unit) + ")";
        unitText += CStr(std::u16string(number.begin(), number.end()));
    }
    return EventLogReport(m_host ? m_host : CMainFrameBase::GetMainFrame(), columns, unitText, source,
                          target->GetDestination(), 0, 0);
}
