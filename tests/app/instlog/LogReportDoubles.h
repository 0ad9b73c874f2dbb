/*
 * While a CRecordingLogReports lives it is the installed report service: the constructor hands
 * itself to SetLogReportServices and keeps the pointer it gets back, and the destructor installs
 * that pointer again. The destinations it makes live in memory only. A report run produces no
 * output; it copies its arguments into public fields, which a test reads afterwards.
 */
#pragma once
// The report system as the log window sees it, for the app tests: a destination whose record is a
// kind and a copy count, and a report builder that keeps what it was handed.
#include "app/instlog/InstLogReportServices.h"
#include "core/data/DataContainer.h"

#include <memory>

class CTestDestinationRecord : public TPlainRecord<CTestDestinationRecord, 2> {
public:
    template <class Ar> void Fields(Ar& ar) { ar(kind, copies); }
    void Clear() override {
        kind = 0;
        copies = 1;
    }
    WORD kind = 0;
    WORD copies = 1;
};

class CTestDestination : public NInstLog::IReportDestination {
public:
    CDataContainer& GetRecord() override { return record; }
    // The clone starts with subEditorsMade at 0, so the count belongs to one object.
    std::unique_ptr<NInstLog::IReportDestination> Clone() const override {
        auto copy = std::make_unique<CTestDestination>();
        copy->record = record;
        copy->file = file;
        return copy;
    }
    // The cast is unchecked: other must be a CTestDestination.
    void CopyFrom(const NInstLog::IReportDestination& other) override {
        const auto& same = static_cast<const CTestDestination&>(other);
        record = same.record;
        file = same.file;
    }
    void SetFileSpec(const CFileSpec& spec) override { file = spec; }
    int GetKind() const override { return record.kind; }
    CSubEditor* CreateSubEditor(CMMBaseView* /*form*/) override {
        ++subEditorsMade;
        return nullptr;
    }

    CTestDestinationRecord record;
    CFileSpec file;
    int subEditorsMade = 0;
};

class CRecordingLogReports : public NInstLog::ILogReportServices {
public:
    // Nested recorders must end in reverse order, since each puts back the pointer it found.
    CRecordingLogReports() : m_previous(NInstLog::SetLogReportServices(this)) {}
    ~CRecordingLogReports() override { NInstLog::SetLogReportServices(m_previous); }
    CRecordingLogReports(const CRecordingLogReports&) = delete;
    CRecordingLogReports& operator=(const CRecordingLogReports&) = delete;

    std::unique_ptr<NInstLog::IReportDestination> MakeDestination() override {
        return std::make_unique<CTestDestination>();
    }
    bool RunTextColumnReport(const NInstLog::SLogReportColumns& columns, const CFileSpec& source,
                             const NInstLog::IReportDestination& destination, const CStr& serial,
                             int unit) override {
        ++reports;
        lastColumns = columns;
        lastSource = source;
        // Keeps the kind and no reference, as the destination may not outlive the call.
        lastKind = destination.GetKind();
        lastSerial = serial;
        lastUnit = unit;
        return true;
    }

    int reports = 0;
    NInstLog::SLogReportColumns lastColumns;
    CFileSpec lastSource;
    // -1 tells "no report yet" from kind 0, the default of a fresh record.
    int lastKind = -1;
    CStr lastSerial;
    int lastUnit = 0;

private:
    NInstLog::ILogReportServices* m_previous;
};
