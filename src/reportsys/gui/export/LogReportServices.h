#pragma once
// The report system's side of the log window's report services: the window's destination is a
// CReportDest (edited on the report dialog by the destination sub-editor), and the report is
// EventLogReport. main.cpp installs one at start-up.
#include "app/instlog/InstLogReportServices.h"
#include "reportsys/output/ReportDest.h"

class CMainFrameBase;

class CLogReportDestination : public NInstLog::IReportDestination {
public:
    CLogReportDestination() = default;
    explicit CLogReportDestination(const CReportDest& destination) : m_destination(destination) {}

    CDataContainer& GetRecord() override { return m_destination; }
    std::unique_ptr<NInstLog::IReportDestination> Clone() const override;
    void CopyFrom(const NInstLog::IReportDestination& other) override;
    void SetFileSpec(const CFileSpec& spec) override { m_destination.SetFileSpec(spec); }
    int GetKind() const override { return m_destination.GetDestination(); }
    CSubEditor* CreateSubEditor(CMMBaseView* form) override;

    CReportDest& GetDestination() { return m_destination; }
    const CReportDest& GetDestination() const { return m_destination; }

private:
    CReportDest m_destination;
};

class CLogReportServicesImpl : public NInstLog::ILogReportServices {
public:
    // host: the main frame report windows open in (not owned); null: the running program's main
    // frame when a report opens.
    explicit CLogReportServicesImpl(CMainFrameBase* host) : m_host(host) {}

    std::unique_ptr<NInstLog::IReportDestination> MakeDestination() override;
    // The header names the unit by its serial number and unit number.
    bool RunTextColumnReport(const NInstLog::SLogReportColumns& columns, const CFileSpec& source,
                             const NInstLog::IReportDestination& destination, const CStr& serial,
                             int unit) override;

private:
    CMainFrameBase* m_host;
};
